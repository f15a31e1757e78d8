// The login dialog against the stand-in: error texts, remember and forget, the machine-code
// prefill, Return versus keypad Enter, the user-name prefix rule.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "RZFileContolMessageDlg.h"
#include "RZResultCodes.h"
#include "SettingsWait.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "LoginParts.h"
#include "rztest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

using rzresult::kNoAnswer;
using rzresult::kTokenExpired;

using namespace loginparts;

namespace {

const QString kUnsafeUidAccount = QStringLiteral("escape@rezmo.test");
// As long as the account field allows.
const QString kLongName = QStringLiteral("first.middle.lastname.for.the.login@rezmo-tests.cn");

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void errorTexts_data();
    void errorTexts();
    void emptyPasswordStillStoresAccountType();
    void rememberThenForgetKeepsProxy();
    void prefillNeedsSameMachineCode();
    void returnLogsInKeypadEnterDoesNot();
    void loginControlActsOnReleaseOfAnyButton();
    void closeControlRejects();
    void userNamePrefixRule_data();
    void userNamePrefixRule();
    void nameAtTheLimit_data();
    void nameAtTheLimit();
    void storeCallsOfASignIn_data();
    void storeCallsOfASignIn();
    void rememberAfterSignIn_data();
    void rememberAfterSignIn();
    void prefillWaitsForTheStore_data();
    void prefillWaitsForTheStore();
    void logInWaitsForTheStore_data();
    void logInWaitsForTheStore();
    void labelsAreNotClipped();
    void exitWithAWriteOut();

private:
    // Fills both fields, sets the remember tick and expects LogIn to return 0 and the dialog to
    // report success. A failed check inside returns from this helper only, not from the calling
    // test.
    void signIn(CRZLogInDlg& dlg, bool remember);
    void rememberAccount();
    // True once every store call has been answered, false if calls are still out after
    // rztest::kStoreAnswerMs.
    bool storeIdle();

    // Created once for the whole run. Dereferenced as (*service)->, it gives the calls that add
    // accounts, set faults, clear the log and count requests per endpoint.
    std::unique_ptr<TestService> service;
    // Not owning: init hands the store to the settings singleton and keeps this pointer, so it
    // always names the store of the current test or row.
    RZCredentialStoreMemory* store = nullptr;
};

void TestLogin::initTestCase()
{
    service = std::make_unique<TestService>();
    QVERIFY2(service->isValid(), qPrintable(service->error()));
    (*service)->addAccount(kUnsafeUidAccount.toStdString(), rzdev::DevServer::DefaultPassword, "../escape");
}

void TestLogin::init()
{
    (*service)->clearFaults();
    (*service)->clearLog();
    // The raw pointer is taken before the move, because after std::move the unique_ptr is empty
    // and only the singleton holds the store.
    auto memory = std::make_unique<RZCredentialStoreMemory>();
    store = memory.get();
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::move(memory));
    // Removes the account file so no remembered account carries over from one test or data row
    // into the next one's prefill.
    QFile::remove(accountFile());
    // Notices left over from an earlier row are deleted, because rememberAfterSignIn counts every
    // notice of that name, hidden or shown, and expects exactly one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "NotRememberedNotice")
            delete w;
    // Clears the signed-in name and password and the proxy in the singleton. Tests such as
    // userNamePrefixRule set their own remembered name on top of this.
    QString none;
    RZAppStausInfoMgr::InitInstance()->SetUserInfo(none, none);
    RZAppStausInfoMgr::InitInstance()->SetProxyInfo(ProxyInfo());
}

void TestLogin::signIn(CRZLogInDlg& dlg, bool remember)
{
    userField(dlg)->SetEditText(service->account());
    passField(dlg)->SetEditText(service->password());
    rememberBox(dlg)->SetCheck(remember);
    QCOMPARE(dlg.LogIn(), 0);
    QVERIFY(dlg.IsLogSuc());
}

