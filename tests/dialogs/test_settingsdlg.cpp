// The settings dialog against the settings store and a real proxy: what OK, Apply and Cancel
// keep in memory, the account file and the credential store; the checks before anything is
// kept; the proxy test through tinyproxy, a closed port and a proxy that never answers.
#include "QComboxLabel.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZLocalPicker.h"
#include "RZServiceConfig.h"
#include "RZSetDlgContrlLabel.h"
#include "RZUserSetDlg.h"
#include "Contrast.h"
#include "SettingsWait.h"
#include "SignedIn.h"
#include "TestService.h"
#include "TinyProxy.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusFrame>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>

namespace {
// AutoAccount.Ini is where the proxy keys, UserName and UserId are read and written in these
// tests.
QString accountFile() { return GetAppStorePath() + "/AutoAccount.Ini"; }
// AppStatus.ini is where the tests read DefaultPath and ShowFloatWidget after an OK.
QString statusFile() { return GetAppStorePath() + "/AppStatus.ini"; }

// Looks a control up by object name and aborts the whole run with qFatal when it is missing, so a
// renamed control stops the tests at once rather than dereferencing null.
template <class T>
T* child(RZUserSetDlg& dlg, const char* name)
{
    T* found = dlg.findChild<T*>(name);
    if (!found)
        qFatal("no %s in the settings dialog", name);
    return found;
}

void chooseProxyType(RZUserSetDlg& dlg, const QString& text)
{
    // List() is the QComboBox behind the picker; choosing works on it by entry text.
    QComboBox* list = child<QComboxLabel>(dlg, "label_ProxyType")->List();
    list->setCurrentIndex(list->findText(text));
    // setCurrentIndex alone does not emit textActivated, which Qt emits only for a user's choice,
    // so the signal is sent by hand to make the dialog enable or disable the proxy fields. A text
    // that is not in the list gives findText -1, and the list loses its selection.
    emit list->textActivated(text);
}

// How an answer box of the proxy test reads: its message, and, when it shows a title line, the
// line's text and whether it stands out from the strip under it; and which picture the box
// shows beside its text (and as its window icon).
QString DescribeAnswerBox(QDialog* box)
{
    const auto* message = box->findChild<QLabel*>("label_Message");
    // A box without label_Message reads as "no message", so the mismatch shows in the compared
    // string.
    QStringList said{message ? message->text() : QString("no message")};
    if (const auto* line = box->findChild<QLabel*>("label_Title"); line && line->isVisible()) {
        // Off the text's glyphs, at the line's right end: the strip the text stands on.
        const QImage shot = box->grab().toImage();
        const QRect at = line->geometry();
        // The pixel sampled is 2 px inside the line's right edge, at its vertical centre. Past the
        // text's glyphs there, it shows the colour the text stands on.
        const QColor strip = shot.pixelColor(at.right() - 2, at.center().y());
        const QColor ink = line->palette().color(line->foregroundRole());
        // The line counts as seen only when its geometry lies inside the rectangle (3,3,308,28) of
        // the box and its ink contrasts with the strip at 3 or more. Otherwise " unseen" is
        // appended, and the rows of proxyTest_data, which never contain it, fail.
        const bool onThePanelsStrip = QRect(3, 3, 308, 28).contains(at);
        said << QString("title line \"%1\"%2").arg(line->text(),
                                                  onThePanelsStrip && rztest::Contrast(ink, strip) >= 3 ? "" : " unseen");
    }
    const QImage sign = box->findChild<QLabel*>("label_Icon")->pixmap().toImage();
    const QImage logo = QImage(":/RezmoDesk/image/RezmoLogo.png").convertToFormat(sign.format());
    const QImage notice = QImage(":/RezmoDesk/image/MessageDlg/Oh.png").convertToFormat(sign.format());
    said << (sign == logo ? "logo" : sign == notice ? "notice sign" : "another sign");
    // A box that shows the logo must also carry a window icon; an empty one is reported in the
    // description.
    if (sign == logo && box->windowIcon().isNull())
        said << "no window icon";
    // The parts are joined with ", ". A good proxy test gives the message, then title line "连接测试",
    // then logo, which is exactly the "proxy up" row of proxyTest_data.
    return said.join(", ");
}

// This is the proxy that init puts in memory and stores before every test. Rows compare against it
// to tell a press that kept nothing from one that kept the fields. Type 1 is the value an HTTP
// proxy is kept with (see roundTrip).
ProxyInfo previousProxy()
{
    ProxyInfo p;
    p.addr = "10.1.1.1";
    p.port = "8080";
    p.userName = "old-user";
    p.password = "old-secret";
    p.type = 1;
    return p;
}
}  // namespace

class TestSettingsDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void storeAnswers_data();
    void storeAnswers();
    void openedWhileThePasswordIsRead();
    void savedWithoutAKeyring_data();
    void savedWithoutAKeyring();
    void proxyWithoutPasswordAcrossStarts();
    void openingKeepsTheSignedInAccount();
    void defaultFolderAndBadge_data();
    void defaultFolderAndBadge();
    void badgeOfTheRememberedAccount_data();
    void badgeOfTheRememberedAccount();
    void disabledControlsDoNothing();
    void fieldButtonLooksNormalAfterItsBox_data();
    void fieldButtonLooksNormalAfterItsBox();
    void pressAnywhereOnThePickerOpensIt_data();
    void pressAnywhereOnThePickerOpensIt();
    void pickerByKeys_data();
    void pickerByKeys();
    void tabShowsTheFocus();
    void keysWorkTheControls_data();
    void keysWorkTheControls();
    void spaceOnTheTestButton();
    void proxyTest_data();
    void proxyTest();
    void proxyAnswersInTheClientsBox_data();
    void proxyAnswersInTheClientsBox();
    void proxyFieldsLookDisabled();

private:
    TestService service;
    // A non-owning pointer to the memory store that init hands to the settings manager. It is
    // replaced in every init, so it always points at the current row's store.
    RZCredentialStoreMemory* store = nullptr;
};

void TestSettingsDlg::initTestCase()
{
    QVERIFY2(service.isValid(), qPrintable(service.error()));
}

void TestSettingsDlg::init()
{
    // Each row uses the shared service as the signed-in one, without a new sign-in.
    SignedIn::useService(service);
    auto memory = std::make_unique<RZCredentialStoreMemory>();
    store = memory.get();
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    // The store is swapped before anything is written, so StoreProxyInfo below puts the proxy
    // password into this row's fresh store.
    settings->SetCredentialStore(std::move(memory));
    // Files left by an earlier row are removed, so every row starts from the account file that
    // StoreProxyInfo writes.
    QDir(GetAppStorePath()).removeRecursively();
    GetAppStorePath();
    // Signed in without "记住密码": the account lives in memory only.
    QString user = "signed-in@rezmo.test", pass = "login-secret";
    // The user is set only in memory. roundTrip then checks that the file and store still have no
    // UserName or PassWord after a proxy is kept.
    settings->SetUserInfo(user, pass);
    settings->SetProxyInfo(previousProxy());
    // Waits for the file write and the store's answer, so the file and store both hold
    // previousProxy before the dialog opens.
    QVERIFY(rztest::StoreAndWait(&RZAppStausInfoMgr::StoreProxyInfo));
    settings->SetDefaultPath(QString());
    // An empty default folder and the badge on are the starting state that the folder, badge and
    // key tests compare against.
    settings->SetShowFloatPane(true);
}

