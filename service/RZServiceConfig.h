#pragma once
// Deployment settings of the service client, read from an INI file (group [Service]): the file
// named by REZMO_SERVICE_CONFIG, else the first that exists of "service.ini" beside the program,
// "rezmo/service.ini" under $XDG_CONFIG_HOME and under each of $XDG_CONFIG_DIRS. No secret is
// compiled in; without a good file the placeholders stand in, reach nothing, and the
// configuration says what is wrong.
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
    // A deployment's file is a few hundred bytes; a larger one is refused unread.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // Hosts: a host name (a trailing dot allowed) or address, with an optional port; never a
    // scheme or a path, which the requests and links add themselves.
    QString apiHost;
    QString brixoProxyHost;
    QString appKey;       // 10 decimal digits
    QString appSecret;    // 32 lower-case hexadecimal characters, used as they are as the HMAC key
    QString brixoAppKey;  // 10 decimal digits, "source" of the microblog requests
    QString webSiteHost;
    QString signUpHost;
    QString recoveryHost;
    QString caFile;          // empty: the system's trust store
    // libcurl connect-to entries HOST:PORT:CONNECT-HOST:CONNECT-PORT, HOST spelled as the host
    // value is (with its trailing dot, if it has one)
    QStringList connectTo;
    bool trace = false;      // libcurl's verbose trace (headers only, never bodies)
    int transferTimeout = kDefaultTransferTimeoutSecs;  // seconds, for the long requests
    int connectTimeout = kDefaultConnectTimeoutSecs;    // seconds
    int stallTimeout = kDefaultStallTimeoutSecs;        // seconds without a byte
    int guiRequestTimeout = kDefaultGuiRequestTimeoutSecs;  // seconds, whole request

    // Where the values came from and what is wrong with them: the file read or named (empty
    // when the search found none), whether it was there, and one sentence per fault, in English
    // for standard error and in the client's language for its dialogs, at the same index.
    QString file;
    bool found = false;
    QStringList problems;
    QStringList localProblems;
    void AddProblem(const QString& english, const QString& local);
    // Every deployment value is there and well formed: a sign-in may go out. (A configuration
    // put together in code is taken as it is.)
    bool IsUsable() const { return problems.isEmpty(); }
    // One line for standard error: the file and its faults.
    QString Report() const;
    // The same in the client's language.
    QString LocalReport() const;

    // Placeholders only: a client built from these reaches no service.
    static RZServiceConfig Placeholders();
    // Reads [Service] of the file and checks the deployment values; missing or malformed ones
    // are told in `problems` and keep the placeholders.
    static RZServiceConfig FromFile(const QString& path);
    // The files looked for, in order: the one REZMO_SERVICE_CONFIG names, alone; else
    // service.ini beside the program, then rezmo/service.ini under the XDG configuration folders.
    static QStringList SearchPath();
    // The first file of the search path that exists; placeholders and a problem when none does.
    static RZServiceConfig Load();

    // The process-wide configuration, loaded on first use; a faulty one is told on standard
    // error then. Thread-safe; returns a copy.
    static RZServiceConfig Current();
    // Replaces the process-wide configuration (start-up, tests against the stand-in).
    static void SetCurrent(const RZServiceConfig& config);
};
