#pragma once
// Deployment settings of the service client, read from an INI file (group [Service]): the file
// named by REZMO_SERVICE_CONFIG, else "service.ini" beside the program, else placeholders.
// No secret is compiled in; the placeholders reach nothing.
#include <QString>
#include <QStringList>

struct RZServiceConfig {
    static constexpr int kDefaultTransferTimeoutSecs = 3000;
    // Every request: a connection not made within this ends it (libcurl would wait 300 s).
    static constexpr int kDefaultConnectTimeoutSecs = 20;
    // Every request: no byte for this long ends it.
    static constexpr int kDefaultStallTimeoutSecs = 60;
    // Requests on the GUI thread, whole: the window must never wait minutes for a service.
    static constexpr int kDefaultGuiRequestTimeoutSecs = 20;

    QString apiHost;
    QString brixoProxyHost;
    QString appKey;       // 10 decimal digits
    QString appSecret;    // 32 hexadecimal characters, used as they are as the HMAC key
    QString brixoAppKey;  // "source" of the microblog requests
    QString webSiteHost;
    QString signUpHost;
    QString recoveryHost;
    QString caFile;          // empty: the system's trust store
    QStringList connectTo;   // libcurl connect-to entries HOST:PORT:CONNECT-HOST:CONNECT-PORT
    bool trace = false;      // libcurl's verbose trace (headers only, never bodies)
    int transferTimeout = kDefaultTransferTimeoutSecs;  // seconds, for the long requests
    int connectTimeout = kDefaultConnectTimeoutSecs;    // seconds
    int stallTimeout = kDefaultStallTimeoutSecs;        // seconds without a byte
    int guiRequestTimeout = kDefaultGuiRequestTimeoutSecs;  // seconds, whole request

    // Placeholders only: a client built from these reaches no service.
    static RZServiceConfig Placeholders();
    // Reads [Service] of the file; missing keys keep the placeholders.
    static RZServiceConfig FromFile(const QString& path);
    // REZMO_SERVICE_CONFIG, else service.ini beside the program, else placeholders.
    static RZServiceConfig Load();
    static QString DefaultFilePath();

    // The process-wide configuration, loaded on first use. Thread-safe; returns a copy.
    static RZServiceConfig Current();
    // Replaces the process-wide configuration (start-up, tests against the stand-in).
    static void SetCurrent(const RZServiceConfig& config);
};