bool TestLogin::storeIdle()
{
    // qWaitFor keeps the event loop running, so store answers queued as events can arrive while it
    // polls.
    return QTest::qWaitFor([this] { return store->Unanswered() == 0; }, rztest::kStoreAnswerMs);
}

// A login with "记住密码", as the next start finds it: the account file with this machine's code.
void TestLogin::rememberAccount()
{
    {
        // Scoped so the dialog is destroyed before the wait. The store's answer therefore reaches
        // a process with no dialog left, as on the next start.
        CRZLogInDlg dlg(nullptr);
        signIn(dlg, true);
    }
    QVERIFY(storeIdle());
    // Writes this machine's code, which the next dialog's prefill compares against the account
    // file's AccountCode.
    RZAppStausInfoMgr::InitInstance()->StoreMacAddr();
}

void TestLogin::errorTexts_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("fault");  // -1: none, else a Fault kind, or 1000+err_code
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reachesService");
    const QString acc = rzdev::DevServer::DefaultAccount;
    const QString pw = rzdev::DevServer::DefaultPassword;
    // Empty fields are refused locally: kNoAnswer, and no token request is made.
    QTest::newRow("empty account") << "" << pw << -1 << kNoAnswer << "用户名密码不能为空." << false;
    QTest::newRow("empty password") << acc << "" << -1 << kNoAnswer << "用户名密码不能为空." << false;
    // A wrong password and an unknown account both come back as code 1002 with the same text, so
    // the dialog does not reveal which of the two was wrong.
    QTest::newRow("wrong password") << acc << "wrong" << -1 << 1002 << "用户名或密码错误." << true;
    QTest::newRow("unknown account") << "nobody@rezmo.test" << pw << -1 << 1002 << "用户名或密码错误." << true;
    // Both a dropped connection and a body that is not JSON count as no usable answer.
    QTest::newRow("no answer") << acc << pw << int(rzdev::Fault::Drop) << kNoAnswer << "无法连接服务器." << true;
    QTest::newRow("not json") << acc << pw << int(rzdev::Fault::NotJson) << kNoAnswer << "无法连接服务器." << true;
    // Only "no usable answer" reads as a connection failure; every code the service sends is a refusal.
    QTest::newRow("expired token code") << acc << pw << 1000 + kTokenExpired << kTokenExpired << "用户名或密码错误." << true;
    // The service's code is handed back as LogIn's result unchanged, here 1003.
    QTest::newRow("bad signature") << acc << pw << 1000 + 1003 << 1003 << "用户名或密码错误." << true;
    QTest::newRow("other code") << acc << pw << 1000 + 5 << 5 << "用户名或密码错误." << true;
    // A uid that could name a folder outside the data folder fails the login.
    QTest::newRow("unsafe uid") << kUnsafeUidAccount << pw << -1 << kNoAnswer << "无法连接服务器." << true;
    // Success leaves the error line empty.
    QTest::newRow("success") << acc << pw << -1 << 0 << "" << true;
}

void TestLogin::errorTexts()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, fault);
    QFETCH(int, result);
    QFETCH(QString, text);
    QFETCH(bool, reachesService);
    // Decodes the fault column. For example, 1000 + 1003 = 2003 gives Fault::err(1003), values 0
    // to 999 are cast to a Fault kind, and -1 sets nothing.
    if (fault >= 1000)
        (*service)->setFault(rzdev::endpoint::Token, rzdev::Fault::err(fault - 1000));
    else if (fault >= 0)
        (*service)->setFault(rzdev::endpoint::Token, rzdev::Fault::of(rzdev::Fault::Kind(fault)));
    // A dialog is built per row, so no earlier row's error text or success state remains.
    CRZLogInDlg dlg(nullptr);
    userField(dlg)->SetEditText(account);
    passField(dlg)->SetEditText(password);
    QCOMPARE(dlg.LogIn(), result);
    QCOMPARE(errorText(dlg), text);
    // IsLogSuc must agree with the result: true exactly when LogIn returned 0.
    QCOMPARE(dlg.IsLogSuc(), result == 0);
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token) > 0, reachesService);
}

