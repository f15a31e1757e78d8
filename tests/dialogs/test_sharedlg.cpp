// The share dialog against the stand-in: its pages and tabs, the microblog post at the length
// limit for each kind of text, account and answer, the e-mail page's address rules and
// failures, the link page's copy, and that a double click sends once.
#include "QShareToBrixoWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZShareFileContrlLabel.h"
#include "RZShareFileDlg.h"
#include "RZShareUrlCopyWidget.h"
#include "RZShareWithEmailWidget.h"
#include "RZTextEdit.h"
#include "SignedIn.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QClipboard>
#include <QDateTime>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QLabel>

using rzdev::Fault;

namespace {
// Exercises the share dialog against the test service: tab switching and highlights, control
// placement, the weighted-length counter, microblog posting across text kinds, account types and
// server answers, e-mail address rules and partial failures, link copying, and the shareable-link
// check. initTestCase signs in with a microblog account, adds one file and fetches its link once,
// and record builds the file entry every dialog is opened with. init resets faults, the request
// log and the account settings before each test, because post changes them. Faults set on an
// endpoint decide what the service answers, and request counts show what the dialog actually sent.
const char* const kEmailEndpoint = "file/email_share_file";
// The status label's stylesheet for failures; kBlue is its stylesheet for the copy confirmation,
// and both are compared as exact strings.
const QString kRed = "color:rgb(255,0,0)";
const QString kBlue = "color:rgb(38,97,221)";

// Aborts the whole run when a control is missing, so a renamed widget fails at once instead of
// through a null pointer later.
RZShareFileContrlLabel* control(RZShareFileDlg& dlg, const char* name)
{
    auto* found = dlg.findChild<RZShareFileContrlLabel*>(name);
    if (!found)
        qFatal("no %s in the share dialog", name);
    return found;
}

RZShareFileContrlLabel* status(RZShareFileDlg& dlg) { return control(dlg, "label_ErroMsg"); }
QTextEdit* postEdit(RZShareFileDlg& dlg) { return dlg.findChild<QTextEdit*>("textEdit_ShareTxt"); }
RZTextEdit* emailBox(RZShareFileDlg& dlg) { return dlg.findChild<RZTextEdit*>("textEdit_Emails"); }
// The counter is the post page's child named "label"; counter compares its text with each row's
// expected value.
QString counterText(RZShareFileDlg& dlg) { return dlg.BrixoPage()->findChild<QLabel*>("label")->text(); }

// Weighted as the microblog counts: ideographs two units, everything else one.
int units(const QString& text)
{
    // For example "a中" weighs 3: the letter counts one and the ideograph, inside 0x4e00 to 0x9fa5,
    // counts two; line breaks count one like any character outside that range.
    int n = 0;
    for (const QChar c : text)
        n += (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fa5) ? 2 : 1;
    return n;
}

// A text of `total` units for the edit, given what the post adds after it (link and "/<10 digits>").
QString fillTo(int total, const QString& link, const QString& kind)
{
    // The 11 units are the "/" and ten digits the posted status carries after the link, as post
    // checks with startsWith. With total 280 and a 40-unit link, left is 229.
    int left = total - units(link) - 11;
    QString text;
    if (kind == "cjk") {
        // Ideographs are worth two units each, so left 229 gives 114 of them (228 units) and left
        // becomes 1, filled by one 'a'.
        text = QString(left / 2, QChar(0x4e2d));
        left %= 2;
    } else if (kind == "breaks") {
        // Each "a\n" is two one-unit characters, so 229 gives 114 pairs plus one 'a'; any other
        // kind, such as "ascii", is all 'a's.
        text = QString("a\n").repeated(left / 2);
        left %= 2;
    }
    return text + QString(left, 'a');
}
}  // namespace

class TestShareDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensOnThePostPage();
    void tabsSwapTheActionAndClearTheStatus();
    void chosenTabKeepsItsHighlight_data();
    void chosenTabKeepsItsHighlight();
    void actionsLieClearOfTheFrame();
    void counter_data();
    void counter();
    void post_data();
    void post();
    void doubleClickSendsOnce_data();
    void doubleClickSendsOnce();
    void controlsAreOffWhileSending();
    void email_data();
    void email();
    void failedMailIsNotSentTwice();
    void linkPageCopiesTheLink();
    void shareableLinks_data();
    void shareableLinks();

private:
    _FileInfo record(const QString& name = "a.txt");
    // Counts the microblog update requests logged since init cleared the log.
    int posts() { return service->requestCount(rzdev::endpoint::BrixoUpdate); }

    TestService service;
    QString fid;
    QString link;
};

void TestShareDlg::initTestCase()
{
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    QCOMPARE(SignedIn::signIn(service, AccountType_Brixo), 0);
    fid = QString::fromStdString(service->addFile(service.uid().toStdString(), "0", "a.txt", "hello"));
    // The link comes from a share request to the service, so every dialog below opens with a link
    // it issued, and IsShareableLink has to accept that link.
    QCOMPARE(RZHttpMgr::InitInstance()->ShareFile(fid, link), 0);
    QVERIFY(RZShareFileDlg::IsShareableLink(link));
}

void TestShareDlg::init()
{
    service->clearFaults();
    service->clearLog();
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    // post sets the account type from its row and may set a wrong password, so the microblog
    // account and the right credentials are restored before each test.
    settings->SetAccountType(AccountType_Brixo);
    QString user = service.account(), pass = service.password();
    settings->SetUserInfo(user, pass);
}

_FileInfo TestShareDlg::record(const QString& name)
{
    _FileInfo file;
    file.id = fid;
    file.name = name;
    file.shareUrl = link;
    return file;
}

void TestShareDlg::opensOnThePostPage()
{
    // The name carries markup tags, so the plain-text comparison below shows they reach the edit
    // as characters.
    RZShareFileDlg dlg(record("<b>a.txt</b>"));
    dlg.show();
    // Index 0 is the post page; only its send control is visible at first and the status starts
    // empty.
    QCOMPARE(dlg.findChild<QTabWidget*>("sharetabWidget")->currentIndex(), 0);
    QVERIFY(control(dlg, "label_SendBrixo")->isVisible());
    QVERIFY(!control(dlg, "label_EmailSend")->isVisible());
    QVERIFY(!control(dlg, "label_CopyUrl")->isVisible());
    QCOMPARE(status(dlg)->text(), QString());
    // The name is shown as it is, never as markup.
    QCOMPARE(postEdit(dlg)->toPlainText(), QString("通过@Rezmo 分享文件\"<b>a.txt</b>\" "));
}

void TestShareDlg::tabsSwapTheActionAndClearTheStatus()
{
    RZShareFileDlg dlg(record());
    dlg.show();
    QTest::mouseClick(control(dlg, "label_CopyUrl"), Qt::LeftButton);  // hidden: nothing
    // A right click on the link tab still switches pages, so tab controls react to any button.
    QTest::mouseClick(control(dlg, "label_CopyUrlBt"), Qt::RightButton);
    QVERIFY(control(dlg, "label_CopyUrl")->isVisible());
    QTest::mouseClick(control(dlg, "label_CopyUrl"), Qt::LeftButton);
    // Copying puts a confirmation in the status label, which the switch to the e-mail tab then has
    // to clear.
    QVERIFY(!status(dlg)->text().isEmpty());
    QTest::mouseClick(control(dlg, "label_ShareWithEmailTabBt"), Qt::LeftButton);
    QCOMPARE(dlg.findChild<QTabWidget*>("sharetabWidget")->currentIndex(), 1);
    QVERIFY(control(dlg, "label_EmailSend")->isVisible());
    QVERIFY(!control(dlg, "label_CopyUrl")->isVisible());
    QCOMPARE(status(dlg)->text(), QString());
    QCOMPARE(status(dlg)->styleSheet(), kBlue);  // its colour stays
    // The hint is a placeholder: nothing in the box to send.
    QCOMPARE(emailBox(dlg)->toPlainText(), QString());
    QVERIFY(emailBox(dlg)->placeholderText().contains("example.com"));
    QVERIFY(!emailBox(dlg)->hasFocus());
    // The close control closes without a request.
    QTest::mouseClick(control(dlg, "label_Close"), Qt::MiddleButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(int(service->requests().size()), 0);
}

void TestShareDlg::chosenTabKeepsItsHighlight_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("before");  // the tab pressed first
    QTest::addColumn<int>("page");
    // Each row presses a different tab first, so the chosen tab is always reached by leaving
    // another one.
    QTest::newRow("post") << "label_ShareToBrixoTabBt" << "label_CopyUrlBt" << 0;
    QTest::newRow("e-mail") << "label_ShareWithEmailTabBt" << "label_ShareToBrixoTabBt" << 1;
    QTest::newRow("link") << "label_CopyUrlBt" << "label_ShareWithEmailTabBt" << 2;
}

