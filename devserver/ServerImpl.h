#pragma once
// Internals shared by the stand-in's request handlers: the parsed call, the answer, and the
// server's shared state behind one mutex.
#include "DevServer.h"
#include "Store.h"
#include "Connections.h"
#include "Crypto.h"
#include "TlsIdentity.h"

#include <httplib.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rzdev {

// One request after its body was read: the log entry holds the form parts with their values.
struct Call {
    LoggedRequest log;
    std::string uid;  // owner of the token, once checked

    bool has(const std::string& name) const { return log.part(name) != nullptr; }
    std::string field(const std::string& name) const;
    std::string query(const std::string& name) const;
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

Answer jsonAnswer(const Json::Value& value, int status = 200);
Answer errAnswer(int code, const std::string& message);
Answer okAnswer(const Json::Value& data = Json::Value());

struct DevServer::Impl {
    Options options;
    std::string dataDir;
    bool ownsDataDir = false;
    std::string caFile;
    std::string appKey, appSecret, brixoAppKey;
    std::string lastError;
    TlsIdentity tls;

    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<httplib::SSLServer> https;
    std::thread httpThread, httpsThread;
    int httpPort = 0, httpsPort = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> proxyAuthRequired{false};
    std::atomic<bool> listNewestFirst{false};

    mutable std::mutex mutex;  // guards store, faults and log
    std::unique_ptr<Store> store;
    std::map<std::string, std::vector<Fault>> faults;  // by endpoint
    std::vector<LoggedRequest> log;
    mutable std::condition_variable logChanged;

    Connections connections;  // the plain listener's
    std::atomic<uint64_t> lastConnection{0};

    std::mutex gateMutex;
    std::condition_variable gateChanged;
    uint64_t gateGeneration = 0;
    int gateWaiters = 0;
    bool stopping = false;

    std::string storageBaseUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort); }

    bool startListeners();
    void install(httplib::Server& server, bool tls);
    void onPost(const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader& reader, bool tls);
    void onGet(const httplib::Request& req, httplib::Response& res, bool tls);

    // Faults aimed at a form value are taken once the body is read (form given), the others
    // before it.
    bool takeFault(const std::string& key, const std::string& target, Fault& fault,
                   const LoggedRequest* form = nullptr);
    void record(const LoggedRequest& entry);
    // Closes the request's connection without an answer byte (a Drop over TLS); logged as such.
    void hangUp(const httplib::Request& req, httplib::Response& res, LoggedRequest& entry, bool tls);
    bool holdAtGate();  // false when the server stops meanwhile
    void respond(httplib::Response& res, const Answer& answer, const Fault* fault, bool microblog);
};

// Request handlers, by endpoint key
Answer handleApi(DevServer::Impl& s, Call& call);           // cloud API over "/?m=..&a=.."
Answer handleMicroblog(DevServer::Impl& s, Call& call);     // the microblog proxy
Answer handleAvatar(DevServer::Impl& s, const Call& call);

// Holds a storage transfer to a fixed rate: pace(n) returns once n more bytes are due.
class Pacer {
public:
    explicit Pacer(uint64_t bytesPerSecond) : rate(bytesPerSecond), start(std::chrono::steady_clock::now()) {}
    bool active() const { return rate > 0; }
    uint64_t rateBytes() const { return rate; }
    void pace(uint64_t n)
    {
        if (!rate)
            return;
        sent += n;
        const auto due = start + std::chrono::microseconds(sent * 1000000 / rate);
        std::this_thread::sleep_until(due);
    }

private:
    uint64_t rate = 0;
    uint64_t sent = 0;
    std::chrono::steady_clock::time_point start;
};

// Storage: uploads stream into a blob while the body is read, downloads stream from one.
struct UploadSink {
    std::string blob;
    FILE* out = nullptr;
    Sha1* sha = nullptr;
    std::string sha1;  // hex, once the body was read
    uint64_t length = 0;
};
Answer finishUpload(DevServer::Impl& s, Call& call, UploadSink& sink, bool bodyComplete);
void serveDownload(DevServer::Impl& s, const Call& call, httplib::Response& res, const Fault* fault);

LoggedRequest describe(const httplib::Request& req, bool tls);
std::string endpointKey(const LoggedRequest& log);

}  // namespace rzdev