void TestLogin::emptyPasswordStillStoresAccountType()
{
    CRZLogInDlg dlg(nullptr);
    // The Brixo box starts ticked, so the first click below selects the Rezmo type.
    QVERIFY(brixoBox(dlg)->IsCheck());
    QTest::mouseClick(brixoBox(dlg), Qt::LeftButton);
    QVERIFY(!brixoBox(dlg)->IsCheck());
    userField(dlg)->SetEditText(service->account());
    // The password is left empty, so LogIn refuses with kNoAnswer, yet the chosen account type is
    // still written to the singleton.
    QCOMPARE(dlg.LogIn(), kNoAnswer);
    QCOMPARE(RZAppStausInfoMgr::InitInstance()->GetAccountType(), AccountType_Rezmo);
    // Ticking the box again switches the stored type back to Brixo on the next refused press.
    QTest::mouseClick(brixoBox(dlg), Qt::LeftButton);
    QCOMPARE(dlg.LogIn(), kNoAnswer);
    QCOMPARE(RZAppStausInfoMgr::InitInstance()->GetAccountType(), AccountType_Brixo);
    // Neither refused press reached the service.
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 0);
}

void TestLogin::rememberThenForgetKeepsProxy()
{
    // The singleton that the dialog also reads and writes, so checks on it see what the dialog
    // stored.
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    ProxyInfo proxy;
    proxy.addr = "10.0.0.8";
    proxy.port = "3128";
    proxy.userName = "proxyuser";
    proxy.password = "proxy-secret";
    proxy.type = 0;  // kept but not in use, so the sign-in still goes direct
    settings->SetProxyInfo(proxy);
    // As the settings dialog opened from the login dialog writes it.
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));
    {
        CRZLogInDlg dlg(nullptr);
        signIn(dlg, true);
    }
    QVERIFY(storeIdle());
    {
        // Scoped so this reader is gone before the second sign-in rewrites the file, and the later
        // reader opens a fresh view of it.
        QSettings file(accountFile(), QSettings::IniFormat);
        QCOMPARE(file.value("UserName").toString(), service->account());
        // Its settings folder, so that the next login's settings show the account's own.
        QCOMPARE(file.value("UserId").toString(), service->uid());
        // The password never goes into the INI file; it is kept only in the credential store, as
        // the next check shows.
        QVERIFY(!file.contains("PassWord"));
    }
    QCOMPARE(store->Secret("PassWord"), service->password());

    {
        CRZLogInDlg dlg(nullptr);
        // The same sign-in with the tick cleared is the forget path.
        signIn(dlg, false);
    }
    QVERIFY(storeIdle());
    // The file stays after a forget because it still carries the proxy settings.
    QVERIFY(QFile::exists(accountFile()));
    QSettings file(accountFile(), QSettings::IniFormat);
    // UserName is kept but empty, while UserId is removed entirely.
    QCOMPARE(file.value("UserName").toString(), QString());
    QVERIFY(!file.contains("UserId"));
    QCOMPARE(file.value("ProxyAddr").toString(), QString("10.0.0.8"));
    QCOMPARE(file.value("ProxyPort").toString(), QString("3128"));
    // Forgetting removes only the account password; the proxy password stays in the store.
    QVERIFY(!store->Contains("PassWord"));
    QCOMPARE(store->Secret("ProxyPassWord"), QString("proxy-secret"));
    // The signed-in user is still known to the rest of the client.
    QString name, pass;
    settings->GetUserInfo(name, pass);
    QCOMPARE(name, service->account());
    QCOMPARE(pass, service->password());
}