void TestSettingsDlg::cleanup()
{
    // Removing the folder after each row means no row reads the files another row wrote.
    QDir(GetAppStorePath()).removeRecursively();
}

void TestSettingsDlg::roundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("addr");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("error");  // "" when the setting is taken
    const QString http = "http代理", none = "不使用代理";
    QTest::newRow("http valid, OK") << http << "proxy.lan" << "3128" << "确定" << "";
    QTest::newRow("http valid, Apply") << http << "192.168.1.9" << "65535" << "应用" << "";
    QTest::newRow("http valid, Cancel") << http << "proxy.lan" << "3128" << "取消" << "";
    QTest::newRow("http lowest port") << http << "proxy.lan" << "1" << "确定" << "";
    QTest::newRow("http empty address") << http << "" << "3128" << "确定" << "代理地址不能为空";
    // An empty port gets the same message as an empty address. A port outside 1 to 65535, a
    // non-number, or one with a blank gets the range message. An address with "@", "/" or a blank
    // gets the format message.
    QTest::newRow("http empty port") << http << "proxy.lan" << "" << "应用" << "代理地址不能为空";
    QTest::newRow("http port 0") << http << "proxy.lan" << "0" << "确定" << "代理端口应为1-65535";
    QTest::newRow("http port 65536") << http << "proxy.lan" << "65536" << "应用" << "代理端口应为1-65535";
    QTest::newRow("http port not a number") << http << "proxy.lan" << "80x" << "确定" << "代理端口应为1-65535";
    QTest::newRow("http port with blank") << http << "proxy.lan" << " 80" << "确定" << "代理端口应为1-65535";
    QTest::newRow("http host with credentials") << http << "me:pw@proxy.lan" << "3128" << "确定" << "代理地址格式错误";
    QTest::newRow("http host with path") << http << "proxy.lan/x" << "3128" << "应用" << "代理地址格式错误";
    QTest::newRow("http host with blank") << http << "proxy lan" << "3128" << "确定" << "代理地址格式错误";
    QTest::newRow("none, OK") << none << "" << "" << "确定" << "";
    QTest::newRow("none, Apply") << none << "" << "" << "应用" << "";
    QTest::newRow("none, Cancel") << none << "" << "" << "取消" << "";
}

void TestSettingsDlg::roundTrip()
{
    QFETCH(QString, type);
    QFETCH(QString, addr);
    QFETCH(QString, port);
    QFETCH(QString, button);
    QFETCH(QString, error);
    const bool http = type == "http代理";
    const bool cancel = button == "取消";
    // Taken means kept. For example, "http port 0" has an error, so memory and the file must still
    // hold previousProxy; "http valid, Cancel" has none but is cancelled, so the same holds.
    const bool taken = error.isEmpty() && !cancel;

    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QCOMPARE(child<QComboxLabel>(dlg, "label_ProxyType")->GetText(), QString("http代理"));
    // The dialog starts from memory, which init filled with the HTTP proxy at 10.1.1.1.
    QCOMPARE(child<QEditLabel>(dlg, "label_Addr")->GetText(), previousProxy().addr);
    chooseProxyType(dlg, type);
    // The address field is enabled only for the HTTP entry.
    QCOMPARE(child<QEditLabel>(dlg, "label_Addr")->isEnabled(), http);
    if (http) {
        child<QEditLabel>(dlg, "label_Addr")->SetEditText(addr);
        child<QEditLabel>(dlg, "label_Port")->SetEditText(port);
        child<QEditLabel>(dlg, "label_UserName")->SetEditText("new-user");
        child<QPassWordLabel>(dlg, "label_PassWord")->SetEditText("new-secret");
    } else {
        // Choosing no proxy empties the port and password fields at once, not only on OK.
        QCOMPARE(child<QEditLabel>(dlg, "label_Port")->GetText(), QString());
        QCOMPARE(child<QPassWordLabel>(dlg, "label_PassWord")->GetText(), QString());
    }
    const int callsBefore = store->Calls();
    const char* name = button == "确定" ? "label_OK" : button == "应用" ? "label_Apply" : "label_Cancel";
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, name), Qt::LeftButton);
    // Waits until the store has answered every request, so the file and store checks below see the
    // finished write.
    QTRY_COMPARE(store->Unanswered(), 0);

    QCOMPARE(child<QLabel>(dlg, "label_Erro")->text(), error);
    // The dialog stays open after Apply, and after any press that shows an error, whether OK or
    // Apply.
    QCOMPARE(dlg.isVisible(), button == "应用" || !error.isEmpty());
    if (!dlg.isVisible())
        QCOMPARE(dlg.result(), int(cancel ? QDialog::Rejected : QDialog::Accepted));

    ProxyInfo expected = previousProxy();
    if (taken) {
        // Choosing no proxy keeps type 0 with the address, port, user and password all empty.
        expected.type = http ? 1 : 0;
        expected.addr = http ? addr : QString();
        expected.port = http ? port : QString();
        expected.userName = http ? "new-user" : QString();
        expected.password = http ? "new-secret" : QString();
    }
    ProxyInfo memory;
    RZAppStausInfoMgr::InitInstance()->GetProxyInfo(memory);
    QCOMPARE(memory.type, expected.type);
    QCOMPARE(memory.addr, expected.addr);
    QCOMPARE(memory.port, expected.port);
    QCOMPARE(memory.password, expected.password);

    QSettings file(accountFile(), QSettings::IniFormat);
    QCOMPARE(file.value("ProxyType").toInt(), expected.type);
    QCOMPARE(file.value("ProxyAddr").toString(), expected.addr);
    QCOMPARE(file.value("ProxyPort").toString(), expected.port);
    QCOMPARE(file.value("ProxyUserName").toString(), expected.userName);
    // The password never goes into the INI file. It is kept only in the store, under
    // "ProxyPassWord", and is absent there when the expected password is empty, as in "none, OK".
    QVERIFY(!file.contains("ProxyPassWord"));
    QCOMPARE(store->Contains("ProxyPassWord"), !expected.password.isEmpty());
    QCOMPARE(store->Secret("ProxyPassWord"), expected.password);
    // Only the proxy is written: the login of a user who chose not to be remembered stays unwritten.
    QVERIFY(!file.contains("UserName"));
    QVERIFY(!store->Contains("PassWord"));
    if (!taken)
        QCOMPARE(store->Calls(), callsBefore);
    // AppStatus.ini is written only when a setting is taken, because init removed the folder. A
    // rejected or cancelled press leaves it missing.
    QCOMPARE(QFile::exists(statusFile()), taken);
}

