// Start-up from the login to the populated main window, driven through its real dialogs.
#include "CRZDataMgr.h"
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "RZMyMainWindow.h"
#include "RZFolderTree.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "RZStartUp.h"
#include "RZUnixSignals.h"
#include "RZWelcomWidget.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QLabel>
#include <QSettings>
#include <QPointer>
#include <QTimer>
#include <csignal>

namespace {

// Records whether a main window ever became visible, and keeps the last one made.
class ShowWatcher : public QObject {
public:
    bool mainWindowShown = false;
    QPointer<RZMyMainWindow> lastWindow;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* window = qobject_cast<RZMyMainWindow*>(watched)) {
            lastWindow = window;
            if (event->type() == QEvent::Show)
                mainWindowShown = true;
        }
        return false;
    }
};

RZMyMainWindow* FindMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<RZMyMainWindow*>(w))
            return window;
    return nullptr;
}

constexpr int kShortLimitSecs = 2;
constexpr int kHeldMs = 10000;
// A given-up request notices at its next progress report, about a second at most.
constexpr int kAtOnceMs = 2000;

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void qtOwnTextsAreChinese();
    void loginShowsMainWindowAfterTreeLoad();
    void brokenServiceStillShowsTheWindowAndSaysSo();
    void signalDuringTheSignInEndsWithNothingStored();
    // Last: the exit it requests would end any later modal run at once.
    void cancelledLoginEndsWithoutEventLoop();

private:
    std::unique_ptr<TestService> service;
    ShowWatcher watcher;
};

void TestStartUp::initTestCase()
{
    service = std::make_unique<TestService>();
    QVERIFY2(service->isValid(), qPrintable(service->error()));
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    RZStartUp::PrepareApplication(*qApp);
    qApp->installEventFilter(&watcher);
    QVERIFY(!qApp->quitOnLastWindowClosed());
}

// Qt's standard buttons and file panels speak the client's language after start-up.
void TestStartUp::qtOwnTextsAreChinese()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QString("确定"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("确定"));
    // The upload panel's own labels too.
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QString("Look in:"));
    // A second start-up in the same process loads nothing twice.
    QVERIFY(RZStartUp::LoadQtTranslations(*qApp));
}

void TestStartUp::cancelledLoginEndsWithoutEventLoop()
{
    (*service)->clearLog();
    watcher.mainWindowShown = false;
    watcher.lastWindow = nullptr;
    rztest::ModalDriver<CRZLogInDlg> login([](CRZLogInDlg* dlg) {
        QTest::mousePress(dlg->findChild<QLogWindowContrlLabel*>("Label_Close"), Qt::LeftButton);
    });
    bool loopRan = false;
    const int code = RZStartUp::Run([&] {
        loopRan = true;
        return 1;
    });
    QCOMPARE(code, 0);
    QVERIFY(!loopRan);
    QVERIFY(!watcher.mainWindowShown);
    // The window made for the session is gone again, not left behind unseen.
    QVERIFY(watcher.lastWindow.isNull());
    QVERIFY(!FindMainWindow());
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 0);
}

void TestStartUp::loginShowsMainWindowAfterTreeLoad()
{
    const std::string uid = service->uid().toStdString();
    const std::string docs = (*service)->addFolder(uid, "0", "Docs");
    QVERIFY(!docs.empty());
    QVERIFY(!(*service)->addFolder(uid, docs, "2026").empty());
    QVERIFY(!(*service)->addFolder(uid, "0", "照片").empty());
    // A default folder chosen before anyone signed in reaches the new user's status file.
    const QString chosen = QDir::tempPath();
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath(chosen);

    watcher.mainWindowShown = false;
    rztest::ModalDriver<CRZLogInDlg> login([this](CRZLogInDlg* dlg) {
        dlg->findChild<QEditLabel*>("label_UserName")->SetEditText(service->account());
        dlg->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service->password());
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    bool shownInLoop = false;
    bool splashClosed = false;
    bool animating = false;
    QString dataFolder;
    QStringList treeFolders;
    const int code = RZStartUp::Run([&] {
        // The splash is up and animating before the tree arrives.
        animating = RZWelcomWidget::InitInstance()->AnimationTimer()
                    && RZWelcomWidget::InitInstance()->AnimationTimer()->isActive();
        shownInLoop = QTest::qWaitFor([] { return FindMainWindow() && FindMainWindow()->isVisible(); }, 20000);
        splashClosed = !RZWelcomWidget::InitInstance()->isVisible();
        dataFolder = RZAppStausInfoMgr::InitInstance()->GetUserIniFolderPath();
        if (shownInLoop) {
            // Walk the folder tree as the user sees it, below "我的Rezmo".
            std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                            const QString& path) {
                for (int i = 0; i < item->childCount(); ++i) {
                    const QString child = path + "/" + item->child(i)->text(0);
                    treeFolders << child;
                    walk(item->child(i), child);
                }
            };
            QTreeWidgetItem* root = FindMainWindow()->FolderTree()->GetRootItem();
            if (root && root->text(0) == QString("我的Rezmo"))
                walk(root, "");
        }
        return 0;
    });
    QCOMPARE(code, 0);
    QVERIFY(shownInLoop);
    QVERIFY(splashClosed);
    QVERIFY(animating);
    QVERIFY(watcher.mainWindowShown);

    treeFolders.sort();
    QCOMPARE(treeFolders, QStringList({"/Docs", "/Docs/2026", "/照片"}));

    std::map<QString, _FileInfo> dirs;
    CRZDataMgr::InitInstance()->GetServerDirsTree(dirs);
    QStringList names;
    for (const auto& [id, info] : dirs)
        names << info.name;
    QVERIFY2(names.contains("Docs") && names.contains("2026") && names.contains("照片"),
             qPrintable(names.join(",")));

    QSettings status(dataFolder + "/AppStatus.ini", QSettings::IniFormat);
    QCOMPARE(status.value("DefaultPath").toString(), chosen);
    // Without "remember" the account file still gets the machine code.
    QSettings account(GetAppStorePath() + "/AutoAccount.Ini", QSettings::IniFormat);
    QVERIFY(account.contains("AccountCode"));
    QCOMPARE(account.value("UserName").toString(), QString());
}

