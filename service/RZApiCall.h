#pragma once
// One cloud API request on the shared skeleton: a multipart POST of text fields in the order they
// are added, the answer parsed as JSON and its "err_code" as the result, and the token renewal on
// 702 for the requests that renew. Made by RZHttpMgr, which hands it the deployment settings, the
// proxy record, the token and the renewal; each operation states only its fields and answer keys.
#include "RZRecords.h"
#include "RZServiceConfig.h"

#include <QString>
#include <curl/curl.h>
#include <functional>
#include <json/json.h>
#include <memory>
#include <string>
#include <vector>

class RZRequest;

class RZApiCall {
public:
    // Runs once when the answer is 702 and gives the token request's result; empty for the
    // requests that do not renew.
    using TokenRenewal = std::function<int()>;

    RZApiCall(RZServiceConfig config, ProxyInfo proxy, std::string url, std::string token, TokenRenewal renewal);

    RZApiCall& Token();                                          // "token", the token it was made with
    RZApiCall& Text(const char* name, const QString& value);     // UTF-8
    RZApiCall& Local8(const char* name, const QString& value);   // the process's 8-bit encoding
    RZApiCall& Bytes(const char* name, const std::string& value);
    RZApiCall& LongTimeout();
    // A listing of a folder or the bin: its answer may be as large as the disk's largest folder.
    RZApiCall& ListingAnswer();

    // 99 when no usable answer came; otherwise "err_code" (absent: 0).
    int Send();

    // Send() in two halves, for a driver of several calls at once: the request to run against
    // Url() (null when no handle could be made), then, once it ran with the result `code`, the
    // reading of what it brought; the request is released before the renewal on 702.
    std::unique_ptr<RZRequest> MakeRequest() const;
    const std::string& Url() const { return url; }
    int Finish(std::unique_ptr<RZRequest> request, CURLcode code);

    // True when the last Send() read a parsed answer.
    bool Answered() const { return answered; }
    // True when the last answer was 702 and the renewal it made got a new token.
    bool Renewed() const { return renewed; }
    const Json::Value& Root() const { return root; }
    // root."data", or null.
    const Json::Value& Data() const;

private:
    int Read(const std::string* body, long status);
    int Renew(int code);

    struct Field {
        std::string name;
        std::string value;
    };

    RZServiceConfig config;
    ProxyInfo proxy;
    std::string url;
    std::string token;
    TokenRenewal renewal;
    bool longTimeout = false;
    bool listingAnswer = false;
    std::vector<Field> fields;
    Json::Value root;
    bool answered = false;
    bool renewed = false;
};
