// A service configuration that cannot serve is told where the user looks, the login dialog's
// error line with the file and the fault in its tool tip, and on standard error at start; no
// sign-in goes out under it.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "StderrCapture.h"
#include "TestService.h"
#include "rztest.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

QLabel* errorLine(CRZLogInDlg& d) { return d.findChild<QLabel*>("label_ErroTxt"); }

// The stand-in's own file with one line changed (removed when `with` is empty). Whatever the
// fault, its connect-to entries still lead a sign-in to the stand-in, which would log it.
QByteArray StandInFileWith(const QString& path, const QByteArray& key, const QByteArray& with)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray& line : lines)
        if (line.startsWith(key + "="))
            line = with;
    lines.removeAll(QByteArray());
    return lines.join('\n') + '\n';
}

}  // namespace

class TestLoginConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TestService> service;
    QTemporaryDir dir;

    QString Written(const QByteArray& bytes)
    {
        const QString path = dir.filePath("service.ini");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    }

    // First of all: the process has not read its configuration yet, as at start.
    void toldOnStandardErrorAtStart()
    {
        const QString missing = dir.filePath("nowhere.ini");
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(missing));
        StderrCapture capture;
        CRZLogInDlg dlg(nullptr);
        const QString said = QString::fromUtf8(capture.finish());
        QVERIFY2(said.contains("rezmo: service configuration " + missing + ": not found"), qPrintable(said));
        QCOMPARE(errorLine(dlg)->text(), QString("未找到服务配置."));
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(service->configPath()));
    }

    void toldAndNoSignIn_data()
    {
        QTest::addColumn<QByteArray>("key");   // of the stand-in's file; empty: the file is named but missing
        QTest::addColumn<QByteArray>("with");  // the line that replaces it, empty: removed
        QTest::addColumn<QString>("text");     // the error line; empty: none, and the sign-in works
        QTest::addColumn<QString>("fault");    // in the tool tip
        QTest::newRow("the named file is missing") << QByteArray() << QByteArray() << "未找到服务配置." << "not found";
        QTest::newRow("a key missing") << QByteArray("AppKey") << QByteArray() << "服务配置有误." << "AppKey is missing";
        QTest::newRow("a host not valid") << QByteArray("ApiHost") << QByteArray("ApiHost=api.rezmo.test/x")
                                          << "服务配置有误."
                                          << "ApiHost \"api.rezmo.test/x\" is not a host name or address";
        QTest::newRow("a link host not valid") << QByteArray("SignUpHost") << QByteArray("SignUpHost=")
                                               << "服务配置有误." << "SignUpHost \"\" is not a host name or address";
        QTest::newRow("the secret not valid") << QByteArray("AppSecret") << QByteArray("AppSecret=secret")
                                              << "服务配置有误." << "AppSecret is not 32 hexadecimal characters";
        QTest::newRow("a good file") << QByteArray("Trace") << QByteArray("Trace=false") << "" << "";
    }

    void toldAndNoSignIn()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, with);
        QFETCH(QString, text);
        QFETCH(QString, fault);
        const QString path = key.isEmpty() ? dir.filePath("missing.ini")
                                           : Written(StandInFileWith(service->configPath(), key, with));
        QVERIFY(!path.isEmpty());
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(path));
        RZServiceConfig::SetCurrent(RZServiceConfig::Load());
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(service->configPath()));
        (*service)->clearLog();

        CRZLogInDlg dlg(nullptr);
        QCOMPARE(errorLine(dlg)->text(), text);
        if (!fault.isEmpty())
            QCOMPARE(errorLine(dlg)->toolTip(),
                     Qt::convertFromPlainText("service configuration " + path + ": " + fault, Qt::WhiteSpaceNormal));
        dlg.findChild<QEditLabel*>("label_UserName")->SetEditText(service->account());
        dlg.findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service->password());
        errorLine(dlg)->clear();
        QCOMPARE(dlg.LogIn(), text.isEmpty() ? rzresult::kOk : rzresult::kNoAnswer);
        QCOMPARE(errorLine(dlg)->text(), text);  // said again at the press
        QCOMPARE(dlg.IsLogSuc(), text.isEmpty());
        QCOMPARE((*service)->requestCount(rzdev::endpoint::Token) > 0, text.isEmpty());
    }
};

RZ_TEST_MAIN(TestLoginConfig)
#include "test_loginconfig.moc"