void TestShareDlg::chosenTabKeepsItsHighlight()
{
    QFETCH(QString, tab);
    QFETCH(QString, before);
    QFETCH(int, page);
    // Pairs each tab's object name with its resource images for the unchosen and chosen states.
    struct Look {
        const char* name;
        const char* normal;
        const char* pressed;
    };
    const Look tabs[] = {
        {"label_ShareToBrixoTabBt", "ShareToBrixoStatus.png", "ShareToBrixoPress.png"},
        {"label_ShareWithEmailTabBt", "ShareWithEmailStatus.png", "ShareWithEmailTabPress.png"},
        {"label_CopyUrlBt", "CopyTabStatus.png", "CopyTabPress.png"},
    };
    // Expected images load from the same resource path, so the check below is pixel equality with
    // the artwork rather than a flag alone.
    auto image = [](const char* file) { return QPixmap(QString(":/RezmoDesk/image/shareDlg/") + file).toImage(); };
    RZShareFileDlg dlg(record());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // It opens on the post page, and that page's tab says so.
    QVERIFY(control(dlg, "label_ShareToBrixoTabBt")->IsChosen());
    // The presses run in order, so the second decides the page; the Leave after each drops any
    // hover look, leaving the chosen or normal image to compare.
    for (const QString& pressed : {before, tab}) {
        RZShareFileContrlLabel* label = control(dlg, qPrintable(pressed));
        QTest::mouseClick(label, Qt::LeftButton);
        QEvent leave(QEvent::Leave);  // the pointer moves on to the page
        QApplication::sendEvent(label, &leave);
    }
    QCOMPARE(dlg.findChild<QTabWidget*>("sharetabWidget")->currentIndex(), page);
    for (const Look& look : tabs) {
        RZShareFileContrlLabel* label = control(dlg, look.name);
        // Only the tab pressed last may be chosen and show its pressed image; the other two,
        // including the post tab chosen on opening, must be back to normal.
        const bool chosen = tab == look.name;
        QCOMPARE(label->IsChosen(), chosen);
        QVERIFY2(label->pixmap().toImage() == image(chosen ? look.pressed : look.normal), look.name);
    }
}

void TestShareDlg::actionsLieClearOfTheFrame()
{
    RZShareFileDlg dlg(record());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QRect frame = dlg.findChild<QTabWidget*>("sharetabWidget")->geometry();
    const QRect artwork = dlg.findChild<QLabel*>("label_back")->geometry();
    // The three send controls and the status label must each avoid the tab widget's rectangle and
    // lie inside the background label's.
    for (const char* name : {"label_SendBrixo", "label_EmailSend", "label_CopyUrl", "label_ErroMsg"}) {
        const QRect placed = control(dlg, name)->geometry();
        QVERIFY2(!placed.intersects(frame), name);
        QVERIFY2(artwork.contains(placed), name);  // on the dialog's artwork, not past its edge
    }
}

