// Links, files and folders that the client hands to the desktop: where no program takes them
// (offscreen there is none), the user is told so with the address instead of a click that does
// nothing.
#include "CRZLogInDlg.h"
#include "QLogWindowContrlLabel.h"
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZFileContolMessageDlg.h"
#include "RZMyMainWindow.h"
#include "RZOpenLink.h"
#include "RZServiceConfig.h"
#include "RZStartUp.h"
#include "rztest.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

namespace {

// Lists only visible top-level widgets named "CannotOpenNotice", so a notice already closed but
// not yet deleted is not counted; the static_cast relies on that object name alone.
QList<RZFileContolMessageDlg*> Notices()
{
    QList<RZFileContolMessageDlg*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("CannotOpenNotice") && w->isVisible())
            shown << static_cast<RZFileContolMessageDlg*>(w);
    return shown;
}

// Closes each shown notice, then runs pending deferred deletions at once instead of waiting for
// the event loop, so the next case starts with none left over.
void CloseNotices()
{
    for (RZFileContolMessageDlg* notice : Notices())
        notice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// All cases share one scratch folder made in initTestCase; cleanup runs after each case, so the
// opener a case sets and the notices it leaves stay with that case.
class TestOpenLink : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        // Put together here, and so taken as usable: the links open only under a usable one.
        RZServiceConfig config = RZServiceConfig::Placeholders();
        config.signUpHost = "signup.rezmo.test";
        config.recoveryHost = "login.rezmo.test";
        config.webSiteHost = "www.rezmo.test";
        // Set before any dialog or window is built, so the sign-up, recovery and web links below
        // use these test hosts.
        RZServiceConfig::SetCurrent(config);
        // Finished downloads reach the desktop as the program wires them.
        RZStartUp::ConnectDesktop();
        // What every case below relies on: this desktop has no program for any address.
        QVERIFY(!QDesktopServices::openUrl(QUrl("https://www.rezmo.test/")));
    }
    // Clears any opener a case set through SetOpener and closes its notices, so every case begins
    // with none shown.
    void cleanup()
    {
        RZOpenLink::SetOpener({});
        CloseNotices();
    }

    void everyOpenerSaysWhenNothingOpens_data();
    void everyOpenerSaysWhenNothingOpens();
    void anAddressTakenShowsNothing();
    void noticeOverTheLoginTakesClicks();
    void addressIsShownAsText();
    void addressIsWholeWrappedAndSelectable_data();
    void addressIsWholeWrappedAndSelectable();
};

// One row per route to the desktop; the reason differs for web pages, folders and files, and
// "<dir>" stands for the scratch path, put in by the case.
void TestOpenLink::everyOpenerSaysWhenNothingOpens_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("address");
    QTest::newRow("sign-up link") << "马上注册" << "没有可以打开网页的浏览器,请手动访问:"
                                  << "https://signup.rezmo.test/signup/signup.php?topnav=1";
    QTest::newRow("password recovery link") << "找回密码" << "没有可以打开网页的浏览器,请手动访问:"
                                            << "https://login.rezmo.test/member/getpwd/getpwd0.php?entry=sso";
    QTest::newRow("web site menu item") << "web" << "没有可以打开网页的浏览器,请手动访问:"
                                        << "https://www.rezmo.test";
    QTest::newRow("download folder menu item") << "folder" << "没有可以打开文件夹的程序:" << "<dir>";
    QTest::newRow("finished download") << "file" << "没有可以打开此文件的程序:" << "<dir>/报告.txt";
}