// OK and Apply write the INI keys at once and the proxy password through the store; the dialog
// stays usable while the store has not answered, and only a kept setting counts as saved.
void TestSettingsDlg::storeAnswers_data()
{
    // In "held" rows, the store keeps every answer back until ReleaseAnswers. In "file fails"
    // rows, the account file cannot be written.
    QTest::addColumn<QString>("answer");  // "ok", "fails", "file fails", "held", "held, then fails"
    QTest::addColumn<QString>("button");  // pressed after OK or Apply while held: "取消"
    QTest::addColumn<bool>("ok");         // OK, else Apply
    // An empty password asks the store to remove the kept one, hence the "removed" and "removal
    // fails" rows.
    QTest::addColumn<QString>("password");  // typed into the field: a new one, or none
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("notice");  // told above the dialog before it closes; "": none
    QTest::addColumn<bool>("open");
    const QString secret = "changed-secret";
    // The INI files are written: the dialog closes, and only the password's fate is told.
    const QString notKept = "代理密码未能保存,下次请重新输入.";
    const QString notRemoved = "代理密码未能从密钥环删除.";
    QTest::newRow("kept, OK") << "ok" << "" << true << secret << "" << "" << false;
    QTest::newRow("kept, Apply") << "ok" << "" << false << secret << "" << "" << true;
    QTest::newRow("store fails, OK") << "fails" << "" << true << secret << "" << notKept << false;
    QTest::newRow("store fails, Apply") << "fails" << "" << false << secret << "" << notKept << true;
    QTest::newRow("removed, OK") << "ok" << "" << true << "" << "" << "" << false;
    QTest::newRow("removal fails, OK") << "fails" << "" << true << "" << "" << notRemoved << false;
    QTest::newRow("removal fails, Apply") << "fails" << "" << false << "" << "" << notRemoved << true;
    // Only a failed file write shows an error and keeps the dialog open after OK; a failed store
    // is told in a notice, and the dialog still closes.
    QTest::newRow("file fails, OK") << "file fails" << "" << true << secret << "设置未能保存" << "" << true;
    QTest::newRow("held, OK") << "held" << "" << true << secret << "" << "" << false;
    QTest::newRow("held, Apply") << "held" << "" << false << secret << "" << "" << true;
    QTest::newRow("held, then fails, OK") << "held, then fails" << "" << true << secret << "" << notKept << false;
    // Cancel is pressed while the held write is out, and the dialog is destroyed before the store
    // answers.
    QTest::newRow("held, OK, then Cancel") << "held" << "取消" << true << secret << "" << "" << false;
}

void TestSettingsDlg::storeAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, button);
    QFETCH(bool, ok);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, notice);
    QFETCH(bool, open);
    auto dlg = std::make_unique<RZUserSetDlg>(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg->LoadAllSet();
    dlg->show();
    // Setting a known text shows whether the press rewrote the error label, which the held rows
    // expect it not to.
    child<QLabel>(*dlg, "label_Erro")->setText("earlier text");
    child<QEditLabel>(*dlg, "label_Addr")->SetEditText("proxy.lan");
    child<QPassWordLabel>(*dlg, "label_PassWord")->SetEditText(password);
    store->SetReachable(answer != "fails");
    if (answer.startsWith("held"))
        store->HoldAnswers();
    if (answer == "file fails") {
        QFile::remove(accountFile());
        // A folder at the file's path leaves QSettings unable to write the file, which the dialog
        // must report as "设置未能保存".
        QVERIFY(QDir().mkpath(accountFile()));  // a folder where the file should be
    }
    auto* okButton = child<RZSetDlgContrlLabel>(*dlg, "label_OK");
    auto* applyButton = child<RZSetDlgContrlLabel>(*dlg, "label_Apply");
    const int callsBefore = store->Calls();
    QTest::mouseClick(ok ? okButton : applyButton, Qt::LeftButton);

    if (answer.startsWith("held")) {
        // Not shown as saved, not closed, and no second write while the first is out.
        QVERIFY(dlg->isVisible());
        QCOMPARE(child<QLabel>(*dlg, "label_Erro")->text(), QString("earlier text"));
        // While the write is out, OK and Apply are disabled. The second click on OK must not start
        // another write, so the call count rises by exactly one.
        QVERIFY(!okButton->IsEnabel() && !applyButton->IsEnabel());
        QTest::mouseClick(okButton, Qt::LeftButton);
        QCOMPARE(store->Calls(), callsBefore + 1);
        // Cancel stays usable while the write is out.
        QVERIFY(child<RZSetDlgContrlLabel>(*dlg, "label_Cancel")->isEnabled());
        if (!button.isEmpty()) {
            QTest::mouseClick(child<RZSetDlgContrlLabel>(*dlg, "label_Cancel"), Qt::LeftButton);
            QVERIFY(!dlg->isVisible());
            QCOMPARE(dlg->result(), int(QDialog::Rejected));
            // The dialog is destroyed while its write is out. Releasing the answers afterwards
            // checks that the store's answer still lands, with no dialog left to take it.
            dlg.reset();  // the dialog goes while its write is out
        }
        if (answer == "held, then fails")
            store->SetReachable(false);
        store->ReleaseAnswers();
    }
    QTRY_COMPARE(store->Unanswered(), 0);
    // The store is made reachable again so later reads do not fail.
    store->SetReachable(true);

    // The INI keys were written whatever the store said; the password only where it was kept.
    QSettings file(accountFile(), QSettings::IniFormat);
    if (answer != "file fails")
        QCOMPARE(file.value("ProxyAddr").toString(), QString("proxy.lan"));
    // The store keeps previousProxy's password when its write failed, and otherwise holds what was
    // typed: "changed-secret", or nothing in the removal rows.
    QCOMPARE(store->Secret("ProxyPassWord"),
             answer == "fails" || answer == "held, then fails" ? previousProxy().password : password);
    // After the Cancel row there is no dialog left to inspect; only the store's state was checked.
    if (!dlg)
        return;
    QCOMPARE(child<QLabel>(*dlg, "label_Erro")->text(), error);
    auto* box = dlg->findChild<QDialog*>("PasswordNotice");
    // The notice is a child dialog named PasswordNotice, visible only in rows that expect a
    // notice.
    QCOMPARE(box && box->isVisible(), !notice.isEmpty());
    if (box) {
        QCOMPARE(box->findChild<QLabel*>("label_Message")->text(), notice);
        QVERIFY(dlg->isVisible());  // read before the dialog goes
        // Return closes the notice; the wait below then needs it gone from the dialog's children,
        // not merely hidden.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!dlg->findChild<QDialog*>("PasswordNotice"));
    }
    QCOMPARE(dlg->isVisible(), open);
    if (!open)
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // The buttons are enabled again once the write has finished, whatever its outcome.
    QVERIFY(okButton->IsEnabel() && applyButton->IsEnabel());
}