void TestShareDlg::counter_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("278 ascii") << 278 << "ascii" << "1";
    QTest::newRow("279 ascii") << 279 << "ascii" << "0";
    QTest::newRow("280 cjk") << 280 << "cjk" << "0";
    QTest::newRow("281 cjk") << 281 << "cjk" << "超过1";
    QTest::newRow("283 ascii") << 283 << "ascii" << "超过1";
    QTest::newRow("284 ascii") << 284 << "ascii" << "超过2";
    // Line breaks count: the counter measures what the send check measures.
    QTest::newRow("281 with line breaks") << 281 << "breaks" << "超过1";
}

void TestShareDlg::counter()
{
    QFETCH(int, total);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    // The dialog is never shown here; the counter follows setPlainText on its own.
    RZShareFileDlg dlg(record());
    postEdit(dlg)->setPlainText(fillTo(total, link, kind));
    // fillTo left room for the link and the 11-unit suffix, so this equality shows GetShareText
    // returns the edit text with both appended.
    QCOMPARE(QShareToBrixoWidget::WeightedLength(dlg.BrixoPage()->GetShareText()), total);
    QCOMPARE(counterText(dlg), shown);
}

void TestShareDlg::post_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("account");  // EnumAccountType
    QTest::addColumn<int>("answer");   // 0: the stand-in's own; -1: no usable answer; else err code
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("failure");  // "" when posted
    // The disk account is refused before any request is made, the only refusal besides the
    // too-long rows with zero requests.
    const int brixo = AccountType_Brixo, disk = AccountType_Rezmo;
    const QString tooLong = "文件不能分享到Brixo,字数超过限制!";
    const QString failed = "文件分享到Brixo失败,请稍后重试!";
    // Rows of 280 units post while rows of 281 are refused with no request, for ASCII, ideographs
    // and line breaks alike, so the limit holds whatever the characters.
    QTest::newRow("279 ascii") << 279 << "ascii" << brixo << 0 << false << 1 << "";
    QTest::newRow("280 ascii") << 280 << "ascii" << brixo << 0 << false << 1 << "";
    QTest::newRow("281 ascii") << 281 << "ascii" << brixo << 0 << false << 0 << tooLong;
    QTest::newRow("280 cjk") << 280 << "cjk" << brixo << 0 << false << 1 << "";
    QTest::newRow("281 cjk") << 281 << "cjk" << brixo << 0 << false << 0 << tooLong;
    QTest::newRow("280 line breaks") << 280 << "breaks" << brixo << 0 << false << 1 << "";
    QTest::newRow("281 line breaks") << 281 << "breaks" << brixo << 0 << false << 0 << tooLong;
    QTest::newRow("disk account") << 100 << "ascii" << disk << 0 << false << 0
                                  << "Rezmo帐号不能分享到Brixo!";
    // Server answers pick the message: 403 gives the not-a-user text, 400 the too-long text, and a
    // dropped answer, refused credentials or code 702 the general failure; each makes exactly one
    // request.
    QTest::newRow("not a microblog user") << 100 << "ascii" << brixo << 403 << false << 1
                                          << "文件不能分享到Brixo,不是Brixo用户!";
    QTest::newRow("refused as too long") << 100 << "ascii" << brixo << 400 << false << 1 << tooLong;
    QTest::newRow("no usable answer") << 100 << "ascii" << brixo << -1 << false << 1 << failed;
    QTest::newRow("credentials refused") << 100 << "ascii" << brixo << 0 << true << 1 << failed;
    QTest::newRow("expired token code") << 100 << "cjk" << brixo << 702 << false << 1 << failed;
}

