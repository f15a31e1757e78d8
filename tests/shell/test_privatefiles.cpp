// What the client writes for itself stays with its user: after a sign-in with "记住密码", the
// avatar's download and a save in the settings dialog, the folders it made are 0700 and its
// files 0600, in a fresh home and in one where an earlier run left them readable by all, also
// the files this run does not write.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZUserSetDlg.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include "FileMode.h"

namespace {

using rztest::Mode;

constexpr QFile::Permissions kWideFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther;
constexpr QFile::Permissions kWideFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// Below the home, where the tests' standard paths put the per-user data.
const char kShare[] = ".qttest/share";

}  // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestService> service;
    QByteArray savedHome;

private slots:
    void initTestCase()
    {
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        savedHome = qgetenv("HOME");
    }

    void cleanup() { qputenv("HOME", savedHome); }

    void modesAfterSignInAndSave_data()
    {
        QTest::addColumn<bool>("leftReadable");  // folders 0755 and files 0644 there before
        QTest::addColumn<bool>("saved");         // the settings saved, which writes AppStatus.ini
        QTest::newRow("fresh home") << false << true;
        QTest::newRow("left readable by an earlier run") << true << true;
        QTest::newRow("left readable, the status file not written") << true << false;
    }

    void modesAfterSignInAndSave()
    {
        QFETCH(bool, leftReadable);
        QFETCH(bool, saved);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString home = root.filePath("home");
        QVERIFY(QDir().mkdir(home));
        QVERIFY(QFile::setPermissions(home, kWideFolder));
        qputenv("HOME", QFile::encodeName(home));
        const QString share = QDir(home).filePath(kShare);
        const QString data = share + "/RezmoDesk";
        const QString user = data + "/" + service->uid();
        const QString account = data + "/AutoAccount.Ini";
        const QString status = user + "/AppStatus.ini";
        const QString image = data + "/image";
        const QString photo = image + "/photo.JPEG";
        if (leftReadable) {
            QVERIFY(QDir().mkpath(user));
            for (const QString& folder : {QDir(home).filePath(".qttest"), share, data, user})
                QVERIFY(QFile::setPermissions(folder, kWideFolder));
            QSettings(account, QSettings::IniFormat).setValue("ProxyAddr", "10.0.0.8");
            QSettings(status, QSettings::IniFormat).setValue("FileViewType", 1);
            QVERIFY(QFile::setPermissions(account, kWideFile) && QFile::setPermissions(status, kWideFile));
        }
        QCOMPARE(GetAppStorePath(), data);

        RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
        auto memory = std::make_unique<RZCredentialStoreMemory>();
        RZCredentialStoreMemory* store = memory.get();
        settings->SetCredentialStore(std::move(memory));
        {
            CRZLogInDlg login(nullptr);
            login.findChild<QEditLabel*>("label_UserName")->SetEditText(service->account());
            login.findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service->password());
            login.findChild<RZCheckLabel*>("label_CheckRecordPassWord")->SetCheck(true);
            QCOMPARE(login.LogIn(), 0);
        }
        QTRY_COMPARE(store->Unanswered(), 0);
        // As start-up does after the sign-in.
        settings->StoreMacAddr();
        settings->LoadStatusInfo();

        // The avatar, fetched as the main window fetches it.
        QVERIFY(MakePrivateFolder(image));
        BrixoInfo profile;
        RZHttpMgr::InitInstance()->GetBrixoInfo(service->account(), service->password(), profile);
        QVERIFY(!profile.profile_image_url.isEmpty());
        QString target = photo;
        RZHttpMgr::InitInstance()->GetUserPicFile(profile.profile_image_url, target);
        QVERIFY(QFileInfo(photo).size() > 0);

        if (saved) {
            RZUserSetDlg dlg(RZUserSetDlg::SetDlgType_MainWindow, nullptr);
            dlg.LoadAllSet();
            dlg.SlotApply();
            QTRY_COMPARE(store->Unanswered(), 0);
            QCOMPARE(dlg.findChild<QLabel*>("label_Erro")->text(), QString());
            QVERIFY(QSettings(status, QSettings::IniFormat).contains("ShowFloatWidget"));
        } else {
            QVERIFY(!QSettings(status, QSettings::IniFormat).contains("ShowFloatWidget"));
        }

        // Written, and remembered: the modes are those of the files the client uses.
        QCOMPARE(QSettings(account, QSettings::IniFormat).value("UserName").toString(), service->account());
        QStringList modes;
        for (const QString& path :
             {home, QDir(home).filePath(".qttest"), share, data, user, account, image, photo, status})
            modes << Mode(path);
        // The home and what the client found in it are not its own to change; its data folder
        // and what lies in it are.
        const QString parents = leftReadable ? "755" : "700";
        QCOMPARE(modes, QStringList({"755", parents, parents, "700", "700", "600", "700", "600", "600"}));
    }
};

RZ_TEST_MAIN(TestPrivateFiles)
#include "test_privatefiles.moc"