void TestLogin::prefillNeedsSameMachineCode()
{
    rememberAccount();
    {
        CRZLogInDlg dlg(nullptr);
        // The name is filled at once when the dialog is built. The password comes with the store's
        // asynchronous answer, hence QTRY_COMPARE on the next line.
        QCOMPARE(userField(dlg)->GetText(), service->account());
        QTRY_COMPARE(passField(dlg)->GetText(), service->password());
        QVERIFY(rememberBox(dlg)->IsCheck());
        // The Brixo box comes back ticked, as it was at the remembered sign-in.
        QVERIFY(brixoBox(dlg)->IsCheck());
    }
    {
        // Written on another machine: the code differs.
        QSettings file(accountFile(), QSettings::IniFormat);
        // Overwrites the stored code with a different encoded value. The QSettings scope ends
        // before the next dialog, so the value is written to the file by then.
        file.setValue("AccountCode", QString::fromStdString(StrEncode("00:11:22:33:44:55")));
    }
    CRZLogInDlg dlg(nullptr);
    // With a code that does not match, nothing is prefilled and the tick is off.
    QCOMPARE(userField(dlg)->GetText(), QString());
    QCOMPARE(passField(dlg)->GetText(), QString());
    QVERIFY(!rememberBox(dlg)->IsCheck());
}

void TestLogin::returnLogsInKeypadEnterDoesNot()
{
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    // Waits until the window is shown, so the key clicks below reach a visible dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    userField(dlg)->SetEditText(service->account());
    passField(dlg)->SetEditText(service->password());
    // Keypad Enter arrives as Key_Enter with KeypadModifier. It must neither close the dialog nor
    // send a token request.
    QTest::keyClick(passField(dlg)->Field(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(dlg.isVisible());
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 0);
    // Return signs in and accepts the dialog, which hides it.
    QTest::keyClick(passField(dlg)->Field(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.IsLogSuc());
}

void TestLogin::loginControlActsOnReleaseOfAnyButton()
{
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    userField(dlg)->SetEditText(service->account());
    passField(dlg)->SetEditText(service->password());
    auto* button = dlg.findChild<QLogWindowContrlLabel*>("label_LogBt");
    // A press alone sends nothing; it only switches the control's style sheet to the pressed
    // image.
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 0);
    QVERIFY(button->styleSheet().contains("buttonPress.png"));
    // The release is what triggers the sign-in.
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(dlg.IsLogSuc());
    QVERIFY(!dlg.isVisible());

    // A second dialog is needed, since the first one has been accepted and hidden.
    CRZLogInDlg second(nullptr);
    second.show();
    userField(second)->SetEditText(service->account());
    passField(second)->SetEditText(service->password());
    auto* again = second.findChild<QLogWindowContrlLabel*>("label_LogBt");
    // A right-button press shows no pressed image, but its release still signs in.
    QTest::mousePress(again, Qt::RightButton);
    QVERIFY(!again->styleSheet().contains("buttonPress.png"));
    QTest::mouseRelease(again, Qt::RightButton);
    QVERIFY(second.IsLogSuc());
}

void TestLogin::closeControlRejects()
{
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    auto* close = dlg.findChild<QLogWindowContrlLabel*>("Label_Close");
    // The close control ignores a right press and acts on the left press itself, without waiting
    // for a release. It rejects the dialog.
    QTest::mousePress(close, Qt::RightButton);
    QVERIFY(dlg.isVisible());
    QTest::mousePress(close, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.IsLogSuc());
}

void TestLogin::userNamePrefixRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("first letter replaced") << "Xester@rezmo.test" << true;
    // "tester@rez" is a prefix, so it counts as deleting letters and the password stays.
    QTest::newRow("last letters deleted") << "tester@rez" << false;
    // The empty string is a prefix of any name, so emptying the field keeps the password.
    QTest::newRow("emptied") << "" << false;
    // The comparison is case-sensitive: "Tester" is not a prefix of "tester…", so the password is
    // cleared.
    QTest::newRow("case differs") << "Tester" << true;
    // Longer than the remembered name, so not a prefix of it: the password is cleared.
    QTest::newRow("longer than remembered") << "tester@rezmo.test2" << true;
}

