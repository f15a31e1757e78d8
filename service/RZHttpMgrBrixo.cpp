// The microblog proxy (profile and status post), the avatar download and the proxy test.
#include "RZHttpMgr.h"

#include "RZAnswerSource.h"
#include "RZFileSink.h"
#include "RZGatewayLink.h"
#include "RZJson.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdio>

using rzjson::Member;

namespace {
// An avatar is a small picture; anything larger is refused rather than held.
constexpr std::uint64_t kMaxAvatarBytes = std::uint64_t(4) << 20;
const long kFirstErrorStatus = 400;
// The proxy test gives up on an address that takes longer than this to accept.
const long kProxyTestConnectSecs = 10;

std::string BrixoUrl(const RZServiceConfig& config, const char* pathAndQuery)
{
    return "https://" + config.brixoProxyHost.toStdString() + pathAndQuery + config.brixoAppKey.toStdString();
}

// Sends the microblog request and parses its answer; false when no usable answer came.
bool SendToBrixo(RZRequest& request, const std::string& url, RZRequest::Method method, const QString& user,
                 const QString& password, const ProxyInfo& proxy, Json::Value& root)
{
    if (!request.IsValid())
        return false;
    // Credentials travel in the Authorization header, so these requests are never traced.
    request.SetBasicAuth(user.toLocal8Bit().toStdString(), password.toLocal8Bit().toStdString());
    request.SetProxy(proxy);
    long status = -1;
    const std::string* body = RZAnswerSource::Current().Fetch(request, url, method, status);
    return body && !body->empty() && status >= 0 && rzjson::Parse(*body, root);
}
}  // namespace

void RZHttpMgr::GetBrixoInfo(const QString& user, const QString& password, BrixoInfo& info)
{
    // The disk password goes to the microblog only for a microblog account.
    if (RZGatewayLink::Settings().GetAccountType() != AccountType_Brixo)
        return;
    const RZServiceConfig config = RZServiceConfig::Current();
    RZRequest request(config);
    Json::Value root;
    if (!SendToBrixo(request, BrixoUrl(config, "/brixo/?m=users&a=show_profile&source="), RZRequest::Get, user,
                     password, UserProxy(), root))
        return;
    info.screen_name = rzjson::Text(Member(root, "screen_name"));
    info.profile_image_url = rzjson::Local8(Member(root, "profile_image_url"));
}

int RZHttpMgr::ShareToBrixo(const QString& user, const QString& password, const QString& text)
{
    const RZServiceConfig config = RZServiceConfig::Current();
    RZRequest request(config);
    request.AddField("status", text.toUtf8().toStdString());
    request.SetWindowWaits();
    Json::Value root;
    if (!SendToBrixo(request, BrixoUrl(config, "/brixo/?m=statuses&a=update&source="), RZRequest::Post, user,
                     password, UserProxy(), root))
        return rzresult::kNoAnswer;
    // The microblog gives its code as text or as a number; a number is not success.
    const Json::Value& code = Member(root, "error_code");
    if (rzjson::IsInteger(code))
        return rzjson::Code(code);
    const quint64 value = rzjson::UnsignedFromText(rzjson::Text(code));
    return value > quint64(INT_MAX) ? INT_MAX : int(value);
}

void RZHttpMgr::GetUserPicFile(const QString& url, QString& path)
{
    RZRequest request(RZServiceConfig::Current());
    if (!request.IsValid())
        return;
    // Written beside the avatar first, so a failed or refused download leaves the old one; the
    // client's own file, so the user's alone (the rename keeps the mode).
    RZFileSink sink(QFileInfo(path).absolutePath(), kMaxAvatarBytes, RZFileSink::kPrivateMode);
    request.RestrictToHttp();
    request.EnableTrace();
    request.SetWriter(&RZHttpMgr::writefunc, &sink);
    request.SetProxy(UserProxy());
    const CURLcode code = request.Perform(url.toLocal8Bit().toStdString(), RZRequest::Get);
    sink.Close();
    const long status = request.Status();
    const bool ok = code == CURLE_OK && status >= 200 && status < 300 && sink.Created();
    if (!ok || std::rename(QFile::encodeName(sink.Path()).constData(), QFile::encodeName(path).constData()) != 0)
        sink.Discard();
}

int RZHttpMgr::TestProxy(QString url, QString addr, QString port, QString user, QString password)
{
    // Like every other request, the test sends no proxy credentials: what works here works there.
    Q_UNUSED(user);
    Q_UNUSED(password);
    RZRequest request(RZServiceConfig::Current());
    if (!request.IsValid())
        return rzresult::kNoAnswer;
    request.AddField("testProxy", "helloRezmo");
    if (addr.isEmpty())
        return rzresult::kNoAnswer;
    ProxyInfo proxy;
    proxy.addr = addr;
    proxy.port = port;
    proxy.type = ProxyType_Http;
    request.SetProxy(proxy);
    // A silent address must not hold the settings dialog for minutes.
    request.SetConnectLimit(kProxyTestConnectSecs);
    request.SetWindowWaits();
    request.EnableTrace();
    if (request.Perform(url.toLocal8Bit().toStdString()) != CURLE_OK)
        return rzresult::kNoAnswer;
    // Through a forward proxy every error status (407, 502, ...) is the proxy's or beyond it.
    const long status = request.Status();
    return (status < 0 || status >= kFirstErrorStatus) ? rzresult::kNoAnswer : rzresult::kOk;
}