void TestShareDlg::post()
{
    QFETCH(int, total);
    QFETCH(QString, kind);
    QFETCH(int, account);
    QFETCH(int, answer);
    QFETCH(bool, wrongPassword);
    QFETCH(int, requests);
    QFETCH(QString, failure);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetAccountType(EnumAccountType(account));
    if (wrongPassword) {
        QString user = service.account(), pass = "not-the-password";
        settings->SetUserInfo(user, pass);
    }
    // -1 drops the connection so no answer arrives; any other nonzero value makes the endpoint
    // return that err code.
    if (answer == -1)
        service->setFault(rzdev::endpoint::BrixoUpdate, Fault::of(Fault::Drop));
    else if (answer != 0)
        service->setFault(rzdev::endpoint::BrixoUpdate, Fault::err(answer));

    RZShareFileDlg dlg(record());
    dlg.show();
    const QString text = fillTo(total, link, kind);
    postEdit(dlg)->setPlainText(text);
    rztest::ModalBoxCloser boxes;
    QTest::mouseClick(control(dlg, "label_SendBrixo"), Qt::LeftButton);
    // For failing rows the condition holds at once, so the status must already carry the failure
    // when the click returns; successful rows wait until the success box is recorded.
    QTRY_VERIFY(!failure.isEmpty() || !boxes.texts.isEmpty());

    QCOMPARE(posts(), requests);
    QCOMPARE(status(dlg)->text(), failure);
    if (failure.isEmpty()) {
        QCOMPARE(boxes.texts, QStringList{"文件已成功分享到Brixo!"});
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const auto sent = service->requests(rzdev::endpoint::BrixoUpdate)[0];
        const QString posted = QString::fromStdString(sent.part("status")->value);
        // The posted status is the edit text, then the link and "/", the suffix fillTo reserved 11
        // units for.
        QVERIFY(posted.startsWith(text + link + "/"));
    } else {
        // A failure shows in red, keeps the dialog open and pops no box.
        QCOMPARE(status(dlg)->styleSheet(), kRed);
        QVERIFY(dlg.isVisible());
        QVERIFY(boxes.texts.isEmpty());
    }
}

void TestShareDlg::doubleClickSendsOnce_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("microblog post") << "post";
    QTest::newRow("e-mail") << "mail";
}

