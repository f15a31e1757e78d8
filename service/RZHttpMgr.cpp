// The gateway's core: the instance, the stop sets, the token and its signature.
#include "RZHttpMgr.h"

#include "RZAnswerSource.h"
#include "RZApiCall.h"
#include "RZGatewayLink.h"
#include "RZHelpers.h"
#include "RZJson.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"

#include <QDateTime>
#include <QMutexLocker>
#include <algorithm>
#include <climits>

namespace {
const char kBrixoAppType[] = "tazrot";
// The sign-in's clock request has the local clock to fall back on, so it gets only a short part
// of the window's one limit; the token request, which has none, the rest.
constexpr long kServerTimeShareMaxMs = 5000;
// With a guiRequestTimeout of 8 seconds the share is 8000/4 = 2000 ms; from 20 seconds up it stops
// at 5000 ms.
long ServerTimeShareMs(const RZServiceConfig& config)
{
    return std::min(kServerTimeShareMaxMs, long(config.guiRequestTimeout) * 1000 / 4);
}
}  // namespace

RZHttpMgr* RZHttpMgr::InitInstance()
{
    // A function-local static, so the one instance is built on the first call and lives until
    // exit.
    static RZHttpMgr instance;
    return &instance;
}

RZHttpMgr::RZHttpMgr()
{
    // The captureless lambda converts to the plain function pointer UidReader; it goes through
    // InitInstance, so it reads this same instance's uid under tokenMutex.
    RZGatewayLink::HandUid([] { return RZHttpMgr::InitInstance()->GetUID(); });
}

// Withdrawing the reader leaves Uid() giving an empty string instead of reaching a destroyed
// instance during exit.
RZHttpMgr::~RZHttpMgr() { RZGatewayLink::HandUid(nullptr); }

void RZHttpMgr::StopUpLoadTask(const QString& key)
{
    QMutexLocker lock(&stopMutex);
    uploadStopKeys.insert(key);
}

void RZHttpMgr::StopDownLoadTask(const QString& key)
{
    QMutexLocker lock(&stopMutex);
    downloadStopKeys.insert(key);
}

void RZHttpMgr::AbortRunningRequests()
{
    RZRequest::AbortRunning();
}

bool RZHttpMgr::TakeDownLoadStop(const QString& key)
{
    return TakeStopRequest(downloadStopKeys, key);
}

bool RZHttpMgr::TakeStopRequest(std::set<QString>& keys, const QString& key)
{
    QMutexLocker lock(&stopMutex);
    return keys.erase(key) > 0;
}

std::string RZHttpMgr::Token()
{
    QMutexLocker lock(&tokenMutex);
    return token;
}

void RZHttpMgr::SetTokenAndUid(const std::string& newToken, const std::string& newUid)
{
    QMutexLocker lock(&tokenMutex);
    token = newToken;
    uid = newUid;
}

std::string RZHttpMgr::GetUID()
{
    QMutexLocker lock(&tokenMutex);
    return uid;
}

int RZHttpMgr::RenewToken()
{
    QString account;
    QString password;
    RZGatewayLink::Settings().GetUserInfo(account, password);
    // The account is read afresh from the settings, so a changed account is used on the next
    // renewal; until the settings store is handed over it is blank.
    return GetToken(account.toLocal8Bit().toStdString(), password.toLocal8Bit().toStdString());
}

std::string RZHttpMgr::ApiUrl(const char* pathAndQuery)
{
    return "http://" + RZServiceConfig::Current().apiHost.toStdString() + pathAndQuery;
}

RZApiCall RZHttpMgr::ApiCall(const char* pathAndQuery, Renewal renewal)
{
    return CallTo(ApiUrl(pathAndQuery), renewal);
}

RZApiCall RZHttpMgr::CallTo(std::string url, Renewal renewal)
{
    RZApiCall::TokenRenewal renew;
    if (renewal == Renews)
        renew = [this] { return RenewToken(); };  // the caller sees 702, and the call whether it worked
    // The token is read when the call is made, not when it is sent.
    return RZApiCall(RZServiceConfig::Current(), UserProxy(), std::move(url), Token(), std::move(renew));
}