// Opened from the login dialog before the store has given back the proxy password: nothing is
// shown or written until it has, so an OK cannot wipe the stored password.
void TestSettingsDlg::openedWhileThePasswordIsRead()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    // Holding the store's answers keeps the proxy password read by LoadUserInfo out, so the dialog
    // opens before the read comes back.
    store->HoldAnswers();
    QVERIFY(settings->LoadUserInfo());
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_LogIn, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    auto* okButton = child<RZSetDlgContrlLabel>(dlg, "label_OK");
    // Until the read returns, OK and Apply are disabled, and a click on OK leaves the dialog open
    // without writing.
    QVERIFY(!okButton->IsEnabel() && !child<RZSetDlgContrlLabel>(dlg, "label_Apply")->IsEnabel());
    QTest::mouseClick(okButton, Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    store->ReleaseAnswers();
    QTRY_VERIFY(okButton->IsEnabel());
    // After the release, the field shows the stored password, so the OK below writes it back
    // unchanged rather than emptying it.
    QCOMPARE(child<QPassWordLabel>(dlg, "label_PassWord")->GetText(), previousProxy().password);
    QTest::mouseClick(okButton, Qt::LeftButton);
    QTRY_VERIFY(!dlg.isVisible());
    // The stored password is still previousProxy's after OK.
    QCOMPARE(store->Secret("ProxyPassWord"), previousProxy().password);
}

// On a desktop without a keyring the store cannot be reached: settings are saved all the same.
// A proxy password the store could not give back is left where it is when the proxy is kept as
// shown; dropping the proxy tries to remove it, and says so when it may still be there.
void TestSettingsDlg::savedWithoutAKeyring_data()
{
    // The account file at start: "none", "signed in", "no proxy", "proxy" (from an earlier
    // installation: the store may hold its password), "proxy, no password" (saved knowing the
    // store holds none).
    QTest::addColumn<QString>("file");
    // The "proxy, no password" file carries ProxySecretStored false. This tells the dialog that
    // the store holds no proxy password, so nothing is asked of it.
    QTest::addColumn<bool>("dropProxy");  // choose "不使用代理" before OK
    QTest::addColumn<QString>("notice");
    const QString notRemoved = "代理密码未能从密钥环删除.";
    QTest::newRow("first start") << "none" << false << "";
    QTest::newRow("first start, signed in") << "signed in" << false << "";
    QTest::newRow("later start, no proxy remembered") << "no proxy" << false << "";
    QTest::newRow("proxy, kept as shown") << "proxy" << false << "";
    QTest::newRow("proxy, dropped") << "proxy" << true << notRemoved;
    QTest::newRow("proxy without password, kept") << "proxy, no password" << false << "";
    QTest::newRow("proxy without password, dropped") << "proxy, no password" << true << "";
}

void TestSettingsDlg::savedWithoutAKeyring()
{
    QFETCH(QString, file);
    QFETCH(bool, dropProxy);
    QFETCH(QString, notice);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QFile::remove(accountFile());
    // Both "proxy" rows start with the HTTP proxy chosen; the other rows start with no proxy.
    const bool proxy = file.startsWith("proxy");
    if (file != "none") {
        QSettings ini(accountFile(), QSettings::IniFormat);
        // AccountCode is written in every row except "none", as a sign-in would do. "signed in"
        // writes nothing else.
        ini.setValue("AccountCode", "written at the sign-in");
        if (file != "signed in") {
            ini.setValue("ProxyType", proxy ? 1 : 0);
            ini.setValue("ProxyAddr", proxy ? "10.1.1.1" : "");
            ini.setValue("ProxyPort", proxy ? "8080" : "");
        }
        if (file == "proxy, no password")
            ini.setValue("ProxySecretStored", false);
    }
    auto unreachable = std::make_unique<RZCredentialStoreMemory>();
    unreachable->SetReachable(false);
    // The unreachable store still holds a password from earlier, which it cannot give back. Only
    // dropping the proxy should try to remove it.
    unreachable->Put("ProxyPassWord", "kept-from-an-earlier-desktop");
    RZCredentialStoreMemory* keyring = unreachable.get();
    settings->SetCredentialStore(std::move(unreachable));
    ProxyInfo none;
    // Memory is emptied, so what the dialog shows comes from the file read below, or from nothing
    // on a first start.
    settings->SetProxyInfo(none);
    // A later start reads the file at the login; the first has none to read.
    if (file != "none" && file != "signed in")
        rztest::LoadAndWait();

    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QCOMPARE(child<QComboxLabel>(dlg, "label_ProxyType")->GetText(), QString(proxy ? "http代理" : "不使用代理"));
    auto* badge = child<RZCheckLabel>(dlg, "label_CheckShowFloatIcon");
    if (badge->IsCheck())
        QTest::mouseClick(badge, Qt::LeftButton);
    QVERIFY(!badge->IsCheck());
    if (dropProxy)
        chooseProxyType(dlg, "不使用代理");
    const int calls = keyring->Calls();
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_OK"), Qt::LeftButton);
    QTRY_COMPARE(keyring->Unanswered(), 0);
    // Asked only where a password may be there to remove.
    QCOMPARE(keyring->Calls() - calls, notice.isEmpty() ? 0 : 1);
    auto* box = dlg.findChild<QDialog*>("PasswordNotice");
    QCOMPARE(box != nullptr, !notice.isEmpty());
    if (box) {
        QCOMPARE(box->findChild<QLabel*>("label_Message")->text(), notice);
        // The notice is closed with its own label_OK before the dialog is expected to close.
        QTest::mouseClick(box->findChild<QLabel*>("label_OK"), Qt::LeftButton);
    }
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(child<QLabel>(dlg, "label_Erro")->text(), QString());
    QVERIFY(!settings->IsShowFloatPane());
    QSettings ini(accountFile(), QSettings::IniFormat);
    // The file keeps type 1 only when an HTTP proxy was shown and not dropped.
    QCOMPARE(ini.value("ProxyType").toInt(), proxy && !dropProxy ? 1 : 0);
}

