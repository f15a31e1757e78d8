// The HTTP front of the stand-in: reads every request (streaming multipart bodies), logs it,
// applies the scripted fault of its endpoint and hands it to the endpoint's handler.
#include "ServerImpl.h"

#include <algorithm>
#include <cstring>

namespace rzdev {

namespace {
// Text parts keep only their first 1 MiB in LoggedPart::value, while their size goes on counting
// every byte.
constexpr size_t kMaxLoggedTextPart = 1 << 20;  // text parts beyond this are only counted
// Each connection runs on one pool thread, and a stalled or gated request keeps its thread. So at
// most 32 connections are served at once, and later ones wait in the queue.
constexpr size_t kThreads = 32;                 // stalls and gates each hold one
// The same 60 seconds also serves as the write timeout in install().
constexpr time_t kReadTimeoutSeconds = 60;
// A kept-alive connection idle for one second is closed by the library.
constexpr time_t kKeepAliveSeconds = 1;
// Requests one kept-alive connection may carry, as common web servers allow (the library: 5).
constexpr size_t kKeepAliveRequests = 100;

// Compares only the prefix's length of s, so a shorter s never matches.
bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// These two keys answer an ErrCode fault with a string "error_code" instead of a numeric
// "err_code".
bool isMicroblog(const std::string& key)
{
    return key == endpoint::BrixoProfile || key == endpoint::BrixoUpdate;
}

// Faults that answer instead of the endpoint, which then does nothing.
bool replacesAnswer(Fault::Kind kind)
{
    // The remaining kinds (Stall, Gate, Throttle, DropAfterBytes, HangUp, StallAnswer) only delay
    // or cut the endpoint's own answer, so the handler still runs.
    switch (kind) {
    case Fault::ErrCode: case Fault::EmptyBody: case Fault::NotJson: case Fault::HtmlError500:
    case Fault::HttpStatus: case Fault::Body: case Fault::Drop: case Fault::Size:
    case Fault::StallAfterBytes:
        return true;
    default:
        return false;
    }
}

// The connection the current thread serves: the library runs each on one pool thread.
thread_local uint64_t servedConnection = 0;

// The listener's thread pool, numbering the connections it serves.
class NumberingPool : public httplib::TaskQueue {
public:
    // Each enqueued task serves one whole connection. The thread_local number is set for as long
    // as it runs, so describe() on that thread tags every request of the connection alike. Outside
    // a served connection it reads 0.
    explicit NumberingPool(DevServer::Impl& s) : s(s), pool(kThreads) {}
    void enqueue(std::function<void()> serve) override
    {
        pool.enqueue([this, serve = std::move(serve)] {
            servedConnection = ++s.lastConnection;
            serve();
            servedConnection = 0;
        });
    }
    void shutdown() override { pool.shutdown(); }

private:
    DevServer::Impl& s;
    httplib::ThreadPool pool;
};

// Used both for the HtmlError500 fault and as the body of the 407 proxy refusal.
const char* kHtmlError =
    "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>"
    "<body><h1>Internal Server Error</h1><p>The server met an error.</p></body></html>\n";
}  // namespace

// Linear scan comparing equal-length names letter by letter. An absent header and an empty value
// both give "".
std::string LoggedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (key.size() == name.size()
            && std::equal(key.begin(), key.end(), name.begin(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return value;
    return {};
}

std::vector<std::string> LoggedRequest::partNames() const
{
    std::vector<std::string> names;
    for (const auto& p : parts)
        names.push_back(p.name);
    return names;
}

// The pointer points into parts and is only good while that vector is not changed.
const LoggedPart* LoggedRequest::part(const std::string& name) const
{
    for (const auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Only text parts carry a value, so a missing field and a file part both read as "". A text field
// longer than 1 MiB reads truncated.
std::string Call::field(const std::string& name) const
{
    const LoggedPart* p = log.part(name);
    return p ? p->value : std::string();
}

// With a repeated name, the multimap yields one of its values.
std::string Call::query(const std::string& name) const
{
    auto it = log.query.find(name);
    return it == log.query.end() ? std::string() : it->second;
}

// Compact output with UTF-8 written as is rather than escaped.
Answer jsonAnswer(const Json::Value& value, int status)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Answer{status, Json::writeString(builder, value), "application/json"};
}

Answer errAnswer(int code, const std::string& message)
{
    Json::Value root;
    root["err_code"] = code;
    root["err_msg"] = message;
    return jsonAnswer(root);
}

// With null data the answer is just {"err_code":0}, with no "data" member.
Answer okAnswer(const Json::Value& data)
{
    Json::Value root;
    root["err_code"] = 0;
    if (!data.isNull())
        root["data"] = data;
    return jsonAnswer(root);
}

// Fills everything but the body: parts and bodySize are added by onPost while the body streams.
LoggedRequest describe(const httplib::Request& req, bool tls)
{
    LoggedRequest log;
    log.method = req.method;
    log.target = req.target;
    log.tls = tls;
    log.peerPort = req.remote_port;
    log.connection = servedConnection;
    log.received = std::chrono::steady_clock::now();
    std::string target = req.target;
    // A proxy that forwards as it got it leaves the absolute form; tinyproxy rewrites it and
    // adds "Via" instead.
    if (startsWith(target, "http://") || startsWith(target, "https://")) {
        log.viaProxy = true;
        const size_t slash = target.find('/', target.find("//") + 2);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    log.path = target.substr(0, target.find('?'));
    for (const auto& [k, v] : req.params)
        log.query.emplace(k, v);
    for (const auto& [k, v] : req.headers)
        log.headers.emplace_back(k, v);
    if (req.has_header("Via"))
        log.viaProxy = true;
    return log;
}

// Cloud API calls on "/", "//" or "/index.php" map to "m/a", or to "a" alone when m is absent. For
// example "/?m=dir&a=getlist" gives "dir/getlist" and "/?a=report" gives "report". Any other path
// gives "".
std::string endpointKey(const LoggedRequest& log)
{
    auto value = [&](const char* name) {
        auto it = log.query.find(name);
        return it == log.query.end() ? std::string() : it->second;
    };
    if (log.path == "/storage/upload")
        return endpoint::StorageUpload;
    if (log.path == "/storage/download")
        return endpoint::StorageDownload;
    if (startsWith(log.path, "/avatar/"))
        return endpoint::Avatar;
    if (log.path == "/brixo/" || log.path == "/brixo") {
        if (value("m") == "users" && value("a") == "show_profile")
            return endpoint::BrixoProfile;
        if (value("m") == "statuses" && value("a") == "update")
            return endpoint::BrixoUpdate;
        return {};
    }
    if (log.path != "/" && log.path != "//" && log.path != "/index.php")
        return {};
    if (value("m").empty())
        return value("a");
    return value("m") + "/" + value("a");
}

// Both listeners get the same routing. Only the plain one gets the answer counting and hang-ups of
// setKeepAliveDrops.
void DevServer::Impl::install(httplib::Server& server, bool tlsListener)
{
    // Installs the numbering pool in place of the library's own, so each connection gets a serial
    // number.
    server.new_task_queue = [this] { return new NumberingPool(*this); };
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.set_read_timeout(kReadTimeoutSeconds);
    server.set_write_timeout(kReadTimeoutSeconds);
    // Headers and body go out in separate writes; without this a kept-alive request waits on
    // the peer's delayed ACK, and benchmarks of connection reuse would measure the server.
    server.set_tcp_nodelay(true);
    // The logger runs once per answer written, which counts answers per client port for the
    // keep-alive drop switch.
    if (!tlsListener)
        server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            connections.onAnswered(req.remote_port);
        });
    server.set_pre_routing_handler([this, tlsListener](const httplib::Request& req, httplib::Response& res) {
        // True when the switch has given this connection up. The request is then logged as hung
        // up, under its own endpoint key, and never reaches a handler.
        if (!tlsListener && connections.onRequest(req.local_port, req.remote_port)) {
            LoggedRequest entry = describe(req, false);
            entry.endpoint = endpointKey(entry);
            hangUp(req, res, entry, false);
            return httplib::Server::HandlerResponse::Handled;
        }
        const bool asProxy =
            req.method == "CONNECT" || startsWith(req.target, "http://") || startsWith(req.target, "https://");
        // Unhandled lets routing go on to the Post and Get handlers below.
        if (!proxyAuthRequired || !asProxy)
            return httplib::Server::HandlerResponse::Unhandled;
        LoggedRequest refused = describe(req, tlsListener);
        refused.viaProxy = true;
        refused.endpoint = endpoint::ProxyRefused;
        // A refused request is logged under ProxyRefused, whatever endpoint it names, and takes no
        // scripted fault.
        record(refused);
        res.status = 407;
        res.set_header("Proxy-Authenticate", "Basic realm=\"rezmo-proxy\"");
        res.set_content(kHtmlError, "text/html");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Registered with a ContentReader so bodies stream through onPost rather than being buffered
    // whole.
    server.Post(".*", [this, tlsListener](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        onPost(req, res, reader, tlsListener);
    });
    server.Get(".*", [this, tlsListener](const httplib::Request& req, httplib::Response& res) {
        onGet(req, res, tlsListener);
    });
}

// Only the first fault in the key's list that matches decides. Without a form, only faults with no
// field qualify; with a form, only faults whose field holds their value. A matching fault with
// skip left spends this request and returns false. With count 2 and skip 1, the first match
// passes, the next two are faulted, and then the fault is erased. A count of 0 or -1 never runs
// out.
bool DevServer::Impl::takeFault(const std::string& key, const std::string& target, Fault& fault,
                                const LoggedRequest* form)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = faults.find(key);
    if (it == faults.end())
        return false;
    auto& list = it->second;
    for (auto f = list.begin(); f != list.end(); ++f) {
        if (form ? f->field.empty() || !form->part(f->field) || form->part(f->field)->value != f->value
                 : !f->field.empty())
            continue;
        if (!f->target.empty() && target.find(f->target) == std::string::npos)
            continue;
        if (f->skip > 0) {
            --f->skip;
            return false;
        }
        fault = *f;
        if (f->count > 0 && --f->count == 0)
            list.erase(f);
        return true;
    }
    return false;
}

// Notifies after unlocking, so log waiters wake to a log that already holds the entry.
void DevServer::Impl::record(const LoggedRequest& entry)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(entry);
    }
    logChanged.notify_all();
}

// Over TLS the socket cannot be shut beneath the library, so a Drop answer stands in: headers
// promising a body, then a close. On the plain listener the socket is shut first, so the status
// set afterwards never reaches the client.
void DevServer::Impl::hangUp(const httplib::Request& req, httplib::Response& res, LoggedRequest& entry, bool tls)
{
    if (tls) {
        record(entry);
        Fault drop = Fault::of(Fault::Drop);
        respond(res, Answer{}, &drop, false);
        return;
    }
    entry.hungUp = true;
    record(entry);
    // Shut down before the library writes anything: whatever it writes next fails.
    connections.hangUp(req.local_port, req.remote_port);
    res.status = 500;
}

// Waits until gateGeneration moves past the value seen on entry, or until stop. gateWaiters lets
// waitGateReached count the holders. The false returned on stop, used as a reader or provider
// result, aborts the transfer.
bool DevServer::Impl::holdAtGate()
{
    std::unique_lock<std::mutex> lock(gateMutex);
    const uint64_t generation = gateGeneration;
    ++gateWaiters;
    gateChanged.notify_all();
    gateChanged.wait(lock, [&] { return stopping || gateGeneration != generation; });
    --gateWaiters;
    return !stopping;
}

// Without a fault, or with a kind it does not shape, the answer goes out as given. An empty body
// sends the status alone.
void DevServer::Impl::respond(httplib::Response& res, const Answer& answer, const Fault* fault, bool microblog)
{
    Answer out = answer;
    if (fault) {
        switch (fault->kind) {
        case Fault::ErrCode: {
            Json::Value root;
            if (microblog)
                root["error_code"] = std::to_string(fault->errCode);
            else
                root["err_code"] = fault->errCode;
            out = jsonAnswer(root);
            break;
        }
        case Fault::EmptyBody: out = Answer{200, "", "application/json"}; break;
        case Fault::NotJson: out = Answer{200, "this is { not json", "text/plain"}; break;
        case Fault::HtmlError500: out = Answer{500, kHtmlError, "text/html"}; break;
        case Fault::HttpStatus:
            // With no body given, a 503 fault answers the text "status 503".
            out = Answer{fault->httpStatus, fault->body.empty() ? "status " + std::to_string(fault->httpStatus)
                                                               : fault->body, "text/plain"};
            break;
        case Fault::Body: out = Answer{fault->httpStatus ? fault->httpStatus : 200, fault->body, "application/json"}; break;
        case Fault::Drop:
        case Fault::DropAfterBytes: {
            // Promise the whole body, send a part of it, then hang up.
            const uint64_t cut = fault->kind == Fault::Drop ? 0 : fault->afterBytes;
            auto body = std::make_shared<std::string>(out.body);
            const size_t length = std::max<size_t>(body->size(), cut + 1);
            res.status = out.status;
            res.set_content_provider(length, out.contentType,
                [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset < cut && offset < body->size()) {
                        const size_t n = std::min<size_t>(cut, body->size()) - offset;
                        sink.write(body->data() + offset, n);
                        return true;
                    }
                    return false;
                });
            return;
        }
        case Fault::Size:
        case Fault::StallAfterBytes: {
            // Streamed, so a huge answer costs the stand-in no memory.
            const bool stalls = fault->kind == Fault::StallAfterBytes;
            // With afterBytes 10 and body "{}", Size promises and sends "{}" plus 8 blanks.
            // StallAfterBytes promises 11 bytes, sends the same 10, then holds at the gate before
            // aborting.
            const uint64_t length = stalls ? fault->afterBytes + 1 : fault->afterBytes;
            const uint64_t sent = stalls ? fault->afterBytes : length;
            auto prefix = std::make_shared<std::string>(fault->body);
            res.status = 200;
            res.set_content_provider(size_t(length), "application/json",
                [this, prefix, sent](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= sent) {
                        holdAtGate();
                        return false;
                    }
                    constexpr size_t kChunk = 64 * 1024;
                    // Chunks are blanks, overlaid with whatever part of the prefix falls within
                    // this offset.
                    std::string chunk(size_t(std::min<uint64_t>(kChunk, sent - offset)), ' ');
                    if (offset < prefix->size())
                        chunk.replace(0, std::min(chunk.size(), prefix->size() - offset), *prefix, offset,
                                      std::min(chunk.size(), prefix->size() - offset));
                    return sink.write(chunk.data(), chunk.size());
                });
            return;
        }
        default: break;
        }
    }
    res.status = out.status;
    if (!out.body.empty())
        res.set_content(out.body, out.contentType);
}