ProxyInfo RZHttpMgr::UserProxy()
{
    ProxyInfo proxy;
    RZGatewayLink::Settings().GetProxyInfo(proxy);
    return proxy;
}

int RZHttpMgr::GetServerTime(int& time)
{
    return ServerTime(time, 0);
}

int RZHttpMgr::ServerTime(int& time, long windowShareMs)
{
    const RZServiceConfig config = RZServiceConfig::Current();
    RZRequest request(config);
    if (!request.IsValid())
        return rzresult::kNoAnswer;
    request.EnableTrace();
    request.SetLongTimeout();
    request.LimitWindowShare(windowShareMs);
    request.SetProxy(UserProxy());
    const std::string url = "http://" + config.apiHost.toStdString() + "/?a=get_now_time";
    long status = -1;
    const std::string* body = RZAnswerSource::Current().Fetch(request, url, RZRequest::Post, status);
    // A transport failure, a non-200 status or an empty body all count as no answer, so GetToken
    // falls back to the local clock.
    if (!body || status != rzresult::kHttpOk || body->empty())
        return rzresult::kNoAnswer;
    Json::Value root;
    if (!rzjson::Parse(*body, root))
        return rzresult::kNoAnswer;
    // The service may answer with a JSON number or a numeric string; a string is clamped into
    // 0..INT_MAX, so 3000000000 becomes 2147483647.
    if (rzjson::IsInteger(root))
        time = rzjson::Code(root);
    else if (root.isString())
        time = int(qBound<quint64>(0, rzjson::UnsignedFromText(rzjson::Text(root)), quint64(INT_MAX)));
    return rzresult::kOk;
}

std::string RZHttpMgr::MakeSignature(std::string key, std::string message)
{
    int length = 0;
    // The SHA-256 digest is 32 bytes, so the signature is 64 lower-case hex characters; the length
    // hmac_sha256 reports goes unused here.
    const std::string digest =
        hmac_sha256(key, int(key.size()), message, int(message.size()), nullptr, length);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0f]);
    }
    return hex;
}

int RZHttpMgr::GetToken(std::string account, std::string password)
{
    const RZServiceConfig config = RZServiceConfig::Current();
    // A window that waits for the sign-in waits one limit for its two requests (and a repeat on
    // a fresh connection), not one limit each.
    RZRequest::WindowBudgetScope budget(config);
    int serverTime = 0;
    // If the server clock cannot be read, the local Unix time in seconds is used, so the sign-in
    // still goes ahead.
    const std::string time = ServerTime(serverTime, ServerTimeShareMs(config)) == rzresult::kOk
                                 ? std::to_string(serverTime)
                                 : std::to_string(QDateTime::currentSecsSinceEpoch());
    const std::string appKey = config.appKey.toStdString();
    // The signed text holds the four form fields by name in alphabetical order; the app secret is
    // only the HMAC key and is not among the form fields.
    const std::string base = "account=" + account + "&appkey=" + appKey + "&password=" + password + "&time=" + time;

    // DoesNotRenew: a 702 here must not call RenewToken, which would call GetToken again.
    RZApiCall call = CallTo("https://" + config.apiHost.toStdString() + "/?m=auth&a=get_token", DoesNotRenew);
    call.Bytes("account", account)
        .Bytes("password", password)
        .Bytes("appkey", appKey)
        .Bytes("time", time)
        .Bytes("signature", MakeSignature(config.appSecret.toStdString(), base))
        .LongTimeout();
    // app_type is added after signing, so the signature does not cover it.
    if (RZGatewayLink::Settings().GetAccountType() == AccountType_Brixo)
        call.Bytes("app_type", kBrixoAppType);
    const int result = call.Send();
    // Without an answer the previous token and uid stay in place.
    if (!call.Answered())
        return rzresult::kNoAnswer;
    // Any parsed answer replaces both; an error answer, which has no "data", empties them.
    SetTokenAndUid(rzjson::Bytes(rzjson::Member(call.Data(), "token")),
                   rzjson::Bytes(rzjson::Member(call.Data(), "uid")));
    return result;
}