// A proxy without a password, saved on a desktop without a keyring, and the starts after it:
// every OK closes the dialog, and nothing asks the missing store for anything.
void TestSettingsDlg::proxyWithoutPasswordAcrossStarts()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QFile::remove(accountFile());
    auto unreachable = std::make_unique<RZCredentialStoreMemory>();
    unreachable->SetReachable(false);
    RZCredentialStoreMemory* keyring = unreachable.get();
    settings->SetCredentialStore(std::move(unreachable));
    settings->SetProxyInfo(ProxyInfo());

    // Opens a fresh dialog, optionally chooses a type (filling address and port for HTTP), presses
    // OK, and waits for OK to be enabled again. That marks the save as finished. The dialog must
    // then be closed with no PasswordNotice; if it is not, its error text is the failure message.
    auto pressOk = [&](const QString& proxyType) {
        RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
        dlg.LoadAllSet();
        dlg.show();
        if (!proxyType.isEmpty())
            chooseProxyType(dlg, proxyType);
        if (proxyType == "http代理") {
            child<QEditLabel>(dlg, "label_Addr")->SetEditText("proxy.lan");
            child<QEditLabel>(dlg, "label_Port")->SetEditText("3128");
        }
        QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_OK"), Qt::LeftButton);
        QTRY_VERIFY(child<RZSetDlgContrlLabel>(dlg, "label_OK")->IsEnabel());
        QVERIFY2(!dlg.isVisible(), qPrintable(child<QLabel>(dlg, "label_Erro")->text()));
        QVERIFY(!dlg.findChild<QDialog*>("PasswordNotice"));
    };
    int calls = 0;
    // Acts as a new start. The old store's calls are added up before it is replaced, the new store
    // is also unreachable, memory is emptied, and the file is read again.
    auto nextStart = [&] {
        calls += keyring->Calls();
        auto again = std::make_unique<RZCredentialStoreMemory>();
        again->SetReachable(false);
        keyring = again.get();
        settings->SetCredentialStore(std::move(again));
        settings->SetProxyInfo(ProxyInfo());
        rztest::LoadAndWait();
    };

    pressOk("http代理");
    nextStart();
    // An empty type keeps what the dialog shows: the HTTP proxy read from the file on the first
    // restart.
    pressOk("");
    pressOk("不使用代理");
    nextStart();
    pressOk("");
    // The sum over all three stores must be 0, so no start and no OK asked the missing keyring
    // anything.
    QCOMPARE(calls + keyring->Calls(), 0);
}

void TestSettingsDlg::openingKeepsTheSignedInAccount()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    {
        // The file says otherwise; memory holds what the login and the last OK set.
        QSettings file(accountFile(), QSettings::IniFormat);
        // The file now differs from memory in both the proxy address and the user. The dialog must
        // show memory's values and leave memory's user alone.
        file.setValue("ProxyAddr", "from-file");
        file.setValue("UserName", "someone-else");
    }
    const int calls = store->Calls();
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    // Opening the dialog from the main window reads nothing from the store; the password shown
    // comes from memory.
    QCOMPARE(store->Calls(), calls);
    QCOMPARE(child<QEditLabel>(dlg, "label_Addr")->GetText(), previousProxy().addr);
    QCOMPARE(child<QPassWordLabel>(dlg, "label_PassWord")->GetText(), previousProxy().password);
    QString user, pass;
    settings->GetUserInfo(user, pass);
    QCOMPARE(user, QString("signed-in@rezmo.test"));
    QCOMPARE(pass, QString("login-secret"));

    // A stored HTTP proxy without an account file shows as no proxy.
    QFile::remove(accountFile());
    // Memory still holds the HTTP proxy, but without an account file the dialog opened from the
    // login shows no proxy. Its address field and test button are then disabled.
    RZUserSetDlg fresh(RZUserSetDlg::SetDlgType_LogIn, nullptr);
    fresh.LoadAllSet();
    QCOMPARE(child<QComboxLabel>(fresh, "label_ProxyType")->GetText(), QString("不使用代理"));
    QVERIFY(!child<QEditLabel>(fresh, "label_Addr")->isEnabled());
    QVERIFY(!child<RZSetDlgContrlLabel>(fresh, "label_TestProxy")->IsEnabel());
}

void TestSettingsDlg::badgeOfTheRememberedAccount_data()
{
    // The type is passed to EnumSetDlgType. In these rows, 2 is the main window, 1 the login and 0
    // the login that remembers.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rememberedName");  // "" when the file remembers no account
    QTest::addColumn<QString>("accountBadge");    // what the account's own status file holds
    QTest::addColumn<bool>("shownTicked");
    QTest::newRow("login, badge off") << 1 << "remembered@rezmo.test" << "false" << false;
    QTest::newRow("login remembering, badge off") << 0 << "remembered@rezmo.test" << "false" << false;
    QTest::newRow("login, badge on") << 1 << "remembered@rezmo.test" << "true" << true;
    // With an empty UserName the remembered account's status file is not used, and the badge shows
    // true, as init set it in memory.
    QTest::newRow("login, no account remembered") << 1 << "" << "false" << true;
    // The main window shows the in-memory badge, true from init, even though the account's own
    // status file says "false".
    QTest::newRow("main window: the signed-in user's own") << 2 << "remembered@rezmo.test" << "false" << true;
}

// Before anyone has signed in, the dialog opened from the login shows the badge setting of the
// account the login offers.
void TestSettingsDlg::badgeOfTheRememberedAccount()
{
    QFETCH(int, type);
    QFETCH(QString, rememberedName);
    QFETCH(QString, accountBadge);
    QFETCH(bool, shownTicked);
    // No one has signed in in this process, so the login types read the badge from the account
    // named by UserId.
    QVERIFY(RZHttpMgr::InitInstance()->GetUID().empty());  // nobody signed in in this process
    const QString uid = "u4711";
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->StoreMacAddr();
    {
        QSettings account(accountFile(), QSettings::IniFormat);
        account.setValue("UserName", rememberedName);
        account.setValue("UserId", uid);
        QDir().mkpath(GetAppStorePath() + "/" + uid);
        // The status file sits in a folder named by the UserId, under the store path.
        QSettings status(GetAppStorePath() + "/" + uid + "/AppStatus.ini", QSettings::IniFormat);
        status.setValue("ShowFloatWidget", accountBadge);
    }
    RZUserSetDlg dlg(RZUserSetDlg::EnumSetDlgType(type), nullptr);
    dlg.LoadAllSet();
    QCOMPARE(child<RZCheckLabel>(dlg, "label_CheckShowFloatIcon")->IsCheck(), shownTicked);
    // Opening the dialog also sets the in-memory badge to what it shows.
    QCOMPARE(settings->IsShowFloatPane(), shownTicked);
}

void TestSettingsDlg::defaultFolderAndBadge_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shownTicked");
    const QString folder = QDir::tempPath();
    QTest::newRow("main window, folder stored") << 2 << folder << true;
    QTest::newRow("main window, none stored") << 2 << "" << false;
    // The dialogs opened from the login show the folder check unticked and the field empty, even
    // with a folder stored.
    QTest::newRow("login, folder stored") << 1 << folder << false;
    QTest::newRow("login remembering, folder stored") << 0 << folder << false;
}