// The first fault is taken before the body is read, so a HangUp fires on the head alone. The body
// then streams into the log, and into a blob for uploads. The log entry is recorded before any
// stall, so waiters see a held request.
void DevServer::Impl::onPost(const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader, bool tls)
{
    Call call;
    call.log = describe(req, tls);
    const std::string key = endpointKey(call.log);
    call.log.endpoint = key;
    Fault fault;
    bool faulted = takeFault(key, call.log.target, fault);
    if (faulted && fault.kind == Fault::HangUp) {
        hangUp(req, res, call.log, tls);
        return;
    }
    const bool upload = key == endpoint::StorageUpload;
    // For uploads these kinds act on the body as it is read, not on the answer.
    const bool transferFault = faulted && upload
        && (fault.kind == Fault::Gate || fault.kind == Fault::DropAfterBytes || fault.kind == Fault::Drop
            || fault.kind == Fault::Throttle);

    UploadSink sink;
    Sha1 uploadSha;
    if (upload) {
        {
            // The store is shared between connections, so the blob name is taken under the lock.
            std::lock_guard<std::mutex> lock(mutex);
            sink.blob = store->newBlobPath();
        }
        sink.sha = &uploadSha;
    }

    uint64_t seen = 0;
    bool fired = false, dropped = false;
    Pacer pacer(transferFault && fault.kind == Fault::Throttle ? fault.bytesPerSecond : 0);
    // Runs on every body chunk. Returning false makes the reader abort. The fault fires once, on
    // the chunk whose running total first reaches afterBytes, counting text parts too. Gate holds
    // there and carries on unless stopping; Drop and DropAfterBytes stop the read.
    auto onBytes = [&](size_t n) {
        seen += n;
        pacer.pace(n);
        if (!transferFault || fault.kind == Fault::Throttle || fired || seen < fault.afterBytes)
            return true;
        fired = true;
        if (fault.kind == Fault::Gate)
            return holdAtGate();
        dropped = true;
        return false;
    };

    bool complete = true;
    std::unique_ptr<Sha1> partSha;
    // The header callback closes the previous file part's hash before starting a new part.
    if (req.is_multipart_form_data()) {
        complete = reader(
            [&](const httplib::MultipartFormData& file) {
                if (partSha && !call.log.parts.empty())
                    call.log.parts.back().sha1 = partSha->hex();
                partSha.reset();
                LoggedPart part;
                part.name = file.name;
                part.filename = file.filename;
                part.contentType = file.content_type;
                if (!file.filename.empty())
                    partSha = std::make_unique<Sha1>();
                call.log.parts.push_back(part);
                return true;
            },
            [&](const char* data, size_t n) {
                // Data before any part header is refused.
                if (call.log.parts.empty())
                    return false;
                LoggedPart& part = call.log.parts.back();
                part.size += n;
                call.log.bodySize += n;
                // The upload's own "file" part goes to the blob and uploadSha only. Its partSha
                // stays empty, and its logged sha1 is overwritten below with the upload's digest.
                if (upload && partSha && part.name == "file") {
                    // The stored file: hashed once, into the upload's own digest.
                    if (!sink.out)
                        sink.out = std::fopen(sink.blob.c_str(), "wb");
                    if (!sink.out || std::fwrite(data, 1, n, sink.out) != n)
                        return false;
                    sink.sha->update(data, n);
                    sink.length += n;
                } else if (partSha) {
                    partSha->update(data, n);
                } else if (part.value.size() < kMaxLoggedTextPart) {
                    part.value.append(data, std::min(n, kMaxLoggedTextPart - part.value.size()));
                }
                return onBytes(n);
            });
        if (partSha && !call.log.parts.empty())
            call.log.parts.back().sha1 = partSha->hex();
        if (upload) {
            sink.sha1 = uploadSha.hex();
            for (auto& part : call.log.parts)
                if (part.name == "file" && !part.filename.empty())
                    part.sha1 = sink.sha1;
        }
    } else {
        // Bodies that are not multipart are only counted, not kept.
        complete = reader([&](const char*, size_t n) {
            call.log.bodySize += n;
            return onBytes(n);
        });
    }
    if (sink.out)
        std::fclose(sink.out);
    sink.out = nullptr;
    // The form-qualified faults, those made with when(), are looked up only now that the fields
    // are known. Uploads are excluded.
    if (!faulted && !upload)
        faulted = takeFault(key, call.log.target, fault, &call.log);
    record(call.log);

    // The partial blob is deleted, and the client gets headers with no body.
    if (dropped || (transferFault && fault.kind == Fault::Drop)) {
        std::remove(sink.blob.c_str());
        Fault drop = Fault::of(Fault::Drop);
        respond(res, Answer{}, &drop, false);
        return;
    }
    // Upload gates already held inside onBytes; other endpoints hold here, after the body is in.
    if (faulted && (fault.kind == Fault::Stall || (fault.kind == Fault::Gate && !upload)))
        holdAtGate();
    if (faulted && replacesAnswer(fault.kind)) {
        // A fault-answered upload leaves no stored blob behind.
        std::remove(sink.blob.c_str());
        respond(res, Answer{}, &fault, isMicroblog(key));
        return;
    }

    Answer answer;
    if (upload)
        answer = finishUpload(*this, call, sink, complete);
    else if (!complete)
        answer = Answer{400, "incomplete body", "text/plain"};
    else if (isMicroblog(key))
        answer = handleMicroblog(*this, call);
    else
        answer = handleApi(*this, call);
    // The handler has already acted, so a held client has not heard of a change that the service
    // made.
    if (faulted && fault.kind == Fault::StallAnswer)
        holdAtGate();
    // For non-uploads, DropAfterBytes cuts the handler's answer; for uploads it already cut the
    // body read.
    respond(res, answer, faulted && fault.kind == Fault::DropAfterBytes && !upload ? &fault : nullptr,
            isMicroblog(key));
}

