// What the user sets in the settings dialog, opened from the main window, is what the next
// requests use: the HTTP proxy (through a real tinyproxy) for the listing and the download, and
// the default download folder for where the next download lands.
#include "DiskSeed.h"
#include "QComboxLabel.h"
#include "QEditLabel.h"
#include "QRZToolBarWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileContolMessageDlg.h"
#include "RZFileTexts.h"
#include "RZLocalPicker.h"
#include "RZServiceConfig.h"
#include "RZSetDlgContrlLabel.h"
#include "RZUserSetDlg.h"
#include "SignedInWindow.h"
#include "TinyProxy.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QComboBox>
#include <QFile>

using namespace rztest;

namespace {
const char kContent[] = "bytes of the file the user downloads";

template <class T>
T* Child(QWidget* dlg, const char* name)
{
    T* found = dlg->findChild<T*>(name);
    if (!found)
        qFatal("no %s in the settings dialog", name);
    return found;
}

void ChooseProxyType(QWidget* dlg, const QString& text)
{
    QComboBox* list = Child<QComboxLabel>(dlg, "label_ProxyType")->List();
    list->setCurrentIndex(list->findText(text));
    emit list->textActivated(text);
}

void Press(QWidget* dlg, const char* control)
{
    QTest::mouseClick(Child<RZSetDlgContrlLabel>(dlg, control), Qt::LeftButton);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class SettingsInUseTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    QString pickedFolder;     // what the folder panel answers
    QStringList panelCaptions;

    QString target() const { return f.service->localDir() + QString("/target%1").arg(f.caseNumber); }

    // Seeds a file into the case folder and shows it.
    void addFile(const QString& name)
    {
        QVERIFY(!f.server().addFile(f.uid, f.caseFolder.toStdString(), name.toStdString(), kContent).empty());
        f.Relist();
    }

    void select(const QString& name)
    {
        RZTreeView* rows = f.rows();
        const int row = rztest::RowOf(rows->model(), RZFileTexts::DisplayName(name));
        QVERIFY2(row >= 0, qPrintable(name));
        rows->clearSelection();
        rows->selectionModel()->select(rows->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void download()
    {
        PauseDispatcher(false);
        emit f.pane()->GetToolBar()->SignalDownLoadSelFiles();
    }

private slots:
    void initTestCase()
    {
        f.Start();
        RZLocalPicker::SetPickFolder([this](QWidget*, const QString& caption, const QString&) {
            panelCaptions << caption;
            return pickedFolder;
        });
    }
    void cleanupTestCase() { RZLocalPicker::SetPickFolder({}); }

    void init()
    {
        QVERIFY(f.NewTransferCase());
        QVERIFY(QDir().mkpath(target()));
        // The dialog reads the status file afresh, so the file starts without a default folder.
        RZAppStausInfoMgr::InitInstance()->SetDefaultPath(QString());
        QVERIFY(RZAppStausInfoMgr::InitInstance()->StoreStatusInfo());
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(ProxyInfo());
        pickedFolder.clear();
        panelCaptions.clear();
    }
    void cleanup()
    {
        f.EndTransferCase();
        RZAppStausInfoMgr::InitInstance()->SetProxyInfo(ProxyInfo());
        RZServiceConfig::SetCurrent(RZServiceConfig::FromFile(f.service->configPath()));
    }

    void proxyCarriesTheNextListingAndDownload();
    void defaultFolderTakesTheNextDownload();
};

void SettingsInUseTest::proxyCarriesTheNextListingAndDownload()
{
    TinyProxy tinyproxy;
    QVERIFY(tinyproxy.start());
    // tinyproxy resolves the request's host itself, so the API is named by its loopback address.
    RZServiceConfig config = RZServiceConfig::FromFile(f.service->configPath());
    config.apiHost = QString("127.0.0.1:%1").arg(f.server().httpPort());
    config.connectTo.clear();
    RZServiceConfig::SetCurrent(config);
    pickedFolder = target();  // the download asks for its folder: no default is set

    QStringList boxes;
    rztest::ModalDriver<RZFileContolMessageDlg> boxCloser([&](RZFileContolMessageDlg* box) {
        boxes << box->findChild<QLabel*>("label_Message")->text();
        box->accept();
    });
    rztest::ModalDriver<RZUserSetDlg> settings([&](RZUserSetDlg* dlg) {
        ChooseProxyType(dlg, "http代理");
        Child<QEditLabel>(dlg, "label_Addr")->SetEditText("127.0.0.1");
        Child<QEditLabel>(dlg, "label_Port")->SetEditText(QString::number(tinyproxy.port));
        Press(dlg, "label_TestProxy");
        Press(dlg, "label_OK");
    });
    f.window->SetUserConfig();
    QCOMPARE(settings.Driven(), 1);
    QCOMPARE(boxes, QStringList{"成功连接代理服务器"});

    f.server().clearLog();
    addFile("through-the-proxy.txt");
    emit f.pane()->GetToolBar()->SignalFreshAll();  // the listing the user asks for
    f.pane()->SlotFolderClick(f.caseFolder);
    select("through-the-proxy.txt");
    download();
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(target() + "/through-the-proxy.txt"), QByteArray(kContent), 30000);
    QCOMPARE(panelCaptions, QStringList{"请选择下载文件的目标文件夹"});

    const auto logged = f.server().requests();
    QStringList direct, seen;
    for (const auto& request : logged) {
        seen << QString::fromStdString(request.endpoint);
        if (!request.viaProxy)
            direct << QString::fromStdString(request.target);
    }
    QVERIFY2(direct.isEmpty(), qPrintable("went direct: " + direct.join(", ")));
    QVERIFY2(seen.contains("dir/getlist"), qPrintable(seen.join(", ")));
    QVERIFY2(seen.contains(rzdev::endpoint::StorageDownload), qPrintable(seen.join(", ")));
    const QString proxyLog = tinyproxy.log();
    QVERIFY2(proxyLog.contains("/storage/download"), qPrintable(proxyLog));
    QVERIFY2(proxyLog.contains("getlist"), qPrintable(proxyLog));
}

void SettingsInUseTest::defaultFolderTakesTheNextDownload()
{
    pickedFolder = target();
    QString shownPath;
    rztest::ModalDriver<RZUserSetDlg> settings([&](RZUserSetDlg* dlg) {
        // Ticking fills in the documents folder; "..." then picks the user's own.
        QTest::mouseClick(Child<QWidget>(dlg, "label_CheckUseDefaultPath"), Qt::LeftButton);
        Press(dlg, "label_SelectDefautPath");
        shownPath = Child<QEditLabel>(dlg, "label_DefaultPath")->GetText();
        Press(dlg, "label_OK");
    });
    f.window->SetUserConfig();
    QCOMPARE(settings.Driven(), 1);
    QCOMPARE(shownPath, target());
    QCOMPARE(panelCaptions, QStringList{"选择文件默认下载目录"});

    addFile("lands-in-the-default.txt");
    select("lands-in-the-default.txt");
    download();
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(target() + "/lands-in-the-default.txt"), QByteArray(kContent), 30000);
    // The download took the default folder without asking for one.
    QCOMPARE(panelCaptions, QStringList{"选择文件默认下载目录"});
}

RZ_TEST_MAIN(SettingsInUseTest)
#include "test_settingsinuse.moc"
