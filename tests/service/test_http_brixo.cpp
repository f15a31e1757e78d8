// The microblog proxy over HTTPS with Basic credentials, and the avatar download.
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SignedIn.h"
#include "StderrCapture.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>

using rzdev::Fault;
using rzresult::kNoAnswer;

// Every case drives the real RZHttpMgr singleton against the test service and then checks what
// that service logged or what landed in the output arguments.
class TestHttpBrixo : public ServiceTest {
    Q_OBJECT

public:
    // Passes NobodySignedIn to the base fixture; the microblog calls here take the account and
    // password as arguments instead.
    TestHttpBrixo()
        : ServiceTest(NobodySignedIn)
    {
    }

private slots:
    void initTestCase()
    {
        ServiceTest::initTestCase();
        // If the base setup failed, the account is not added, because the service may not be ready
        // to take it.
        if (QTest::currentTestFailed())
            return;
        // A ":" in the account and the password must survive the Basic credentials.
        service->addAccount(account.toStdString(), password.toStdString(), "", {rzdev::MicroblogAccount},
                            "微博用户");
    }

    void init()
    {
        ServiceTest::init();
        // GetBrixoInfo sends nothing unless the account type is AccountType_Brixo, as
        // profileOnlyForMicroblogAccounts shows. QtTest runs init before every case, so a case
        // that switches the type cannot leak it into the next one.
        RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Brixo);
    }

    void profile()
    {
        BrixoInfo info;
        RZHttpMgr::InitInstance()->GetBrixoInfo(account, password, info);
        QCOMPARE(info.screen_name, QString("微博用户"));
        QVERIFY(info.profile_image_url.startsWith("http"));

        // Exactly one logged profile request means the call made no retry and no second attempt.
        const auto logged = service->requests(rzdev::endpoint::BrixoProfile);
        QCOMPARE(int(logged.size()), 1);
        QVERIFY(logged[0].tls);
        QCOMPARE(logged[0].method, std::string("GET"));
        QCOMPARE(logged[0].path, std::string("/brixo/"));
        // The app key travels in the "source" query parameter, which must be present for find to
        // give a usable entry.
        QCOMPARE(logged[0].query.find("source")->second, service->brixoAppKey());
        // Builds the expected header the way Basic credentials are formed: the UTF-8 bytes of
        // "account:password", Base64-encoded and prefixed with "Basic ". The colons inside the
        // account and the password stay inside the encoded bytes unchanged.
        const QByteArray basic = "Basic " + (account + ":" + password).toUtf8().toBase64();
        QCOMPARE(QByteArray::fromStdString(logged[0].header("Authorization")), basic);
    }

    void profileAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        // Both keys present: both fields take the answer's values.
        QTest::newRow("both keys") << QByteArray(R"({"screen_name":"名","profile_image_url":"u"})") << 200 << "名"
                                   << "u";
        // A JSON answer without the keys still overwrites both fields, here with empty strings.
        QTest::newRow("missing keys empty the fields") << QByteArray(R"({"id":1})") << 200 << "" << "";
        // The body is parsed even with status 500; the absent image key empties that field.
        QTest::newRow("status is not looked at") << QByteArray(R"({"screen_name":"x"})") << 500 << "x" << "";
        QTest::newRow("not json keeps") << QByteArray("<html>") << 200 << "old" << "old-url";
        QTest::newRow("empty keeps") << QByteArray() << 200 << "old" << "old-url";
    }

    void profileAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QString, image);
        // Fault::raw makes the profile endpoint answer with exactly this body and status.
        service->setFault(rzdev::endpoint::BrixoProfile, Fault::raw(body.toStdString(), status));
        // Seeds known values so the test can tell an untouched field from one that was
        // overwritten.
        BrixoInfo info{"old", "old-url"};
        RZHttpMgr::InitInstance()->GetBrixoInfo(account, password, info);
        QCOMPARE(info.screen_name, name);
        QCOMPARE(info.profile_image_url, image);
    }

    // The disk account's password never goes to the microblog.
    void profileOnlyForMicroblogAccounts()
    {
        // With the disk account type set, the call must return before building any request; init
        // puts the microblog type back for the next case.
        RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Rezmo);
        BrixoInfo info{"old", "old-url"};
        RZHttpMgr::InitInstance()->GetBrixoInfo(account, password, info);
        QCOMPARE(info.screen_name, QString("old"));
        QCOMPARE(service->requestCount(rzdev::endpoint::BrixoProfile), 0);
    }

    void post()
    {
        const QString text = "分享 a file";
        QCOMPARE(RZHttpMgr::InitInstance()->ShareToBrixo(account, password, text), 0);
        const auto logged = service->requests(rzdev::endpoint::BrixoUpdate);
        QCOMPARE(int(logged.size()), 1);
        QCOMPARE(logged[0].method, std::string("POST"));
        // The form carries exactly one part, "status", holding the text unchanged, including its
        // non-ASCII characters.
        QCOMPARE(logged[0].partNames(), std::vector<std::string>{"status"});
        QCOMPARE(logged[0].part("status")->value, text.toStdString());
        QVERIFY(!logged[0].header("Authorization").empty());
        // Over the limit: the stand-in answers 400.
        QCOMPARE(RZHttpMgr::InitInstance()->ShareToBrixo(account, password, QString(300, QChar('x'))), 400);
        // Only a nonzero result is required for a wrong password; the exact code is not pinned.
        QCOMPARE(RZHttpMgr::InitInstance()->ShareToBrixo(account, "wrong", text) != 0, true);
    }

    void postAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        // error_code handling: an absent key gives 0, and empty or non-numeric text also gives 0.
        // Numeric text and JSON integers give their value. A body that is not JSON, or is empty,
        // gives kNoAnswer.
        QTest::newRow("no error_code") << QByteArray(R"({"id":1})") << 0;
        QTest::newRow("empty text") << QByteArray(R"({"error_code":""})") << 0;
        QTest::newRow("text 400") << QByteArray(R"({"error_code":"400"})") << 400;
        QTest::newRow("integer 403") << QByteArray(R"({"error_code":403})") << 403;
        QTest::newRow("text not a number") << QByteArray(R"({"error_code":"bad"})") << 0;
        QTest::newRow("not json") << QByteArray("<html>") << kNoAnswer;
        QTest::newRow("empty") << QByteArray() << kNoAnswer;
    }

    void postAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        // No status is given, so only the body differs from a normal answer.
        service->setFault(rzdev::endpoint::BrixoUpdate, Fault::raw(body.toStdString()));
        QCOMPARE(RZHttpMgr::InitInstance()->ShareToBrixo(account, password, "t"), result);
    }

    // The microblog requests carry credentials and are never traced.
    void notTraced()
    {
        RZServiceConfig config = RZServiceConfig::FromFile(service.configPath());
        config.trace = true;
        // Turns tracing on for the current configuration only; the file on disk is unchanged.
        RZServiceConfig::SetCurrent(config);
        StderrCapture capture;
        BrixoInfo info;
        RZHttpMgr::InitInstance()->GetBrixoInfo(account, password, info);
        RZHttpMgr::InitInstance()->ShareToBrixo(account, password, "t");
        // finish returns everything written to stderr since the capture began.
        const QByteArray trace = capture.finish();
        // The configuration is restored before any assertion, because a failing QCOMPARE returns
        // at once and would leave tracing on for later cases.
        RZServiceConfig::SetCurrent(RZServiceConfig::FromFile(service.configPath()));
        QCOMPARE(trace, QByteArray());
        // Proves the requests really went through, so the empty trace is not merely the result of
        // a failed call.
        QVERIFY(!info.screen_name.isEmpty());
    }

    // A refused or failed avatar download never replaces the avatar on disk.
    void avatar_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("replaced");
        // A kind of -1 sets no fault, so the avatar is served normally.
        QTest::newRow("served") << -1 << 0 << true;
        QTest::newRow("404 page") << int(Fault::HttpStatus) << 404 << false;
        QTest::newRow("dropped") << int(Fault::Drop) << 0 << false;
        QTest::newRow("empty") << int(Fault::EmptyBody) << 0 << false;
    }

    void avatar()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(bool, replaced);
        // Negative kinds skip setFault entirely. The status is used only by the HttpStatus row;
        // the others pass 0.
        if (kind >= 0) {
            Fault fault = Fault::of(Fault::Kind(kind));
            fault.httpStatus = status;
            service->setFault(rzdev::endpoint::Avatar, fault);
        }
        BrixoInfo info;
        RZHttpMgr::InitInstance()->GetBrixoInfo(account, password, info);
        // The avatar URL comes from the profile answer, so the download below depends on it being
        // non-empty.
        QVERIFY(!info.profile_image_url.isEmpty());
        const QString folder = service.localDir() + "/avatar";
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + "/photo.JPEG";
        // Pre-writes known bytes at the target path, so a replacement shows up as different
        // content.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old avatar");
        old.close();

        RZHttpMgr::InitInstance()->GetUserPicFile(info.profile_image_url, path);
        QFile now(path);
        QVERIFY(now.open(QIODevice::ReadOnly));
        const QByteArray bytes = now.readAll();
        // The file must change exactly when the row expects a replacement and stay byte-for-byte
        // the same otherwise.
        QCOMPARE(bytes != QByteArray("old avatar"), replaced);
        if (replaced)
            QVERIFY(bytes.startsWith("\xff\xd8"));  // a JPEG
        // Only photo.JPEG may remain in the folder, so the download must leave no temporary or
        // partial file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"photo.JPEG"}));
    }

    void avatarOnlyHttp()
    {
        const QString folder = service.localDir() + "/avatar2";
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + "/photo.JPEG";
        RZHttpMgr::InitInstance()->GetUserPicFile("file:///etc/hostname", path);
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

private:
    const QString account = "blog:user@rezmo.test";
    const QString password = "pa:ss";
};

RZ_TEST_MAIN(TestHttpBrixo)
#include "test_http_brixo.moc"