// GETs take faults by key and target only; when() faults never match here because no form is
// passed.
void DevServer::Impl::onGet(const httplib::Request& req, httplib::Response& res, bool tls)
{
    Call call;
    call.log = describe(req, tls);
    const std::string key = endpointKey(call.log);
    call.log.endpoint = key;
    Fault fault;
    const bool faulted = takeFault(key, call.log.target, fault);
    if (faulted && fault.kind == Fault::HangUp) {
        hangUp(req, res, call.log, tls);
        return;
    }
    record(call.log);

    if (faulted && fault.kind == Fault::Stall)
        holdAtGate();
    // Downloads hand every fault except answer-replacing kinds other than Drop to serveDownload.
    // So an HtmlError500 on a download falls through to respond below, while Drop, Gate, Throttle
    // and DropAfterBytes shape the transfer itself.
    if (key == endpoint::StorageDownload && !(faulted && replacesAnswer(fault.kind) && fault.kind != Fault::Drop)) {
        serveDownload(*this, call, res, faulted ? &fault : nullptr);
        return;
    }
    if (faulted && fault.kind == Fault::Gate)
        holdAtGate();
    if (faulted && replacesAnswer(fault.kind)) {
        respond(res, Answer{}, &fault, isMicroblog(key));
        return;
    }
    Answer answer;
    if (key == endpoint::Avatar)
        answer = handleAvatar(*this, call);
    else if (key == endpoint::BrixoProfile)
        answer = handleMicroblog(*this, call);
    else if (key == endpoint::Report || key == endpoint::ServerTime)
        answer = handleApi(*this, call);
    else
        answer = Answer{404, "<html><body>Not Found</body></html>", "text/html"};
    respond(res, answer, faulted && fault.kind == Fault::DropAfterBytes ? &fault : nullptr, isMicroblog(key));
}

}  // namespace rzdev