void TestLogin::userNamePrefixRule()
{
    QFETCH(QString, typed);
    QFETCH(bool, cleared);
    QString name = "tester@rezmo.test", pass = "remembered";
    // Sets the name the dialog compares each edit against.
    RZAppStausInfoMgr::InitInstance()->SetUserInfo(name, pass);
    CRZLogInDlg dlg(nullptr);
    // Recreates the prefilled state by hand: name, password and tick.
    userField(dlg)->SetEditText(name);
    passField(dlg)->SetEditText(pass);
    rememberBox(dlg)->SetCheck(true);
    userField(dlg)->SetEditText(typed);
    // Clearing the password and removing the tick happen together, so the two checks are always
    // opposite.
    QCOMPARE(passField(dlg)->GetText().isEmpty(), cleared);
    QCOMPARE(rememberBox(dlg)->IsCheck(), !cleared);
}

// A remembered name as long as the field allows: what is clipped off never counts as typed.
void TestLogin::nameAtTheLimit_data()
{
    QTest::addColumn<int>("kept");       // characters of the remembered name left in the field
    QTest::addColumn<int>("cursor");     // where the input goes; -1: the end
    QTest::addColumn<QString>("input");  // typed key by key, or pasted at once
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");  // the field afterwards; "=": the remembered name
    QTest::addColumn<bool>("cleared");
    const QString name = kLongName;
    // Full at 50 characters: the typed x is dropped by the field, the text stays the remembered
    // name, and nothing is cleared.
    QTest::newRow("typing at the end of the full field") << 50 << -1 << "x" << false << "=" << false;
    QTest::newRow("typing inside the full field") << 50 << 10 << "xy" << false << "=" << false;
    QTest::newRow("pasting at the end of the full field") << 50 << -1 << "pasted.text" << true << "=" << false;
    // 44 characters kept leaves room for 6, so only "sts.cn" is inserted. That is the name's last
    // 6 characters, so the field holds the full name again.
    QTest::newRow("pasting beyond the limit: a prefix still") << 44 << -1 << "sts.cn.more" << true << "=" << false;
    // The 6 characters that fit are "other.", giving name.left(44) + "other.". That is not a
    // prefix, so the password is cleared.
    QTest::newRow("pasting beyond the limit: another name") << 44 << -1 << "other.example.com" << true
                                                             << name.left(44) + "other." << true;
    // 49 characters kept plus the final "n" gives exactly the remembered name.
    QTest::newRow("typing the last letter") << 49 << -1 << "n" << false << "=" << false;
    // An X at position 0 makes 50 characters, X plus the first 49 of the name. That is not a
    // prefix, so the password is cleared.
    QTest::newRow("first letter replaced") << 49 << 0 << "X" << false << "X" + name.left(49) << true;
}

void TestLogin::nameAtTheLimit()
{
    QFETCH(int, kept);
    QFETCH(int, cursor);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    QFETCH(bool, cleared);
    QString name = kLongName, pass = "remembered";
    // The rows' counts rely on the name being exactly 50 characters long.
    QCOMPARE(name.size(), 50);
    RZAppStausInfoMgr::InitInstance()->SetUserInfo(name, pass);
    CRZLogInDlg dlg(nullptr);
    QLineEdit* field = userField(dlg)->Field();
    userField(dlg)->SetEditText(name.left(kept));
    passField(dlg)->SetEditText(pass);
    rememberBox(dlg)->SetCheck(true);
    // A cursor of -1 stands for the end of what was kept.
    field->setCursorPosition(cursor < 0 ? kept : cursor);
    if (paste)
        field->insert(input);  // what a paste does with the clipboard's text
    else
        QTest::keyClicks(field, input);
    // "=" in the shown column stands for the whole remembered name.
    QCOMPARE(field->text(), shown == "=" ? name : shown);
    QCOMPARE(passField(dlg)->GetText().isEmpty(), cleared);
    QCOMPARE(rememberBox(dlg)->IsCheck(), !cleared);
}