void TestSettingsDlg::defaultFolderAndBadge()
{
    QFETCH(int, type);
    QFETCH(QString, stored);
    QFETCH(bool, shownTicked);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetDefaultPath(stored);
    settings->SetShowFloatPane(false);
    // Writes the stored folder and the unticked badge, so the dialog reads them back.
    QVERIFY(settings->StoreStatusInfo());

    RZUserSetDlg dlg(RZUserSetDlg::EnumSetDlgType(type), nullptr);
    dlg.LoadAllSet();
    dlg.show();
    auto* check = child<RZCheckLabel>(dlg, "label_CheckUseDefaultPath");
    auto* path = child<QEditLabel>(dlg, "label_DefaultPath");
    auto* more = child<RZSetDlgContrlLabel>(dlg, "label_SelectDefautPath");
    QCOMPARE(check->IsCheck(), shownTicked);
    QCOMPARE(path->GetText(), shownTicked ? stored : QString());
    QCOMPARE(more->IsEnabel(), shownTicked);
    QVERIFY(!child<RZCheckLabel>(dlg, "label_CheckShowFloatIcon")->IsCheck());

    // A right press changes the field, not the check.
    QTest::mouseClick(check, Qt::RightButton);
    QCOMPARE(check->IsCheck(), shownTicked);
    QCOMPARE(path->GetText().isEmpty(), shownTicked);
    // The text beside the check flips both.
    QTest::mouseClick(child<QLabel>(dlg, "label_UseDefaulPathTxt"), Qt::LeftButton);
    QCOMPARE(check->IsCheck(), !shownTicked);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(path->GetText(), shownTicked ? QString() : documents);
    QTest::mouseClick(child<QLabel>(dlg, "label_ShowFloatTxt"), Qt::LeftButton);
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_OK"), Qt::LeftButton);

    QString kept;
    settings->GetDefaultPath(kept);
    QCOMPARE(kept, shownTicked ? QString() : documents);
    QVERIFY(settings->IsShowFloatPane());
    QSettings file(statusFile(), QSettings::IniFormat);
    QCOMPARE(file.value("DefaultPath").toString(), kept);
    // The badge is kept as the string "true".
    QCOMPARE(file.value("ShowFloatWidget").toString(), QString("true"));
}

void TestSettingsDlg::disabledControlsDoNothing()
{
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_LogIn, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    // With no proxy, the test button is disabled. The folder check is unticked because init stored
    // no folder, so "..." is disabled too.
    chooseProxyType(dlg, "不使用代理");
    auto* test = child<RZSetDlgContrlLabel>(dlg, "label_TestProxy");
    rztest::ModalBoxCloser boxes;
    QTest::mouseClick(test, Qt::LeftButton);
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_SelectDefautPath"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(boxes.texts.isEmpty());
    // A press on a disabled button must not switch it to its pressed look.
    QVERIFY(!test->styleSheet().contains("LitBtPress"));
    // The close control ends the run as rejected without Cancel's work.
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_Close"), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestSettingsDlg::fieldButtonLooksNormalAfterItsBox_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("test, its result box") << "label_TestProxy";
    QTest::newRow("..., the folder panel") << "label_SelectDefautPath";
}

// The box or panel that a press opens takes the release, so only the press reaches the control.
void TestSettingsDlg::fieldButtonLooksNormalAfterItsBox()
{
    QFETCH(QString, control);
    // The folder picker is replaced by one that returns an empty path, so "..." opens nothing that
    // waits on a user.
    RZLocalPicker::SetPickFolder([](QWidget*, const QString&, const QString&) { return QString(); });
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    chooseProxyType(dlg, "http代理");
    child<QEditLabel>(dlg, "label_Addr")->SetEditText("127.0.0.1");
    // A loopback port that is closed makes the proxy test answer in a box at once.
    child<QEditLabel>(dlg, "label_Port")->SetEditText(QString::number(ClosedLoopbackPort()));
    // Clicking the text ticks the folder check, which enables "...".
    QTest::mouseClick(child<QLabel>(dlg, "label_UseDefaulPathTxt"), Qt::LeftButton);
    auto* button = child<RZSetDlgContrlLabel>(dlg, control.toUtf8().constData());
    QVERIFY(button->IsEnabel());
    rztest::ModalBoxCloser boxes;
    QTest::mousePress(button, Qt::LeftButton);
    // The box or panel takes the release, so the button must drop its pressed look without one.
    // The release below comes after the check.
    QTRY_VERIFY2(!button->styleSheet().contains("LitBtPress"), qPrintable(button->styleSheet()));
    QVERIFY(button->styleSheet().contains("LitBt.png"));
    QTest::mouseRelease(button, Qt::LeftButton);
    // Restores the default folder picker for later rows.
    RZLocalPicker::SetPickFolder({});
}

void TestSettingsDlg::pressAnywhereOnThePickerOpensIt_data()
{
    // The picker is 131 px wide and its arrow is the last 20 px, so 40 lands on the text and 120
    // on the arrow.
    QTest::addColumn<int>("x");  // from the picker's left edge; it is 131 wide, the arrow the last 20
    QTest::newRow("on the shown text") << 40;
    QTest::newRow("on the arrow") << 120;
}

// The press goes through the window as a user's does, so a child that takes it shows here.
void TestSettingsDlg::pressAnywhereOnThePickerOpensIt()
{
    QFETCH(int, x);
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* picker = child<QComboxLabel>(dlg, "label_ProxyType");
    // Maps a point at half the picker's height into the dialog's coordinates, for the click
    // through the window.
    const QPoint at = picker->mapTo(&dlg, QPoint(x, picker->height() / 2));
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    // The list's view becomes visible when the popup opens; it is hidden again so no popup
    // outlives the row.
    QTRY_VERIFY(picker->List()->view()->isVisible());
    picker->List()->hidePopup();
}

void TestSettingsDlg::pickerByKeys_data()
{
    // Keys go to the picker's field while its list is shut, to the list while it is open.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("listOpen");
    QTest::newRow("down") << QStringList{"Down"} << "http代理" << false;
    QTest::newRow("down, up") << QStringList{"Down", "Up"} << "不使用代理" << false;
    // Down past the last entry stays on HTTP, and Up past the first stays on no proxy.
    QTest::newRow("down past the last") << QStringList{"Down", "Down"} << "http代理" << false;
    QTest::newRow("up past the first") << QStringList{"Up"} << "不使用代理" << false;
    QTest::newRow("space opens") << QStringList{"Space"} << "不使用代理" << true;
    QTest::newRow("F4 opens") << QStringList{"F4"} << "不使用代理" << true;
    QTest::newRow("alt+down opens") << QStringList{"Alt+Down"} << "不使用代理" << true;
    // Space opens the list, Down moves within the list, and Return chooses HTTP and closes it.
    QTest::newRow("open, down, enter") << QStringList{"Space", "Down", "Return"} << "http代理" << false;
}

void TestSettingsDlg::pickerByKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, chosen);
    QFETCH(bool, listOpen);
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* picker = child<QComboxLabel>(dlg, "label_ProxyType");
    // Every row starts on no proxy.
    picker->SetText("不使用代理");
    auto* field = picker->findChild<QTextEdit*>();
    QApplication::setActiveWindow(&dlg);
    field->setFocus(Qt::TabFocusReason);
    QAbstractItemView* open = picker->List()->view();
    for (const QString& key : keys) {
        // While the list is open, keys go to its view; otherwise they go to the picker's text
        // field.
        QWidget* target = open->isVisible() ? static_cast<QWidget*>(open) : field;
        const QKeySequence sequence(key);
        // The key sequence's first combination gives the key and its modifiers; "Alt+Down", for
        // example, becomes Key_Down with AltModifier.
        QTest::keyClick(target, Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
    }
    QTRY_COMPARE(open->isVisible(), listOpen);
    QCOMPARE(picker->GetText(), chosen);
    if (listOpen)
        picker->List()->hidePopup();
    else
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
}

