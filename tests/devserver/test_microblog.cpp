// The microblog proxy (HTTPS, Basic credentials, the weighted text limit) and the avatar.
#include "CurlClient.h"
#include "TestService.h"
#include "rztest.h"

#include <QImage>

class TestMicroblog : public QObject {
    Q_OBJECT

    std::string profileUrl(TestService& s, const std::string& scheme = "https")
    {
        return scheme + "://brixo.rezmo.test/brixo/?m=users&a=show_profile&source=" + s->brixoAppKey();
    }

private slots:
    void profileNeedsBasicCredentials_data()
    {
        QTest::addColumn<QString>("credentials");
        // An empty expected code stands for success, because asString on a missing error_code
        // member yields an empty string, so the comparison below matches only when no error is
        // reported.
        QTest::addColumn<QString>("errorCode");  // "" = a profile
        QTest::newRow("right") << "weibo:user@x:p" << "";  // a ':' in the account name still works
        QTest::newRow("wrong password") << "weibo:user@x:q" << "401";
        QTest::newRow("none") << "" << "401";
        // These credentials are right for an account that was created with only the RezmoAccount
        // kind, so the test expects 403 (refused) rather than 401 (unknown or wrong credentials).
        QTest::newRow("disk-only account") << "disk:pw" << "403";
    }

    void profileNeedsBasicCredentials()
    {
        QFETCH(QString, credentials);
        QFETCH(QString, errorCode);
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        // Two accounts are set up: one holding the MicroblogAccount kind and a display name, and
        // one with only RezmoAccount, which the "disk-only account" row signs in with.
        service->addAccount("weibo:user@x", "p", "", {rzdev::MicroblogAccount}, "微博用户");
        service->addAccount("disk", "pw", "", {rzdev::RezmoAccount});
        CurlClient client(service.server());
        client.basicAuth = credentials.toStdString();
        const Json::Value answer = client.get(profileUrl(service)).json();
        QCOMPARE(QString::fromStdString(answer["error_code"].asString()), errorCode);
        if (errorCode.isEmpty()) {
            QCOMPARE(answer["screen_name"].asString(), std::string("微博用户"));
            // The avatar address comes from the profile answer and is fetched with the same
            // client, so the same Basic credentials go along with it.
            const CurlReply avatar = client.get(answer["profile_image_url"].asString());
            QCOMPARE(avatar.status, 200L);
            // Decoding as JPEG and checking for a non-null image with a positive width shows the
            // body is a real picture and not an error page.
            const QImage image = QImage::fromData(QByteArray::fromStdString(avatar.body), "JPEG");
            QVERIFY(!image.isNull());
            QVERIFY(image.width() > 0);
        }
    }

    // The rows pin the weighting: 280 latin passes and 281 fails, so the limit is 280 units; 140
    // ideographs pass and one more latin unit fails, so each ideograph weighs two; 281 characters
    // of 0x3042 fail, so that character weighs one.
    void statusUpdateLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("280 latin") << QString(280, 'a') << "";
        QTest::newRow("281 latin") << QString(281, 'a') << "400";
        QTest::newRow("140 ideographs") << QString(140, QChar(0x4e2d)) << "";
        QTest::newRow("140 ideographs and one more unit") << QString(140, QChar(0x4e2d)) + "a" << "400";
        QTest::newRow("outside the ideograph range counts one") << QString(281, QChar(0x3042)) << "400";
    }

    void statusUpdateLimit()
    {
        QFETCH(QString, text);
        QFETCH(QString, errorCode);
        TestService service;
        QVERIFY(service.isValid());
        CurlClient client(service.server());
        // The default account's correct credentials are used, so only the text length decides each
        // row.
        client.basicAuth = std::string(rzdev::DevServer::DefaultAccount) + ":" + rzdev::DevServer::DefaultPassword;
        const std::string url = "https://brixo.rezmo.test/brixo/?m=statuses&a=update&source=" + service->brixoAppKey();
        const Json::Value answer = client.post(url, CurlForm{{{"status", text.toStdString()}}, {}, {}}).json();
        QCOMPARE(QString::fromStdString(answer["error_code"].asString()), errorCode);
        // The last request logged for the update endpoint must carry an Authorization header
        // beginning with "Basic "; rfind with a start of 0 is a prefix test, and it is checked on
        // refused rows too.
        QCOMPARE(service->requests(rzdev::endpoint::BrixoUpdate).back().header("Authorization").rfind("Basic ", 0), 0u);
    }

    void plainHttpAndWrongSourceAreRefused()
    {
        TestService service;
        QVERIFY(service.isValid());
        CurlClient client(service.server());
        client.basicAuth = std::string(rzdev::DevServer::DefaultAccount) + ":" + rzdev::DevServer::DefaultPassword;
        // Goes to the loopback plain-http port directly, skipping the host name, and expects 403
        // even though the credentials are valid.
        const std::string plain = "http://127.0.0.1:" + std::to_string(service->httpPort())
            + "/brixo/?m=users&a=show_profile&source=" + service->brixoAppKey();
        QCOMPARE(client.get(plain).json()["error_code"].asString(), std::string("403"));
        // A source value other than the app key must produce some error_code; the exact code is
        // not pinned.
        QVERIFY(client.get("https://brixo.rezmo.test/brixo/?m=users&a=show_profile&source=1")
                    .json().isMember("error_code"));
        QCOMPARE(client.get(service->storageBaseUrl() + "/avatar/nobody.jpg").status, 404L);
    }
};

RZ_TEST_MAIN(TestMicroblog)
#include "test_microblog.moc"
