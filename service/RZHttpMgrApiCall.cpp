/*
 * Builds one API request from named fields, sends it with Send(), and keeps the parsed JSON answer
 * for Root(), Data() and Answered(). Token, Text, Local8 and Bytes each append a field and return
 * the same call, so a request is built as one chain ending in Send(). Send() opens a fresh
 * RZRequest, posts every field to the URL, and returns the answer's "err_code". When a Renews call
 * gets the token-expired code, Send() renews the token only after its own request is released.
 */
#include "RZHttpMgrApiCall.h"

#include "RZHttpMgr.h"
#include "RZHttpMgrJson.h"
#include "RZRequest.h"
#include "RZServiceConfig.h"

namespace {
const int kErrTokenExpired = 702;
const int kNoAnswer = 99;
}  // namespace

QString LastComponent(const QString& path)
{
    // lastIndexOf gives -1 when there is no slash, so mid(0) returns the whole string; "a/b/c.txt"
    // gives index 3 and mid(4) "c.txt", and "a/" gives an empty string.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::string RZApiCall::ApiUrl(const char* pathAndQuery)
{
    // No separator is added, so pathAndQuery must begin with "/".
    return "http://" + RZServiceConfig::Current().apiHost.toStdString() + pathAndQuery;
}

RZApiCall::RZApiCall(std::string url, Renewal renewal)
    : url(std::move(url))
    , renewal(renewal)
{
}

RZApiCall& RZApiCall::Token()
{
    // The token is copied into the field when the call is built, so sending the same call again
    // after a renewal still carries the old token.
    return Bytes("token", RZHttpMgr::InitInstance()->Token());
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

RZApiCall& RZApiCall::InteractiveTimeout()
{
    interactiveTimeout = true;
    return *this;
}

const Json::Value& RZApiCall::Data() const
{
    return rzjson::Member(root, "data");
}

int RZApiCall::Send()
{
    // Clearing first means a failed Send never leaves an earlier answer readable through Root(),
    // Data() or Answered().
    root = Json::Value();
    answered = false;
    int code = kNoAnswer;
    {
        RZRequest request(RZServiceConfig::Current());
        if (!request.IsValid())
            return kNoAnswer;
        for (const Field& field : fields)
            request.AddField(field.name, field.value);
        request.EnableTrace();
        if (longTimeout)
            request.SetLongTimeout();
        else if (interactiveTimeout)
            request.SetInteractiveTimeout();
        request.ApplyUserProxy();
        // Any status with a body is read: the service's JSON counts, not the HTTP status.
        if (request.Perform(url) != CURLE_OK || request.Body().empty() || request.Status() < 0)
            return kNoAnswer;
        if (!rzjson::Parse(request.Body(), root))
            return kNoAnswer;
        answered = true;
        // Answered() is how a caller tells a real err_code of 99 from kNoAnswer.
        code = rzjson::Code(rzjson::Member(root, "err_code"));
    }
    // The renewal is a request of its own; this one's handle is already released.
    if (code == kErrTokenExpired && renewal == Renews)
        RZHttpMgr::InitInstance()->RenewToken();
    return code;
}