// Tab from the first control reaches every one in the form's order, round to the first again,
// and the focus frame goes round each in turn.
void TestSettingsDlg::tabShowsTheFocus()
{
    // A stored folder ticks the folder check, which enables "...", so "..." is part of the tab
    // order.
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QDir::tempPath());  // "..." enabled
    QVERIFY(RZAppStausInfoMgr::InitInstance()->StoreStatusInfo());
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(child<QComboxLabel>(dlg, "label_ProxyType")->GetText(), QString("http代理"));
    const QStringList order = {"label_ProxyType", "label_Addr", "label_Port", "label_UserName",
                               "label_PassWord", "label_TestProxy", "label_CheckUseDefaultPath",
                               "label_DefaultPath", "label_SelectDefautPath", "label_CheckShowFloatIcon",
                               "label_OK", "label_Cancel", "label_Apply"};
    QApplication::setActiveWindow(&dlg);
    child<QComboxLabel>(dlg, "label_ProxyType")->Field()->setFocus(Qt::TabFocusReason);
    auto* frame = dlg.findChild<QFocusFrame*>();
    QVERIFY(frame);
    // The loop takes one step more than there are controls. Its last step, at 13 % 13 = 0, checks
    // that Tab from Apply comes round to the picker again.
    for (int step = 0; step <= order.size(); ++step) {
        auto* control = child<QWidget>(dlg, qPrintable(order[step % order.size()]));
        QWidget* focus = QApplication::focusWidget();
        // The focus may be on an inner widget of the control, such as the field inside an edit
        // label.
        QVERIFY2(focus && (focus == control || control->isAncestorOf(focus)),
                 qPrintable(QString("step %1: %2").arg(step).arg(focus ? focus->objectName() : "none")));
        QTRY_COMPARE(frame->widget(), control);
        QVERIFY(frame->isVisible());
        // The frame must enclose the control and be strictly larger than it, so it is drawn around
        // the control.
        QVERIFY(frame->geometry().contains(control->geometry()) && frame->geometry() != control->geometry());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QVERIFY(dlg.isVisible());
}

// Return and Enter do what OK does; on a focused button, what it does. Space works the focused
// check or button.
void TestSettingsDlg::keysWorkTheControls_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("outcome");  // "accepted", "rejected", "open"
    // Return or Enter in a field, on the picker or on a check acts as OK.
    QTest::newRow("Return in a field") << "label_Addr" << "Return" << "accepted";
    QTest::newRow("keypad Enter in a field") << "label_Port" << "Enter" << "accepted";
    QTest::newRow("Return on the picker") << "label_ProxyType" << "Return" << "accepted";
    QTest::newRow("Return on a check") << "label_CheckShowFloatIcon" << "Return" << "accepted";
    QTest::newRow("Return on OK") << "label_OK" << "Return" << "accepted";
    QTest::newRow("Space on OK") << "label_OK" << "Space" << "accepted";
    QTest::newRow("Return on Cancel") << "label_Cancel" << "Return" << "rejected";
    QTest::newRow("Space on Cancel") << "label_Cancel" << "Space" << "rejected";
    // Return on Apply keeps the settings and leaves the dialog open.
    QTest::newRow("Return on Apply") << "label_Apply" << "Return" << "open";
    QTest::newRow("Space on the badge check") << "label_CheckShowFloatIcon" << "Space" << "open";
    QTest::newRow("Space on the folder check") << "label_CheckUseDefaultPath" << "Space" << "open";
    QTest::newRow("Escape") << "label_Addr" << "Escape" << "rejected";
}

void TestSettingsDlg::keysWorkTheControls()
{
    QFETCH(QString, focus);
    QFETCH(QString, key);
    QFETCH(QString, outcome);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    child<QEditLabel>(dlg, "label_Addr")->SetEditText("proxy.lan");
    QApplication::setActiveWindow(&dlg);
    auto* control = child<QWidget>(dlg, qPrintable(focus));
    // A control that takes no focus receives the key through its first child widget. The picker
    // and the edit labels receive it through their inner field.
    QWidget* target = control->focusPolicy() == Qt::NoFocus ? control->findChild<QWidget*>() : control;
    if (auto* picker = qobject_cast<QComboxLabel*>(control))
        target = picker->Field();
    if (auto* field = qobject_cast<QEditLabel*>(control))
        target = field->Field();
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    auto* badge = child<RZCheckLabel>(dlg, "label_CheckShowFloatIcon");
    auto* folderCheck = child<RZCheckLabel>(dlg, "label_CheckUseDefaultPath");
    const bool badgeBefore = badge->IsCheck();
    const QKeySequence sequence(key);
    QTest::keyClick(target, Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());

    QTRY_COMPARE(dlg.isVisible(), outcome == "open");
    if (outcome != "open")
        QCOMPARE(dlg.result(), int(outcome == "accepted" ? QDialog::Accepted : QDialog::Rejected));
    QTRY_COMPARE(store->Unanswered(), 0);
    QSettings file(accountFile(), QSettings::IniFormat);
    // Only OK and Apply write; a check's key changes the check and nothing else.
    const bool written = outcome == "accepted" || focus == "label_Apply";
    QCOMPARE(file.value("ProxyAddr").toString(), written ? QString("proxy.lan") : previousProxy().addr);
    QCOMPARE(badge->IsCheck(), focus == "label_CheckShowFloatIcon" && key == "Space" ? !badgeBefore : badgeBefore);
    // Only Space on the folder check ticks it. The field then holds the Documents folder and "..."
    // is enabled; every other row leaves all three as init left them.
    const bool folderTicked = focus == "label_CheckUseDefaultPath" && key == "Space";
    QCOMPARE(folderCheck->IsCheck(), folderTicked);
    QCOMPARE(child<QEditLabel>(dlg, "label_DefaultPath")->GetText(),
             folderTicked ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : QString());
    QCOMPARE(child<RZSetDlgContrlLabel>(dlg, "label_SelectDefautPath")->IsEnabel(), folderTicked);
    Q_UNUSED(settings);
}

// Space on a field's button works it once, as a click does.
void TestSettingsDlg::spaceOnTheTestButton()
{
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // An empty address makes the test answer with the fields' notice without any network step.
    child<QEditLabel>(dlg, "label_Addr")->SetEditText(QString());
    QApplication::setActiveWindow(&dlg);
    auto* test = child<RZSetDlgContrlLabel>(dlg, "label_TestProxy");
    test->setFocus(Qt::TabFocusReason);
    rztest::ModalBoxCloser boxes;
    QTest::keyClick(test, Qt::Key_Space);
    QTRY_COMPARE(boxes.texts, QStringList{"Ip地址和端口不能为空."});
    // Waits 100 ms so that a second box, which would open at once, has time to appear and be
    // counted.
    QTest::qWait(100);  // a second box would come at once
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(dlg.isVisible());
}

