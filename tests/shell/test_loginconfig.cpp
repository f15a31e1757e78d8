// A service configuration that cannot serve is told where the user looks, the login dialog's
// error line with the file and the fault in its tool tip, and on standard error at start; no
// sign-in goes out under it and no page link opens.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZOpenLink.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "StderrCapture.h"
#include "TestService.h"
#include "rztest.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

namespace {

QLabel* errorLine(CRZLogInDlg& d) { return d.findChild<QLabel*>("label_ErroTxt"); }

// The stand-in's own file with lines changed: each key's line replaced by its line (removed
// when that is empty). Whatever the fault, its connect-to entries still lead a sign-in to the
// stand-in, which would log it.
QByteArray StandInFileWith(const QString& path, const QList<QPair<QByteArray, QByteArray>>& changes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray& line : lines)
        for (const auto& [key, with] : changes)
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
        QTest::addColumn<QByteArray>("content");  // the file; null: the file is named but missing
        QTest::addColumn<QString>("text");        // the error line; empty: none, and the sign-in works
        QTest::addColumn<QString>("fault");       // in the tool tip
        const QString standIn = service->configPath();
        auto with = [&standIn](const QByteArray& key, const QByteArray& line) {
            return StandInFileWith(standIn, {{key, line}});
        };
        QTest::newRow("the named file is missing") << QByteArray() << "未找到服务配置." << "未找到";
        QTest::newRow("empty") << QByteArray("") << "服务配置有误." << "为空";
        QTest::newRow("too large") << with("Trace", "Trace=false\n;" + QByteArray(1 << 20, 'x')) << "服务配置有误."
                                   << "过大 (超过 1 MiB)";
        QTest::newRow("not an INI file") << QByteArray("[Service\n") << "服务配置有误." << "不是 INI 文件";
        QTest::newRow("no [Service] section") << with("Trace", "Trace=false").replace("[Service]", "[Rezmo]")
                                              << "服务配置有误." << "没有 [Service] 节";
        QTest::newRow("a key missing") << with("AppKey", "") << "服务配置有误." << "缺少 AppKey";
        QTest::newRow("a host not valid") << with("ApiHost", "ApiHost=api.rezmo.test/x") << "服务配置有误."
                                          << "ApiHost 的值 \"api.rezmo.test/x\" 不是主机名或地址";
        QTest::newRow("a link host not valid") << with("SignUpHost", "SignUpHost=") << "服务配置有误."
                                               << "SignUpHost 的值 \"\" 不是主机名或地址";
        QTest::newRow("the secret not valid") << with("AppSecret", "AppSecret=secret") << "服务配置有误."
                                              << "AppSecret 的值不是32 位小写十六进制字符";
        QTest::newRow("a good file") << with("Trace", "Trace=false") << "" << "";
        // The connect-to entries spell the absolute name as the value does; TLS still verifies
        // the stand-in's certificate for the name.
        QFile file(standIn);
        QByteArray absolute = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        absolute.replace("rezmo.test", "rezmo.test.");
        QTest::newRow("absolute host names") << absolute << "" << "";
    }

    void toldAndNoSignIn()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(QString, fault);
        const QString path = content.isNull() ? dir.filePath("missing.ini") : Written(content);
        QVERIFY(!path.isEmpty());
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(path));
        RZServiceConfig::SetCurrent(RZServiceConfig::Load());
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(service->configPath()));
        (*service)->clearLog();

        CRZLogInDlg dlg(nullptr);
        QCOMPARE(errorLine(dlg)->text(), text);
        // In the client's language, with the file's path and the key's name as they are.
        QCOMPARE(errorLine(dlg)->toolTip(),
                 fault.isEmpty() ? QString()
                                 : Qt::convertFromPlainText("服务配置 " + path + ": " + fault, Qt::WhiteSpaceNormal));
        dlg.findChild<QEditLabel*>("label_UserName")->SetEditText(service->account());
        dlg.findChild<QPassWordLabel*>("label_PassWord")->SetEditText(service->password());
        errorLine(dlg)->clear();
        QCOMPARE(dlg.LogIn(), text.isEmpty() ? rzresult::kOk : rzresult::kNoAnswer);
        QCOMPARE(errorLine(dlg)->text(), text);  // said again at the press
        QCOMPARE(dlg.IsLogSuc(), text.isEmpty());
        QCOMPARE((*service)->requestCount(rzdev::endpoint::Token) > 0, text.isEmpty());
    }

    // The page links open their pages on the configured hosts, as bare hosts; without a usable
    // configuration they open nothing and say why in the error line, as the sign-in does.
    void pageLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("page");  // empty: none opens
        const QString signUp = "/signup/signup.php?topnav=1";
        const QString recovery = "/member/getpwd/getpwd0.php?entry=sso";
        QTest::newRow("sign-up") << "Label_Regist" << QByteArray("SignUpHost") << QByteArray("SignUpHost=su.rezmo.test")
                                 << "https://su.rezmo.test" + signUp;
        QTest::newRow("recovery, absolute host with a port")
            << "Label_FindPassWord" << QByteArray("RecoveryHost") << QByteArray("RecoveryHost=rc.rezmo.test.:8443")
            << "https://rc.rezmo.test.:8443" + recovery;
        QTest::newRow("sign-up, another value faulty")
            << "Label_Regist" << QByteArray("AppKey") << QByteArray("AppKey=1") << "";
        QTest::newRow("recovery, its host faulty")
            << "Label_FindPassWord" << QByteArray("RecoveryHost") << QByteArray("RecoveryHost=https://rc.rezmo.test")
            << "";
        QTest::newRow("recovery, no file") << "Label_FindPassWord" << QByteArray() << QByteArray() << "";
    }

    void pageLinks()
    {
        QFETCH(QString, link);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, page);
        const QString path = key.isEmpty() ? dir.filePath("missing.ini")
                                           : Written(StandInFileWith(service->configPath(), {{key, line}}));
        QVERIFY(!path.isEmpty());
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(path));
        RZServiceConfig::SetCurrent(RZServiceConfig::Load());
        qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(service->configPath()));
        QList<QUrl> opened;
        RZOpenLink::SetOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });

        CRZLogInDlg dlg(nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // What an earlier press left there; the link puts the fault back.
        errorLine(dlg)->setText("用户名密码不能为空.");
        QTest::mouseClick(dlg.findChild<QLogWindowContrlLabel*>(link), Qt::LeftButton);
        RZOpenLink::SetOpener({});
        QCOMPARE(opened, page.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(page)});
        QCOMPARE(errorLine(dlg)->text(), page.isEmpty() ? QString(key.isEmpty() ? "未找到服务配置." : "服务配置有误.")
                                                        : QString("用户名密码不能为空."));
        if (page.isEmpty())
            QVERIFY(errorLine(dlg)->toolTip().contains(path));
    }
};

RZ_TEST_MAIN(TestLoginConfig)
#include "test_loginconfig.moc"