void TestLogin::storeCallsOfASignIn_data()
{
    QTest::addColumn<bool>("rememberedBefore");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<int>("calls");
    // Each call may wait on a locked keyring: none when there is nothing to forget.
    QTest::newRow("nothing stored, not remembered") << false << false << 0;
    // A stored password that is now unticked needs exactly one removal call.
    QTest::newRow("stored, not remembered: one removal") << true << false << 1;
    // The password is already stored and ticked again, so no store call is made.
    QTest::newRow("stored, remembered again: nothing changes") << true << true << 0;
}

void TestLogin::storeCallsOfASignIn()
{
    QFETCH(bool, rememberedBefore);
    QFETCH(bool, remember);
    QFETCH(int, calls);
    if (rememberedBefore)
        rememberAccount();
    CRZLogInDlg dlg(nullptr);
    QTRY_VERIFY(!RZAppStausInfoMgr::InitInstance()->SecretsPending());  // the prefill's read
    // The baseline is taken after the prefill's read, so only the sign-in's own calls are counted.
    const int before = store->Calls();
    signIn(dlg, remember);
    QVERIFY(storeIdle());
    QCOMPARE(store->Calls() - before, calls);
    // The store holds the password exactly when the last sign-in was ticked.
    QCOMPARE(store->Contains("PassWord"), remember);
}

namespace {
// Returns the first visible top-level widget named NotRememberedNotice as a message dialog, or
// null if there is none. qobject_cast also gives null if the widget is of another type.
RZFileContolMessageDlg* shownNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "NotRememberedNotice" && w->isVisible())
            return qobject_cast<RZFileContolMessageDlg*>(w);
    return nullptr;
}
}  // namespace

// The dialog is accepted at once; the store answers later, and its answer decides the notice
// and what the next login dialog (an account switch builds one again) offers.
void TestLogin::rememberAfterSignIn_data()
{
    QTest::addColumn<bool>("rememberedBefore");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("answer");  // "ok", "fails", "held", "held, then fails"
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("notice");  // "": none
    QTest::addColumn<bool>("tickedNext");
    // The notice expected when writing the password fails.
    const QString notKept = "密码未能保存,下次登录请重新输入.";
    // The password may still be in the store, though the user chose to forget it.
    const QString notRemoved = "密码未能从密钥环删除.";
    QTest::newRow("remember, kept") << false << true << "ok" << 1 << "" << true;
    QTest::newRow("remember, store fails") << false << true << "fails" << 1 << notKept << false;
    // "held" keeps the write unanswered until the next dialog exists. Its later success still
    // brings back the tick and the password there.
    QTest::newRow("remember, kept after the next dialog opened") << false << true << "held" << 1 << "" << true;
    QTest::newRow("remember, fails after the next dialog opened")
        << false << true << "held, then fails" << 1 << notKept << false;
    // Nothing is stored and nothing is ticked, so no store call is made.
    QTest::newRow("forget, nothing stored") << false << false << "ok" << 0 << "" << false;
    QTest::newRow("forget, stored before") << true << false << "ok" << 1 << "" << false;
    QTest::newRow("forget, removal fails") << true << false << "fails" << 1 << notRemoved << false;
    QTest::newRow("forget, removal held") << true << false << "held" << 1 << "" << false;
    QTest::newRow("forget, removal fails after the next dialog opened")
        << true << false << "held, then fails" << 1 << notRemoved << false;
}