// A profile request that never answers and a listing that keeps answering 702: the window
// still comes up in seconds and says that the disk it shows is not the whole disk.
void TestStartUp::brokenServiceStillShowsTheWindowAndSaysSo()
{
    const std::string uid = service->uid().toStdString();
    QVERIFY(!(*service)->addFolder(uid, "0", "Unlisted").empty());
    RZServiceConfig config = RZServiceConfig::Current();
    config.guiRequestTimeout = kShortLimitSecs;
    RZServiceConfig::SetCurrent(config);
    CRZDataMgr::InitInstance()->ClearAllMapData();
    (*service)->clearLog();
    (*service)->setFault(rzdev::endpoint::BrixoProfile, rzdev::Fault::of(rzdev::Fault::Stall));
    rzdev::Fault expired = rzdev::Fault::err(rzresult::kTokenExpired);
    expired.skip = 1;  // the root listing goes through, every listing after it expires
    (*service)->setFault("dir/getlist", expired);

    rztest::ModalDriver<CRZLogInDlg> login([this](CRZLogInDlg* dlg) {
        dlg->findChild<QEditLabel*>("label_UserName")->SetEditText(service->account());
        dlg->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service->password());
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    bool shown = false;
    qint64 tookMs = -1;
    QString said;
    const int code = RZStartUp::Run([&] {
        QElapsedTimer clock;
        clock.start();
        shown = QTest::qWaitFor([] { return FindMainWindow() && FindMainWindow()->isVisible(); }, 30000);
        tookMs = clock.elapsed();
        if (shown)
            said = FindMainWindow()->findChild<QLabel*>("label_FileSelInfo")->text();
        return 0;
    });
    (*service)->clearFaults();
    (*service)->releaseGate();

    QCOMPARE(code, 0);
    QVERIFY(shown);
    QVERIFY2(tookMs < kShortLimitSecs * 1000 + 10000, qPrintable(QString("took %1 ms").arg(tookMs)));
    QVERIFY2(said.contains(QStringLiteral("文件列表加载失败")), qPrintable(said));
    QCOMPARE(CRZDataMgr::InitInstance()->LastLoadOutcome(), CRZDataMgr::LoadFailed);
    // The sign-in's token, and one renewal for every listing of the walk that expired.
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1 + 1);
}

// A signal while the sign-in waits on a service that does not answer: the client ends at once
// with 0, makes no main window, and keeps nothing of that sign-in.
void TestStartUp::signalDuringTheSignInEndsWithNothingStored()
{
    QVERIFY(RZUnixSignals::Install());
    // The whole limit: the end must not come from the limit running out.
    RZServiceConfig config = RZServiceConfig::Current();
    config.guiRequestTimeout = RZServiceConfig::kDefaultGuiRequestTimeoutSecs;
    RZServiceConfig::SetCurrent(config);
    auto memory = std::make_unique<RZCredentialStoreMemory>();
    RZCredentialStoreMemory* store = memory.get();
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::move(memory));
    const QString accountFile = GetAppStorePath() + "/AutoAccount.Ini";
    QFile::remove(accountFile);
    (*service)->clearLog();
    (*service)->setFault(rzdev::endpoint::Token, rzdev::Fault::of(rzdev::Fault::Stall));
    watcher.mainWindowShown = false;
    watcher.lastWindow = nullptr;

    bool signalled = false;
    QElapsedTimer clock;
    rztest::ModalDriver<CRZLogInDlg> login([&](CRZLogInDlg* dlg) {
        dlg->findChild<QEditLabel*>("label_UserName")->SetEditText(service->account());
        dlg->findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service->password());
        dlg->findChild<RZCheckLabel*>("label_CheckRecordPassWord")->SetCheck(true);
        // Runs inside the sign-in's wait.
        QTimer::singleShot(0, [&] {
            QVERIFY((*service)->waitGateReached(kHeldMs));
            clock.start();
            signalled = ::raise(SIGTERM) == 0;
        });
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    bool loopRan = false;
    const int code = RZStartUp::Run([&] {
        loopRan = true;
        return 1;
    });
    const qint64 endedMs = clock.elapsed();
    (*service)->clearFaults();
    (*service)->releaseGate();

    QVERIFY(signalled);
    QCOMPARE(code, 0);
    QVERIFY2(endedMs < kAtOnceMs, qPrintable(QString("ended after %1 ms").arg(endedMs)));
    QVERIFY(!loopRan);
    QVERIFY(!FindMainWindow());
    QVERIFY(watcher.lastWindow.isNull());
    QVERIFY(!QFile::exists(accountFile));
    QCOMPARE(store->Calls(), 0);
    QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
}

RZ_TEST_MAIN(TestStartUp)
#include "test_startup.moc"
