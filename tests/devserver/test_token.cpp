// The token request: the stand-in recomputes the signature with its own HMAC and refuses
// anything a real service would refuse.
#include "CurlClient.h"
#include "TestService.h"
#include "rztest.h"

#include <QMessageAuthenticationCode>

namespace {
// Token requests must use https; the plain-http refusal row swaps in the http form of this
// address.
const std::string kTokenUrl = "https://api.rezmo.test/?m=auth&a=get_token";

// Computes HMAC-SHA256 of base keyed with secret as lowercase hex with Qt, separately from the
// server's own check.
std::string qtSignature(const std::string& secret, const std::string& base)
{
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(base), QByteArray::fromStdString(secret),
                                            QCryptographicHash::Sha256).toHex().toStdString();
}
}  // namespace

class TestToken : public QObject {
    Q_OBJECT

    CurlForm signedForm(TestService& service, const std::string& account, const std::string& password,
                        const std::string& time = "1765862400")
    {
        // The signature base lists account, appkey, password and time in name order, while the
        // form fields run account, password, appkey, time, signature; refusals relies on that
        // order, with signature at index 4, appkey at 2 and time at 3.
        const std::string base = "account=" + account + "&appkey=" + service->appKey() + "&password="
            + password + "&time=" + time;
        return CurlForm{{{"account", account}, {"password", password}, {"appkey", service->appKey()},
                         {"time", time}, {"signature", qtSignature(service->appSecret(), base)}}, {}, {}};
    }

private slots:
    void signedRequestGetsTokenThatOpensTheApi()
    {
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        CurlClient client(service.server());
        const CurlReply reply = client.post(kTokenUrl, signedForm(service, rzdev::DevServer::DefaultAccount,
                                                                  rzdev::DevServer::DefaultPassword));
        QCOMPARE(reply.code, CURLE_OK);
        const Json::Value answer = reply.json();
        QCOMPARE(answer["err_code"].asInt(), 0);
        QCOMPARE(answer["data"]["uid"].asString(), std::string(rzdev::DevServer::DefaultUid));
        const std::string token = answer["data"]["token"].asString();
        // Token is expected to be exactly 32 characters.
        QCOMPARE(token.size(), size_t(32));

        const CurlReply quota = client.post("http://api.rezmo.test/index.php?m=file&a=get_quota",
                                            CurlForm{{{"token", token}}, {}, {}});
        QCOMPARE(quota.json()["err_code"].asInt(), 0);
        // The quota total arrives as a string and must equal DefaultQuota written in decimal.
        QCOMPARE(quota.json()["data"]["total"].asString(), std::to_string(rzdev::DevServer::DefaultQuota));

        // After the user's tokens are expired, the same token must be answered with TokenExpired.
        service->expireTokens(rzdev::DevServer::DefaultUid);
        const CurlReply expired = client.post("http://api.rezmo.test/index.php?m=file&a=get_quota",
                                              CurlForm{{{"token", token}}, {}, {}});
        QCOMPARE(expired.json()["err_code"].asInt(), rzdev::errc::TokenExpired);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("mutation");
        QTest::addColumn<int>("expected");
        QTest::newRow("wrong signature") << 0 << rzdev::errc::BadSignature;
        QTest::newRow("wrong password") << 1 << rzdev::errc::BadPassword;
        QTest::newRow("fields out of order") << 2 << rzdev::errc::BadRequest;
        QTest::newRow("plain http") << 3 << rzdev::errc::NeedsTls;
        QTest::newRow("wrong app key") << 4 << rzdev::errc::BadSignature;
        QTest::newRow("microblog sign-in of a disk-only account") << 5 << rzdev::errc::BadPassword;
        QTest::newRow("unknown app_type") << 6 << rzdev::errc::BadRequest;
    }

    void refusals()
    {
        QFETCH(int, mutation);
        QFETCH(int, expected);
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        service->addAccount("disk-only", "pw", "", {rzdev::RezmoAccount});
        std::string account = rzdev::DevServer::DefaultAccount;
        std::string url = kTokenUrl;
        CurlForm form = signedForm(service, account, rzdev::DevServer::DefaultPassword);
        switch (mutation) {
        // Flips the last character of the signature: a final '0' becomes '1', and any other
        // character becomes '0', so the signature always changes.
        case 0: form.fields[4].second.back() = form.fields[4].second.back() == '0' ? '1' : '0'; break;
        case 1: form = signedForm(service, account, "not-the-password"); break;
        // Swaps appkey and time; the signature still matches the name-ordered base, so only the
        // field order causes BadRequest.
        case 2: std::swap(form.fields[2], form.fields[3]); break;
        case 3: url = "http://api.rezmo.test/?m=auth&a=get_token"; break;
        // Replaces the app key after signing, so the signature no longer matches and BadSignature
        // is expected.
        case 4: form.fields[2].second = "1234567890"; break;
        // The disk-only account is signed correctly, then an app_type field is appended; the
        // expected code is BadPassword.
        case 5: form = signedForm(service, "disk-only", "pw"); form.fields.push_back({"app_type", "tazrot"}); break;
        // An app_type value the service does not accept gives BadRequest.
        case 6: form.fields.push_back({"app_type", "other"}); break;
        }
        CurlClient client(service.server());
        const CurlReply reply = client.post(url, form);
        QCOMPARE(reply.code, CURLE_OK);
        QCOMPARE(reply.json()["err_code"].asInt(), expected);
        // No refusal may hand out a token, whatever its code.
        QVERIFY(!reply.json()["data"].isMember("token"));
    }

    void serverTimeIsABareInteger()
    {
        TestService service;
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        CurlClient client(service.server());
        // Asks for the server time with an empty form and no m parameter; the answer must be a
        // bare JSON integer within 60 seconds of local time.
        const CurlReply reply = client.post("http://api.rezmo.test/?a=get_now_time", CurlForm{});
        QCOMPARE(reply.status, 200L);
        QVERIFY(reply.json().isIntegral());
        QVERIFY(std::abs(reply.json().asInt64() - QDateTime::currentSecsSinceEpoch()) < 60);
        QCOMPARE(service->requests(rzdev::endpoint::ServerTime).size(), size_t(1));
    }

    void wrongCaIsRefusedByTheClient()
    {
        TestService first, second;
        QVERIFY(first.isValid() && second.isValid());
        CurlClient client(first.server());
        client.caFile_ = second->caFile();  // another start's CA does not vouch for this one
        const CurlReply reply = client.post(kTokenUrl, CurlForm{});
        // Either of curl's two certificate-failure codes is accepted, since the request is refused
        // during the TLS handshake.
        QVERIFY(reply.code == CURLE_PEER_FAILED_VERIFICATION || reply.code == CURLE_SSL_CACERT);
    }
};

RZ_TEST_MAIN(TestToken)
#include "test_token.moc"