void TestLogin::rememberAfterSignIn()
{
    QFETCH(bool, rememberedBefore);
    QFETCH(bool, remember);
    QFETCH(QString, answer);
    QFETCH(int, calls);
    QFETCH(QString, notice);
    QFETCH(bool, tickedNext);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    if (rememberedBefore)
        rememberAccount();
    {
        CRZLogInDlg dlg(nullptr);
        dlg.show();
        // Waits for the prefill's read so it is neither held nor counted below.
        QTRY_VERIFY(!settings->SecretsPending());
        // Reachability and holding are set before the click, so they apply to the sign-in's own
        // store call.
        store->SetReachable(answer != "fails");
        if (answer.startsWith("held"))
            store->HoldAnswers();
        const int before = store->Calls();
        userField(dlg)->SetEditText(service->account());
        passField(dlg)->SetEditText(service->password());
        rememberBox(dlg)->SetCheck(remember);
        QTest::mouseClick(dlg.findChild<QLogWindowContrlLabel*>("label_LogBt"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        // All of the sign-in's store calls are still unanswered here, while the dialog is already
        // accepted and hidden.
        QCOMPARE(store->Calls() - before, calls);
        QCOMPARE(store->Unanswered(), calls);  // accepted before the store answered
        // No notice can show yet, because no answer has come back.
        QVERIFY(!shownNotice());
    }
    // Writes the machine code, as rememberAccount does, so the next dialog's prefill accepts the
    // account file.
    settings->StoreMacAddr();
    CRZLogInDlg next(nullptr);
    // The name appears at once and depends only on the tick, not on the store's answer.
    QCOMPARE(userField(next)->GetText(), remember ? service->account() : QString());
    // Makes the held call fail only now, after the next dialog has been built.
    if (answer == "held, then fails")
        store->SetReachable(false);
    store->ReleaseAnswers();
    QVERIFY(storeIdle());
    QTRY_VERIFY(!settings->SecretsPending());
    // The tick and the password in the next dialog follow the store's answer: both are set only
    // after a successful write.
    QCOMPARE(rememberBox(next)->IsCheck(), tickedNext);
    QCOMPARE(passField(next)->GetText(), tickedNext ? service->password() : QString());
    if (!notice.isEmpty()) {
        QTRY_VERIFY(shownNotice());
        RZFileContolMessageDlg* box = shownNotice();
        QCOMPARE(box->findChild<QLabel*>("label_Message")->text(), notice);
        // The notice does not block: it is not modal, and no modal widget is active.
        QVERIFY(!box->isModal() && !QApplication::activeModalWidget());
        // Counts hidden notices as well, so a leftover one would also be caught.
        auto notices = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += w->objectName() == "NotRememberedNotice";
            return n;
        };
        QCOMPARE(notices(), 1);
        // Accepting removes the notice, but not at once, hence QTRY_COMPARE.
        box->accept();
        QTRY_COMPARE(notices(), 0);  // gone once read
    } else {
        QVERIFY(!shownNotice());
    }
    store->SetReachable(true);
}

// The name shows at once; the password and the tick come with the store's answer, unless the
// user has typed a password or another name meanwhile.
void TestLogin::prefillWaitsForTheStore_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("password");  // "*": the remembered one
    QTest::addColumn<bool>("ticked");
    // Nothing interferes, so the remembered password and the tick arrive.
    QTest::newRow("nothing") << "nothing" << "*" << true;
    // A password the user typed is not overwritten by the late read, and the tick stays off.
    QTest::newRow("password typed") << "type password" << "typed" << false;
    // Once the name has changed, the remembered password no longer belongs to it and is not filled
    // in.
    QTest::newRow("name changed") << "change name" << "" << false;
    // A failed read leaves both the password and the tick empty.
    QTest::newRow("store fails") << "store fails" << "" << false;
}

void TestLogin::prefillWaitsForTheStore()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, password);
    QFETCH(bool, ticked);
    rememberAccount();
    // Holds answers before the dialog is built, so the prefill's read stays pending.
    store->HoldAnswers();
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    QCOMPARE(userField(dlg)->GetText(), service->account());
    QCOMPARE(passField(dlg)->GetText(), QString());
    QVERIFY(!rememberBox(dlg)->IsCheck());
    // The read is still out, which is why the password and the tick are absent above.
    QVERIFY(store->Unanswered() > 0);
    if (meanwhile == "type password")
        QTest::keyClicks(passField(dlg)->Field(), "typed");
    else if (meanwhile == "change name")
        QTest::keyClicks(userField(dlg)->Field(), "x");
    else if (meanwhile == "store fails")
        store->SetReachable(false);
    store->ReleaseAnswers();
    QVERIFY(storeIdle());
    QCOMPARE(passField(dlg)->GetText(), password == "*" ? service->password() : password);
    QCOMPARE(rememberBox(dlg)->IsCheck(), ticked);
    store->SetReachable(true);
}