void TestSettingsDlg::proxyTest_data()
{
    QTest::addColumn<QString>("proxy");  // "tinyproxy", "closed", "silent", "empty"
    QTest::addColumn<QString>("message");
    // Both answers of a test that ran come titled "连接测试" with the logo; the frameless box
    // shows the title as a line of its own. The fields' notice is a plain notice.
    const QString titled = ", title line \"连接测试\", logo";
    QTest::newRow("proxy up") << "tinyproxy" << "成功连接代理服务器" + titled;
    QTest::newRow("closed port") << "closed" << "无法连接代理服务器" + titled;
    QTest::newRow("proxy never answers") << "silent" << "无法连接代理服务器" + titled;
    QTest::newRow("no address") << "empty" << "Ip地址和端口不能为空., notice sign";
}

void TestSettingsDlg::proxyTest()
{
    QFETCH(QString, proxy);
    QFETCH(QString, message);
    // tinyproxy resolves the request's host itself, so the API is named by its loopback address.
    RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
    config.apiHost = QString("127.0.0.1:%1").arg(service->httpPort());
    config.connectTo.clear();
    config.guiRequestTimeout = 2;
    RZServiceConfig::SetCurrent(config);
    // The log is cleared, so the request count below counts only this row's test.
    service->clearLog();

    TinyProxy tinyproxy;
    SilentProxy silent;
    QString port;
    if (proxy == "tinyproxy") {
        // Only the proxy that this row needs is started; both objects exist in every row.
        QVERIFY(tinyproxy.start());
        port = QString::number(tinyproxy.port);
    } else if (proxy == "silent") {
        QVERIFY(silent.start());
        port = QString::number(silent.port());
    } else if (proxy == "closed") {
        port = QString::number(ClosedLoopbackPort());
    }

    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    child<QEditLabel>(dlg, "label_Addr")->SetEditText(proxy == "empty" ? QString() : "127.0.0.1");
    child<QEditLabel>(dlg, "label_Port")->SetEditText(port);
    // A password with no user name is typed. The "silent" row checks that no Proxy-Authorization
    // header is sent.
    child<QPassWordLabel>(dlg, "label_PassWord")->SetEditText("proxy-secret");
    QStringList boxes;
    rztest::ModalDriver<QDialog> answer([&](QDialog* box) {
        boxes << DescribeAnswerBox(box);
        box->close();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_TestProxy"), Qt::LeftButton);
    QTRY_COMPARE(boxes, QStringList{message});
    QVERIFY2(clock.elapsed() < 15000, "the test is bounded by the interactive limit");
    // Only a test through tinyproxy reaches the service's Report endpoint, and that request must
    // arrive through the proxy.
    QCOMPARE(service->requestCount(rzdev::endpoint::Report), proxy == "tinyproxy" ? 1 : 0);
    if (proxy == "tinyproxy")
        QVERIFY(service->requests(rzdev::endpoint::Report)[0].viaProxy);
    if (proxy == "silent") {
        // The silent proxy received the test's request for the report path, even though it never
        // answered.
        QVERIFY(silent.received().contains("/?a=report"));
        QVERIFY(!silent.received().toLower().contains("proxy-authorization"));
    }
    // A test changes no setting.
    ProxyInfo memory;
    RZAppStausInfoMgr::InitInstance()->GetProxyInfo(memory);
    // The address in memory is still previousProxy's after the test.
    QCOMPARE(memory.addr, previousProxy().addr);
}

void TestSettingsDlg::proxyAnswersInTheClientsBox_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("no address") << "" << "Ip地址和端口不能为空.";
    QTest::newRow("no proxy there") << "127.0.0.1" << "无法连接代理服务器";
}

// The answers of the proxy test come in the client's own box, as every other answer does.
void TestSettingsDlg::proxyAnswersInTheClientsBox()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
    config.guiRequestTimeout = 2;
    RZServiceConfig::SetCurrent(config);
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    chooseProxyType(dlg, "http代理");
    child<QEditLabel>(dlg, "label_Addr")->SetEditText(address);
    child<QEditLabel>(dlg, "label_Port")->SetEditText(QString::number(ClosedLoopbackPort()));
    QStringList boxes;
    rztest::ModalDriver<QDialog> answer([&](QDialog* box) {
        const auto* label = box->findChild<QLabel*>("label_Message");
        // Each box is recorded as its class name, a colon and its message, so the compare also
        // checks the box's type.
        boxes << QString("%1: %2").arg(box->metaObject()->className(), label ? label->text() : QString());
        box->close();
    });
    QTest::mouseClick(child<RZSetDlgContrlLabel>(dlg, "label_TestProxy"), Qt::LeftButton);
    // Both answers, the fields' notice and a failed connection, must come in an
    // RZFileContolMessageDlg.
    QTRY_COMPARE(boxes, QStringList{"RZFileContolMessageDlg: " + message});
}

// Under "不使用代理" the proxy fields take no input, and look so: grey, not white.
void TestSettingsDlg::proxyFieldsLookDisabled()
{
    // Inside the field's frame, where an empty field shows its ground.
    auto lightness = [](QWidget* field) {
        const QImage shot = field->grab().toImage();
        // The lightness of the centre pixel is taken; the fields are emptied first, so this pixel
        // shows the field's ground and not text.
        return double(shot.pixelColor(shot.width() / 2, shot.height() / 2).lightness());
    };
    RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
    dlg.LoadAllSet();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const char* const fields[] = {"label_Addr", "label_Port", "label_UserName", "label_PassWord"};
    chooseProxyType(dlg, "http代理");
    QHash<QString, double> taking;
    for (const char* name : fields) {
        QVERIFY(child<QLabel>(dlg, name)->isEnabled());
        // Emptying the field leaves its ground at the centre of the shot.
        child<QLabel>(dlg, name)->findChild<QLineEdit*>()->clear();
        taking[name] = lightness(child<QLabel>(dlg, name));
    }
    chooseProxyType(dlg, "不使用代理");
    for (const char* name : fields) {
        auto* field = child<QLabel>(dlg, name);
        QVERIFY(!field->isEnabled());
        const double greyed = lightness(field);
        // Each disabled field must be darker by more than 12 than it was while enabled; the
        // message gives both readings.
        QVERIFY2(greyed < taking[name] - 12, qPrintable(QString("%1: %2 against %3").arg(name).arg(greyed).arg(taking[name])));
    }
    chooseProxyType(dlg, "http代理");
    for (const char* name : fields)
        QVERIFY2(qAbs(lightness(child<QLabel>(dlg, name)) - taking[name]) < 1, name);
}

RZ_TEST_MAIN(TestSettingsDlg)
#include "test_settingsdlg.moc"
