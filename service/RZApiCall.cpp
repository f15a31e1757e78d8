/*
 * Builds one multipart POST to the cloud API and reads its JSON answer. The builder methods only
 * record fields and flags, and MakeRequest turns them into a fresh RZRequest each time it is
 * called. Send runs that request through the current answer source, while Finish reads a request
 * that some other driver ran. Both go through Read and then Renew, so root, answered and renewed
 * always describe the latest attempt.
 */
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

// Fields keep the order of the calls, duplicates included, and every request made later repeats
// all of them.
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

RZApiCall& RZApiCall::ListingAnswer()
{
    listingAnswer = true;
    return *this;
}

const Json::Value& RZApiCall::Data() const
{
    return rzjson::Member(root, "data");
}

// Because it is const, it can be called again for a repeated call with the same fields; it gives
// null when the RZRequest reports itself invalid.
std::unique_ptr<RZRequest> RZApiCall::MakeRequest() const
{
    auto request = std::make_unique<RZRequest>(config);
    if (!request->IsValid())
        return nullptr;
    for (const Field& field : fields)
        request->AddField(field.name, field.value);
    request->EnableTrace();
    if (longTimeout)
        request->SetLongTimeout();
    request->SetProxy(proxy);
    if (listingAnswer)
        request->SetBodyLimit(RZRequest::kMaxListingBodyBytes);
    return request;
}

// A status below zero marks a transport failure; answered turns true only after the body parsed.
int RZApiCall::Read(const std::string* body, long status)
{
    root = Json::Value();
    answered = false;
    // Any status with a body is read: the service's JSON counts, not the HTTP status.
    if (!body || body->empty() || status < 0)
        return rzresult::kNoAnswer;
    if (!rzjson::Parse(*body, root))
        return rzresult::kNoAnswer;
    answered = true;
    return rzjson::Code(rzjson::Member(root, "err_code"));
}

int RZApiCall::Renew(int code)
{
    // The renewal runs only for the token-expired code, and the code is returned unchanged even
    // when a new token came.
    renewed = code == rzresult::kTokenExpired && renewal && renewal() == rzresult::kOk;
    return code;
}

int RZApiCall::Finish(std::unique_ptr<RZRequest> request, CURLcode code)
{
    int result = rzresult::kNoAnswer;
    if (request)
        result = Read(code == CURLE_OK ? &request->Body() : nullptr, code == CURLE_OK ? request->Status() : -1);
    request.reset();
    return Renew(result);
}

int RZApiCall::Send()
{
    // Renewed is reset here because the early return below skips Renew.
    root = Json::Value();
    answered = false;
    renewed = false;
    int code = rzresult::kNoAnswer;
    {
        std::unique_ptr<RZRequest> request = MakeRequest();
        if (!request)
            return rzresult::kNoAnswer;
        long status = -1;
        const std::string* body = RZAnswerSource::Current().Fetch(*request, url, RZRequest::Post, status);
        code = Read(body, status);
    }
    // The renewal is a request of its own; this one's handle is already released.
    return Renew(code);
}