// A press while the remembered password is still being read waits for it (the dialog stays
// open and usable) and then signs in once with it; a password the user typed needs no wait.
void TestLogin::logInWaitsForTheStore_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("tokensBeforeAnswer");
    QTest::addColumn<bool>("signedIn");
    // The press waits for the remembered password and signs in once it arrives.
    QTest::newRow("nothing") << "nothing" << 0 << true;
    // Closing while the dialog waits means the answer leads to no sign-in.
    QTest::newRow("closed before the answer") << "close" << 0 << false;
    // A typed password signs in at the press, so one token request happens before any answer.
    QTest::newRow("password typed") << "type password" << 1 << true;
}

void TestLogin::logInWaitsForTheStore()
{
    QFETCH(QString, meanwhile);
    QFETCH(int, tokensBeforeAnswer);
    QFETCH(bool, signedIn);
    rememberAccount();
    (*service)->clearLog();
    if (meanwhile == "type password")
        store->Put("PassWord", "older-pw");  // the late read must not undo what the login set
    store->HoldAnswers();
    CRZLogInDlg dlg(nullptr);
    dlg.show();
    if (meanwhile == "type password")
        QTest::keyClicks(passField(dlg)->Field(), service->password());
    auto* button = dlg.findChild<QLogWindowContrlLabel*>("label_LogBt");
    QTest::mouseClick(button, Qt::LeftButton);
    // While waiting, a Return and a direct LogIn call are pressed on top of the click; none of
    // them may send a request.
    if (!tokensBeforeAnswer) {
        QTest::keyClick(passField(dlg)->Field(), Qt::Key_Return);
        // LogIn returns kWaitingForStore and leaves the dialog open with an empty error line.
        QCOMPARE(dlg.LogIn(), CRZLogInDlg::kWaitingForStore);
        QVERIFY(dlg.isVisible());
        QCOMPARE(errorText(dlg), QString());
    }
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), tokensBeforeAnswer);
    if (meanwhile == "close")
        QTest::mousePress(dlg.findChild<QLogWindowContrlLabel*>("Label_Close"), Qt::LeftButton);
    store->ReleaseAnswers();
    QVERIFY(storeIdle());
    QTRY_VERIFY(!RZAppStausInfoMgr::InitInstance()->SecretsPending());
    // Once, however often it was pressed.
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), signedIn ? 1 : 0);
    QCOMPARE(dlg.IsLogSuc(), signedIn);
    QCOMPARE(dlg.result(), int(signedIn ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QString name, password;
    RZAppStausInfoMgr::InitInstance()->GetUserInfo(name, password);
    // The login's own password is kept; the late answer did not replace it with "older-pw".
    if (signedIn)
        QCOMPARE(password, service->password());
}

void TestLogin::labelsAreNotClipped()
{
    CRZLogInDlg dlg(nullptr);
    for (const char* name : {"label_3", "label_4"}) {
        auto* label = dlg.findChild<QLabel*>(name);
        QVERIFY(label);
        // The label's text must fit its width in the label's own font metrics. The check fails
        // with the label's name.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
    }
}

// Last: the process ends while the password write is still out (the sanitizer build checks
// that nothing is used after it has gone or left behind).
void TestLogin::exitWithAWriteOut()
{
    // The remember write is held, so it is still out when the test ends.
    store->HoldAnswers();
    {
        CRZLogInDlg dlg(nullptr);
        signIn(dlg, true);
    }
    // One write is pending, and it stays pending even after events have been processed.
    QCOMPARE(store->Unanswered(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(store->Unanswered(), 1);
}

RZ_TEST_MAIN(TestLogin)
#include "test_login.moc"
