#pragma once
// One cloud API request on the shared skeleton: a multipart POST of text fields in the order they
// are added, the answer parsed as JSON and its "err_code" as the result, and the token renewed on
// 702 for the requests that renew. Each operation states only its path, fields and answer keys.
#include <QString>
#include <json/json.h>
#include <string>
#include <vector>

// The text after the last "/" of path (all of it when it has none).
QString LastComponent(const QString& path);

class RZApiCall {
public:
    enum Renewal { Renews, DoesNotRenew };

    // "http://" + API host + pathAndQuery.
    static std::string ApiUrl(const char* pathAndQuery);

    RZApiCall(std::string url, Renewal renewal);

    RZApiCall& Token();                                          // "token", the current token
    RZApiCall& Text(const char* name, const QString& value);     // UTF-8
    RZApiCall& Local8(const char* name, const QString& value);   // the process's 8-bit encoding
    RZApiCall& Bytes(const char* name, const std::string& value);
    RZApiCall& LongTimeout();
    RZApiCall& InteractiveTimeout();

    // 99 when no usable answer came; otherwise "err_code" (absent: 0).
    int Send();

    // True when the last Send() read a parsed answer.
    bool Answered() const { return answered; }
    const Json::Value& Root() const { return root; }
    // root."data", or null.
    const Json::Value& Data() const;

private:
    struct Field {
        std::string name;
        std::string value;
    };

    std::string url;
    Renewal renewal;
    bool longTimeout = false;
    bool interactiveTimeout = false;
    std::vector<Field> fields;
    Json::Value root;
    bool answered = false;
};