void TestShareDlg::doubleClickSendsOnce()
{
    QFETCH(QString, page);
    // A failure keeps the dialog open, where a second press would send again.
    service->setFault(page == "post" ? rzdev::endpoint::BrixoUpdate : kEmailEndpoint, Fault::err(5));
    RZShareFileDlg dlg(record());
    dlg.show();
    // On the mail page an address is typed so the send passes validation and reaches the endpoint.
    if (page == "mail") {
        QTest::mouseClick(control(dlg, "label_ShareWithEmailTabBt"), Qt::LeftButton);
        emailBox(dlg)->setPlainText("friend@mail.test");
    }
    // What a double click delivers: press, release, press, double click, release, 60 ms apart.
    RZShareFileContrlLabel* send = control(dlg, page == "post" ? "label_SendBrixo" : "label_EmailSend");
    const QEvent::Type clicks[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                   QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    const quint64 start = quint64(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < 5; ++i) {
        // Presses and the double click report the left button held, while releases report no
        // buttons.
        const bool down = clicks[i] != QEvent::MouseButtonRelease;
        const QPointF at = QPointF(send->rect().center());
        QMouseEvent event(clicks[i], at, send->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // i * 120 / 2 spaces the events 60 ms apart: 0, 60, 120, 180 and 240 ms after start.
        event.setTimestamp(start + quint64(i) * 120 / 2);
        QApplication::sendEvent(send, &event);
    }
    const char* endpoint = page == "post" ? rzdev::endpoint::BrixoUpdate : kEmailEndpoint;
    // Two presses and a double click arrive, yet one request is logged; the red status shows the
    // error answer came back while the dialog stayed open.
    QCOMPARE(service->requestCount(endpoint), 1);
    QCOMPARE(status(dlg)->styleSheet(), kRed);
    // A later press is a new send.
    QTest::mouseClick(send, Qt::LeftButton, {}, QPoint(), 1000);
    // The 1000 ms delay passed to mouseClick sets this press well apart from the burst, and it
    // logs a second request.
    QCOMPARE(service->requestCount(endpoint), 2);
}

void TestShareDlg::controlsAreOffWhileSending()
{
    // Stall with 1 holds the first post at the service's gate until releaseGate, keeping the send
    // in progress while the timer callback runs.
    service->setFault(rzdev::endpoint::BrixoUpdate, Fault::of(Fault::Stall, 1));
    RZShareFileDlg dlg(record());
    dlg.show();
    bool offWhileSending = false;
    // The zero timer runs once events are processed after the press below; it waits up to 10 s for
    // the request to reach the gate, then reads whether the dialog is disabled.
    QTimer::singleShot(0, [&] {
        offWhileSending = service->waitGateReached(10000) && !dlg.isEnabled();
        // A press meanwhile reaches a disabled control.
        QTest::mouseClick(control(dlg, "label_SendBrixo"), Qt::LeftButton);
        // Releasing the gate lets the held request finish, after which the success box is expected
        // and one post is counted.
        service->releaseGate();
    });
    rztest::ModalBoxCloser boxes;
    QTest::mouseClick(control(dlg, "label_SendBrixo"), Qt::LeftButton);
    QTRY_COMPARE(boxes.texts, QStringList{"文件已成功分享到Brixo!"});
    QVERIFY(offWhileSending);
    QCOMPARE(posts(), 1);
}

void TestShareDlg::email_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("failFrom");  // ordinal of the first failing mail, 0: none
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("message");  // "" when the success box shows
    const QString five = "a@mail.test\nb@mail.test\nc@mail.test\nd@mail.test\ne@mail.test";
    QTest::newRow("one") << "a@mail.test" << 0 << 1 << "";
    QTest::newRow("five") << five << 0 << 5 << "";
    // The repeated address and empty lines are dropped before sending, so five distinct addresses
    // give five shares.
    QTest::newRow("five and a repeat") << five + "\nc@mail.test\n\n" << 0 << 5 << "";
    // Six addresses exceed five and nothing is sent.
    QTest::newRow("six") << five + "\nf@mail.test" << 0 << 0 << "最多能分享到5个邮箱地址";
    QTest::newRow("a bad line among good ones") << "a@mail.test\n b@mail.test\nc@mail.test" << 0 << 0
                                                << "email地址格式错误.";
    QTest::newRow("not an address") << "a@mail.test\nfriend" << 0 << 0 << "email地址格式错误.";
    QTest::newRow("nothing typed") << "" << 0 << 0 << "请输入邮箱地址.";
    QTest::newRow("only empty lines") << "\n\n" << 0 << 0 << "请输入邮箱地址.";
    // failFrom 1 fails the first mail so nothing is stored; failFrom 2 lets one through, then
    // stops, leaving the third unsent as well.
    QTest::newRow("first mail fails") << "a@mail.test" << 1 << 0 << "邮件分享失败,未发送的地址请重试.";
    QTest::newRow("second mail fails") << "a@mail.test\nb@mail.test\nc@mail.test" << 2 << 1
                                       << "邮件分享失败,未发送的地址请重试.";
}

void TestShareDlg::email()
{
    QFETCH(QString, lines);
    QFETCH(int, failFrom);
    QFETCH(int, sent);
    QFETCH(QString, message);
    // emailShares grows across tests, so only the growth from this count is compared.
    const size_t before = service->disk(service.uid().toStdString()).emailShares.size();
    if (failFrom > 0)
        service->setFault(kEmailEndpoint, Fault::err(99, 1).afterRequests(failFrom - 1));
    RZShareFileDlg dlg(record());
    dlg.show();
    QTest::mouseClick(control(dlg, "label_ShareWithEmailTabBt"), Qt::LeftButton);
    emailBox(dlg)->setPlainText(lines);
    rztest::ModalBoxCloser boxes;
    QTest::mouseClick(control(dlg, "label_EmailSend"), Qt::LeftButton);
    if (message.isEmpty())
        QTRY_COMPARE(boxes.texts, QStringList{"文件通过邮件分享成功!"});
    QCOMPARE(int(service->disk(service.uid().toStdString()).emailShares.size() - before), sent);
    if (message.isEmpty()) {
        QVERIFY(!dlg.isVisible());
    } else {
        QVERIFY(dlg.isVisible());
        QCOMPARE(status(dlg)->text(), message);
        QVERIFY(boxes.texts.isEmpty());
    }
    // Only messages starting with these prefixes get their colour checked; the over-five message
    // is compared by text alone.
    if (message.startsWith("email") || message.startsWith("邮件") || message.startsWith("请"))
        QCOMPARE(status(dlg)->styleSheet(), kRed);
}

void TestShareDlg::failedMailIsNotSentTwice()
{
    const size_t before = service->disk(service.uid().toStdString()).emailShares.size();
    // The first mail goes through and the next answer is dropped, so the first attempt stores only
    // a.
    service->setFault(kEmailEndpoint, Fault::of(Fault::Drop, 1).afterRequests(1));
    RZShareFileDlg dlg(record());
    dlg.show();
    QTest::mouseClick(control(dlg, "label_ShareWithEmailTabBt"), Qt::LeftButton);
    emailBox(dlg)->setPlainText("a@mail.test\nb@mail.test\nc@mail.test");
    QTest::mouseClick(control(dlg, "label_EmailSend"), Qt::LeftButton);
    // The box keeps only the addresses not yet sent, so the retry cannot mail a again.
    QCOMPARE(emailBox(dlg)->toPlainText(), QString("b@mail.test\nc@mail.test"));
    rztest::ModalBoxCloser boxes;
    // The 1000 ms delay keeps this retry from joining the first press as a double click.
    QTest::mouseClick(control(dlg, "label_EmailSend"), Qt::LeftButton, {}, QPoint(), 1000);
    QTRY_COMPARE(boxes.texts, QStringList{"文件通过邮件分享成功!"});
    std::vector<std::string> addresses;
    for (const auto& share : service->disk(service.uid().toStdString()).emailShares)
        addresses.push_back(share.second);
    // Shares stored by earlier tests are cut off, leaving this test's, which must hold each
    // address exactly once and in order.
    addresses.erase(addresses.begin(), addresses.begin() + long(before));
    QCOMPARE(addresses, (std::vector<std::string>{"a@mail.test", "b@mail.test", "c@mail.test"}));
}

void TestShareDlg::linkPageCopiesTheLink()
{
    RZShareFileDlg dlg(record());
    dlg.show();
    // The clipboard is cleared first, so the link found there has to come from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(control(dlg, "label_CopyUrlBt"), Qt::LeftButton);
    auto* field = dlg.UrlPage()->findChild<QLineEdit*>("lineEdit");
    QCOMPARE(field->text(), link);
    // The field is read-only and has no context menu, leaving the copy control as the way to copy.
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
    // Copying twice shows a repeat gives the same clipboard text and the same blue confirmation.
    for (int copy = 0; copy < 2; ++copy) {
        QTest::mouseClick(control(dlg, "label_CopyUrl"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), link);
        QCOMPARE(status(dlg)->text(), QString("已复制到剪贴板，直接ctrl+v粘贴给好友吧！"));
        QCOMPARE(status(dlg)->styleSheet(), kBlue);
    }
    // Copying stays local: no request reaches the service.
    QCOMPARE(int(service->requests().size()), 0);
}

void TestShareDlg::shareableLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("shareable");
    // Only http and https links with a host are shareable; empty, schemeless, other-scheme and
    // hostless links are not.
    QTest::newRow("http") << "http://127.0.0.1:9/s/abc" << true;
    QTest::newRow("https") << "https://share.rezmo.test/s/abc" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no scheme") << "share.rezmo.test/s/abc" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no host") << "http:///s/abc" << false;
}

void TestShareDlg::shareableLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, shareable);
    QCOMPARE(RZShareFileDlg::IsShareableLink(link), shareable);
}

RZ_TEST_MAIN(TestShareDlg)
#include "test_sharedlg.moc"