// Each row reaches its opener the way the client does: a click on a login link, a main-window menu
// action, or the handling of a finished download.
void TestOpenLink::everyOpenerSaysWhenNothingOpens()
{
    QFETCH(QString, opener);
    QFETCH(QString, reason);
    QFETCH(QString, address);
    address.replace("<dir>", scratch.path());
    // Made for every row; the finished-download row needs it to exist, and the others ignore it.
    QFile file(scratch.filePath("报告.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    std::unique_ptr<CRZLogInDlg> login;
    std::unique_ptr<RZMyMainWindow> window;
    if (opener == "马上注册" || opener == "找回密码") {
        login = std::make_unique<CRZLogInDlg>(nullptr);
        login->show();
        const char* name = opener == "马上注册" ? "Label_Regist" : "Label_FindPassWord";
        QTest::mouseClick(login->findChild<QLogWindowContrlLabel*>(name), Qt::LeftButton);
    } else if (opener == "web") {
        window = std::make_unique<RZMyMainWindow>(nullptr);
        window->OpenWebRezmo();
    } else if (opener == "folder") {
        // The download folder is set only around the call and then cleared, so later cases do not
        // see this folder as the default.
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(scratch.path());
        window = std::make_unique<RZMyMainWindow>(nullptr);
        window->OpenDownLoadDirRezmo();
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
    } else {
        QRZWorkingThreadMgr::InitStatnce()->OpenFile(file.fileName());
    }

    const QList<RZFileContolMessageDlg*> shown = Notices();
    // Exactly one: a route that showed no notice, or showed two, fails here.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->findChild<QLabel*>("label_Message")->text(), reason);
    auto* field = shown.first()->findChild<QPlainTextEdit*>("text_Address");
    QVERIFY(field);
    QCOMPARE(field->toPlainText(), address);
    QCOMPARE(field->toolTip(), address);
    // Paths starting with "/" are turned into file URLs and the rest are parsed as web URLs; the
    // expected text is the reason line, a newline, then the address, e.g. the folder row gives its
    // reason followed by the scratch path.
    QCOMPARE(RZOpenLink::CannotOpenText(address.startsWith("/") ? QUrl::fromLocalFile(address) : QUrl(address)),
             reason + "\n" + address);
}

// An opener that records each URL and answers true: both the web address and the local folder
// reach it, the folder as a file URL, and no notice appears.
void TestOpenLink::anAddressTakenShowsNothing()
{
    QList<QUrl> asked;
    RZOpenLink::SetOpener([&asked](const QUrl& url) {
        asked << url;
        return true;
    });
    QVERIFY(RZOpenLink::Open(QUrl("https://www.rezmo.test/")));
    QRZWorkingThreadMgr::InitStatnce()->OpenFile(scratch.path());
    QCOMPARE(asked, QList<QUrl>({QUrl("https://www.rezmo.test/"), QUrl::fromLocalFile(scratch.path())}));
    QVERIFY(Notices().isEmpty());

    // Once the opener answers false, Open also returns false and exactly one notice appears.
    RZOpenLink::SetOpener([](const QUrl&) { return false; });
    QVERIFY(!RZOpenLink::Open(QUrl("https://www.rezmo.test/")));
    QCOMPARE(Notices().size(), 1);
}

// The links sit on the modal login dialog: the notice must not be blocked by it.
void TestOpenLink::noticeOverTheLoginTakesClicks()
{
    // Set only when the notice is the active modal widget, above the login, and is gone right
    // after a press on its OK label.
    bool closedByItsButton = false;
    CRZLogInDlg login(nullptr);
    // Queued before exec, so it runs inside the login's modal loop; login.reject() ends that loop
    // whatever happened, so the case cannot hang.
    QTimer::singleShot(0, &login, [&] {
        QTest::mouseClick(login.findChild<QLogWindowContrlLabel*>("Label_Regist"), Qt::LeftButton);
        const QList<RZFileContolMessageDlg*> shown = Notices();
        if (shown.size() == 1 && QApplication::activeModalWidget() == shown.first()) {
            QTest::mousePress(shown.first()->findChild<QWidget*>("label_OK"), Qt::LeftButton);
            closedByItsButton = Notices().isEmpty();
        }
        login.reject();
    });
    login.exec();
    QVERIFY(closedByItsButton);
}

void TestOpenLink::addressIsShownAsText()
{
    // The "<b>" in the file name would turn into bold if it were read as markup, so it shows
    // whether the text is shown as typed.
    const QString path = scratch.filePath("<b>粗体.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // No program on this desktop takes it, so Open fails and shows the notice.
    QVERIFY(!RZOpenLink::Open(QUrl::fromLocalFile(path)));
    QCOMPARE(Notices().size(), 1);
    QCOMPARE(Notices().first()->findChild<QLabel*>("label_Message")->textFormat(), Qt::PlainText);
    // The address sits in a plain-text field, which shows markup as it is.
    QCOMPARE(Notices().first()->findChild<QPlainTextEdit*>("text_Address")->toPlainText(), path);
}

void TestOpenLink::addressIsWholeWrappedAndSelectable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("inSight");  // all its lines at once; else the field scrolls down
    QTest::newRow("short") << "https://www.rezmo.test" << true;
    QTest::newRow("password recovery") << "https://login.rezmo.test/member/getpwd/getpwd0.php?entry=sso" << true;
    // Long enough to need several lines and, having no blanks, it must break mid-word; the field
    // then scrolls, so its scroll maximum is above zero.
    QTest::newRow("long, no blanks")
        << "https://login.rezmo.test/member/getpwd/getpwd0.php?entry=sso&r=https%3A%2F%2Fwww.rezmo.test%2Fhome%2Findex.php"
        << false;
}

void TestOpenLink::addressIsWholeWrappedAndSelectable()
{
    QFETCH(QString, address);
    QFETCH(bool, inSight);
    QVERIFY(!RZOpenLink::Open(QUrl(address)));
    QCOMPARE(Notices().size(), 1);
    RZFileContolMessageDlg* notice = Notices().first();
    // Geometry is read only after the window is exposed, once its layout is in place.
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    auto* field = notice->findChild<QPlainTextEdit*>("text_Address");
    QVERIFY(field);
    // Inside the box's panel, the reason above it, both whole.
    const QRect panel = notice->findChild<QWidget*>("label_Back")->geometry();
    QLabel* reason = notice->findChild<QLabel*>("label_Message");
    QVERIFY(panel.contains(field->geometry()));
    QVERIFY(panel.contains(reason->geometry()));
    // The label is at least as tall as its wrapped text needs at its width, so no line of the
    // reason is cut off.
    QVERIFY(reason->heightForWidth(reason->width()) <= reason->height());
    QVERIFY(!field->geometry().intersects(reason->geometry()));
    QVERIFY(!field->geometry().intersects(notice->findChild<QWidget*>("label_OK")->geometry()));
    // Wrapped, not cut: every line within the field's width, and all lines in sight.
    QCOMPARE(field->verticalScrollBar()->maximum() == 0, inSight);
    QTextBlock block = field->document()->firstBlock();
    // A single block means the wrapping comes from layout, not from inserted line breaks, so the
    // selected text stays the unbroken address.
    QCOMPARE(field->document()->blockCount(), 1);
    QVERIFY(block.layout()->lineCount() >= 1);
    // No laid-out line is wider than the viewport, so nothing runs past the right edge.
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        QVERIFY2(block.layout()->lineAt(i).naturalTextWidth() <= field->viewport()->width(), qPrintable(QString::number(i)));
    // Selectable by keyboard (it has the focus) and by mouse, and copied whole.
    QVERIFY(field->isReadOnly());
    QVERIFY(field->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Retried because the field may gain focus only after the notice is shown.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    // Selects everything with Ctrl+A, then again with Ctrl+Home and Shift+Ctrl+End; both
    // selections must give the whole address.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->textCursor().selectedText(), address);
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(field->textCursor().selectedText(), address);
    // Return still answers the box.
    QTest::keyClick(field, Qt::Key_Return);
    // Return is handled by the box even with the read-only field focused; retried until the notice
    // closes.
    QTRY_VERIFY(Notices().isEmpty());
}

RZ_TEST_MAIN(TestOpenLink)
#include "test_openlink.moc"
