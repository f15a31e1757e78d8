#include "RZApiCall.h"

#include "RZAnswerSource.h"
#include "RZJson.h"
#include "RZRequest.h"
#include "RZResultCodes.h"

RZApiCall::RZApiCall(RZServiceConfig config, ProxyInfo proxy, std::string url, std::string token,
                     TokenRenewal renewal)
    : config(std::move(config))
    , proxy(std::move(proxy))
    , url(std::move(url))
    , token(std::move(token))
    , renewal(std::move(renewal))
{
}

RZApiCall& RZApiCall::Token()
{
    return Bytes("token", token);
}

RZApiCall& RZApiCall::Text(const char* name, const QString& value)
{
    return Bytes(name, value.toUtf8().toStdString());
}

RZApiCall& RZApiCall::Local8(const char* name, const QString& value)
{
    return Bytes(name, value.toLocal8Bit().toStdString());
}

RZApiCall& RZApiCall::Bytes(const char* name, const std::string& value)
{
    fields.push_back({name, value});
    return *this;
}

RZApiCall& RZApiCall::LongTimeout()
{
    longTimeout = true;
    return *this;
}

RZApiCall& RZApiCall::WindowWaits()
{
    windowWaits = true;
    return *this;
}

RZApiCall& RZApiCall::ListingAnswer()
{
    listingAnswer = true;
    return *this;
}

const Json::Value& RZApiCall::Data() const
{
    return rzjson::Member(root, "data");
}

int RZApiCall::Send()
{
    root = Json::Value();
    answered = false;
    int code = rzresult::kNoAnswer;
    {
        RZRequest request(config);
        if (!request.IsValid())
            return rzresult::kNoAnswer;
        for (const Field& field : fields)
            request.AddField(field.name, field.value);
        request.EnableTrace();
        if (longTimeout)
            request.SetLongTimeout();
        else if (windowWaits)
            request.SetWindowWaits();
        request.SetProxy(proxy);
        if (listingAnswer)
            request.SetBodyLimit(RZRequest::kMaxListingBodyBytes);
        // Any status with a body is read: the service's JSON counts, not the HTTP status.
        long status = -1;
        const std::string* body = RZAnswerSource::Current().Fetch(request, url, RZRequest::Post, status);
        if (!body || body->empty() || status < 0)
            return rzresult::kNoAnswer;
        if (!rzjson::Parse(*body, root))
            return rzresult::kNoAnswer;
        answered = true;
        code = rzjson::Code(rzjson::Member(root, "err_code"));
    }
    // The renewal is a request of its own; this one's handle is already released.
    if (code == rzresult::kTokenExpired && renewal)
        renewal();
    return code;
}
