/*
 * Wraps one libcurl easy handle per request: the constructor applies the configuration's transport
 * and TLS options, setters add form parts, limits, proxy and callbacks, and Perform runs Prepare,
 * the transfer, at most one repeat and NoteEnd in that order. Each request captures the
 * process-wide abort generation and its thread's Action when built, so AbortRunning or an
 * abandoned Action stops it through the progress callback or before sending. Thread-local scopes
 * mark calls made for a window and give them one shared deadline, which Prepare turns into a
 * per-request time limit.
 */
#include "RZRequest.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace {
const char kHttpOnly[] = "http,https";
// Bumped by AbortRunning: a request made under an older value is abandoned.
std::atomic<unsigned> abortGeneration{0};

// Wake callbacks run by AbortRunning, keyed by an id that only grows, so an id is never reused
// after UnwatchAbort.
struct AbortWatches {
    std::mutex mutex;  // held while a watcher is woken, so none goes away meanwhile
    std::map<int, std::pair<void (*)(void*), void*>> byId;
    int lastId = 0;
};
// A function-local static is built on first use, whatever the order of static initialisation
// across files.
AbortWatches& Watches()
{
    static AbortWatches watches;
    return watches;
}

// Set by WindowWaitsScope on the thread that runs a window's call.
thread_local bool threadWindowWaits = false;
// Captured by each request built on this thread, so a request keeps the Action that was current
// when it was made.
thread_local RZRequest::Action* threadAction = nullptr;
// Set by WindowBudgetScope: when the window's limit of the call on this thread runs out.
thread_local bool threadHasDeadline = false;
thread_local std::chrono::steady_clock::time_point threadDeadline;

// Atomic so a watch can be installed or swapped from any thread while requests read it.
std::atomic<RZRequest::GuiThreadWatch> guiThreadWatch{nullptr};
std::atomic<RZRequest::NestedWaitWatch> nestedWaitWatch{nullptr};

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // False before a QCoreApplication exists, so such requests get no window limit unless marked
    // otherwise.
    return app && QThread::currentThread() == app->thread();
}

// Header lines that carry credentials are never traced.
bool IsSecretHeader(const char* data, size_t size)
{
    // Matched case-insensitively at the start of the line, name and colon together, so
    // "Set-Cookie: a=b" is hidden.
    static const char* const kSecret[] = {"authorization:", "proxy-authorization:", "cookie:", "set-cookie:"};
    for (const char* name : kSecret) {
        const size_t n = std::strlen(name);
        if (size >= n && strncasecmp(data, name, n) == 0)
            return true;
    }
    return false;
}
}  // namespace

// Abort state is captured here, not at Perform: a request built after AbortRunning is not
// abandoned by it, one built before is.
RZRequest::RZRequest(const RZServiceConfig& config)
    : traceAllowed(config.trace)
    , timeoutSecs(config.transferTimeout)
    , connectSecs(config.connectTimeout)
    , guiTimeoutSecs(config.guiRequestTimeout)
    , action(threadAction)
    , generation(abortGeneration.load())
{
    // When the handle holds no easy handle, curl stays null, every setter below does nothing and
    // Prepare reports CURLE_FAILED_INIT.
    curl = handle.get();
    if (!curl)
        return;
    // An empty Expect header stops libcurl from sending Expect: 100-continue and waiting for the
    // server before a POST body.
    headers = curl_slist_append(nullptr, "Expect:");
    for (const QString& entry : config.connectTo)
        connectTo = curl_slist_append(connectTo, entry.toUtf8().constData());

    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (connectTo)
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
    // Peer certificate and host name are both checked; 2 is the value that requires the name to
    // match.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, config.caFile.toLocal8Bit().constData());
    // Without it libcurl may use alarm signals to time out name lookups, which does not work
    // across threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // requests run on pool threads
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(config.connectTimeout));
    // Fewer bytes than seconds over the stall window: nothing is coming.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(config.stallTimeout));
    // An explicit empty proxy also makes libcurl ignore proxy environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");     // direct unless a proxy is set
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &RZRequest::CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &RZRequest::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Progress must be on for the transfer callback to run; it runs on every request, so
    // abandonment is checked even when no caller progress is set.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

void RZRequest::AbortRunning()
{
    // The generation is bumped before the watchers are woken, so a request a watcher wakes already
    // reads as abandoned when it checks.
    ++abortGeneration;
    AbortWatches& watches = Watches();
    std::lock_guard<std::mutex> lock(watches.mutex);
    for (const auto& [id, watch] : watches.byId)
        watch.first(watch.second);
}

int RZRequest::WatchAbort(void (*wake)(void* context), void* context)
{
    AbortWatches& watches = Watches();
    std::lock_guard<std::mutex> lock(watches.mutex);
    watches.byId.emplace(++watches.lastId, std::make_pair(wake, context));
    return watches.lastId;
}

void RZRequest::UnwatchAbort(int watch)
{
    AbortWatches& watches = Watches();
    std::lock_guard<std::mutex> lock(watches.mutex);
    // Taking the same mutex means that once this returns the wake function is not called again for
    // this id; an unknown id is ignored.
    watches.byId.erase(watch);
}

bool RZRequest::Abandoned() const
{
    return generation != abortGeneration.load(std::memory_order_relaxed) || (action && action->abandoned.load());
}

RZRequest::GuiThreadWatch RZRequest::WatchGuiThread(GuiThreadWatch watch)
{
    // Returns the previous watch so the caller can put it back.
    return guiThreadWatch.exchange(watch);
}

RZRequest::NestedWaitWatch RZRequest::WatchNestedWait(NestedWaitWatch watch)
{
    return nestedWaitWatch.exchange(watch);
}

void RZRequest::NoteNestedWait()
{
    if (const NestedWaitWatch watch = nestedWaitWatch.load())
        watch();
}

int RZRequest::Progress(void* context, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    const RZRequest* self = static_cast<const RZRequest*>(context);
    // A non-zero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK.
    if (self->Abandoned())
        return 1;
    return self->callerProgress ? self->callerProgress(self->callerContext, dltotal, dlnow, ultotal, ulnow) : 0;
}

RZRequest::~RZRequest()
{
    curl_mime_free(form);
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
}

void RZRequest::AddField(const std::string& name, const std::string& value)
{
    if (!curl)
        return;
    if (!form)
        form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, name.c_str());
    // libcurl copies the bytes, so the string may go away after this call.
    curl_mime_data(part, value.data(), value.size());
}

void RZRequest::AddStreamField(const std::string& name, const std::string& fileName, curl_off_t size,
                               curl_read_callback read, curl_seek_callback seek, void* context)
{
    if (!curl)
        return;
    if (!form)
        form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, name.c_str());
    // libcurl calls read with context while sending and seek to rewind when it must send the part
    // again, so context must outlive Perform; the given size becomes the part's length.
    curl_mime_data_cb(part, size, read, seek, nullptr, context);
    curl_mime_filename(part, fileName.c_str());
    curl_mime_type(part, "application/octet-stream");
}

void RZRequest::EnableTrace()
{
    // Tracing needs both the configuration's permission and this call.
    if (!curl || !traceAllowed)
        return;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &RZRequest::Trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
}

int RZRequest::Trace(CURL*, curl_infotype type, char* data, size_t size, void*)
{
    switch (type) {
    case CURLINFO_TEXT:
        // The data is not NUL-terminated, so the length bounds the print.
        std::fprintf(stderr, "* %.*s", int(size), data);
        break;
    case CURLINFO_HEADER_OUT:
    case CURLINFO_HEADER_IN: {
        const char mark = type == CURLINFO_HEADER_OUT ? '>' : '<';
        // Outgoing headers arrive as one block; trace them line by line to redact credentials.
        const char* end = data + size;
        for (const char* line = data; line < end;) {
            // A last line without a newline runs to the end of the block.
            const char* next = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
            next = next ? next + 1 : end;
            if (IsSecretHeader(line, size_t(next - line)))
                std::fprintf(stderr, "%c [credentials not traced]\n", mark);
            else
                std::fprintf(stderr, "%c %.*s", mark, int(next - line), line);
            line = next;
        }
        break;
    }
    default:
        break;  // bodies are never traced
    }
    return 0;
}

void RZRequest::SetLongTimeout()
{
    // Prepare reads an overallSecs of 0 as no overall limit; this sets it to the configured
    // transfer timeout.
    overallSecs = timeoutSecs;
}

void RZRequest::SetWindowWaits()
{
    windowWaits = true;
}

RZRequest::WindowWaitsScope::WindowWaitsScope(Action* action)
    : outer(threadWindowWaits)
    , outerAction(threadAction)
{
    // The outer values are saved so scopes nest; a null action keeps the enclosing one.
    threadWindowWaits = true;
    if (action)
        threadAction = action;
}

RZRequest::WindowWaitsScope::~WindowWaitsScope()
{
    threadWindowWaits = outer;
    threadAction = outerAction;
}

RZRequest::WindowBudgetScope::WindowBudgetScope(const RZServiceConfig& config)
    : outerSet(threadHasDeadline)
    , outerDeadline(threadDeadline)
{
    // e.g. a 10 s window limit inside a call that has 4 s left keeps the 4 s deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(config.guiRequestTimeout);
    // An enclosing call's budget is not widened by a call inside it.
    if (!threadHasDeadline || deadline < threadDeadline)
        threadDeadline = deadline;
    threadHasDeadline = true;
}

RZRequest::WindowBudgetScope::~WindowBudgetScope()
{
    threadHasDeadline = outerSet;
    threadDeadline = outerDeadline;
}

void RZRequest::SetConnectLimit(long secs)
{
    // Only shortens: with connectSecs 30, 5 is applied while 60 or 0 is ignored.
    if (curl && secs > 0 && secs < connectSecs)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, secs);
}

void RZRequest::SetProxy(const ProxyInfo& proxy)
{
    // Any type but HTTP keeps the direct connection the constructor set.
    if (!curl || proxy.type != ProxyType_Http)
        return;
    // A proxy the user switched on is never bypassed: without an address nothing is sent.
    proxyMissing = proxy.addr.isEmpty();
    const std::string url =
        "http://" + proxy.addr.toLocal8Bit().toStdString() + ":" + proxy.port.toLocal8Bit().toStdString();
    curl_easy_setopt(curl, CURLOPT_PROXY, url.c_str());
}

void RZRequest::SetBasicAuth(const std::string& user, const std::string& password)
{
    if (!curl)
        return;
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
}

void RZRequest::RestrictToHttp()
{
    if (!curl)
        return;
    // Applies to the request and to any redirect, so no other scheme is reached.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kHttpOnly);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kHttpOnly);
}

void RZRequest::SetWriter(Writer writer, void* context)
{
    if (!curl)
        return;
    // Replaces CollectBody, so body and bodyLimit no longer apply to this request.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, context);
}

void RZRequest::SetProgress(curl_xferinfo_callback progress, void* context)
{
    if (!curl)
        return;
    callerProgress = progress;
    callerContext = context;
    // Stoppable requests get no window limit in Prepare.
    stoppable = true;
}

void RZRequest::SetUploadBufferSize(long bytes)
{
    if (curl)
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, bytes);
}

void RZRequest::SetDownloadBufferSize(long bytes)
{
    if (curl)
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, bytes);
}

size_t RZRequest::WriteMemoryCallback(void* data, size_t size, size_t count, void* context)
{
    const size_t bytes = size * count;
    std::string* body = static_cast<std::string*>(context);
    // Written as a subtraction so size plus bytes cannot overflow; e.g. with a 10-byte limit, 8
    // held and 3 arriving, 3 > 2 stops the transfer with CURLE_WRITE_ERROR.
    if (bytes > kMaxBodyBytes - body->size())
        return 0;  // libcurl ends the transfer: no answer is this large
    body->append(static_cast<const char*>(data), bytes);
    return bytes;
}

size_t RZRequest::CollectBody(void* data, size_t size, size_t count, void* context)
{
    RZRequest* self = static_cast<RZRequest*>(context);
    const size_t bytes = size * count;
    // Same check against this request's own bodyLimit.
    if (bytes > self->bodyLimit - self->body.size())
        return 0;  // libcurl ends the transfer: no answer of this kind is this large
    self->body.append(static_cast<const char*>(data), bytes);
    return bytes;
}

CURLcode RZRequest::Perform(const std::string& url, Method method)
{
    const CURLcode ready = Prepare(url, method);
    if (ready != CURLE_OK)
        return ready;
    CURLcode code = curl_easy_perform(curl);
    // At most one repeat, only after a failure on a reused connection; NoteEnd sees the final
    // code.
    if (PrepareRepeat(code))
        code = curl_easy_perform(curl);
    NoteEnd(code);
    return code;
}

void RZRequest::NoteEnd(CURLcode code)
{
    // A step with a fallback (a share of the limit) has not shown the service to be gone.
    if (!action || windowShareMs > 0)
        return;
    // These codes set the Action's cut flag, after which Prepare refuses every later request of
    // that Action without sending.
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        action->cut.store(true);
        break;
    default:
        break;
    }
}

CURLcode RZRequest::Prepare(const std::string& url, Method method)
{
    // Checks run in this order: no handle, a switched-on proxy without address, abandonment, a cut
    // Action.
    if (!curl)
        return CURLE_FAILED_INIT;
    if (proxyMissing)
        return CURLE_COULDNT_RESOLVE_PROXY;
    if (Abandoned())
        return CURLE_ABORTED_BY_CALLBACK;
    if (action && action->cut.load())
        return CURLE_OPERATION_TIMEDOUT;  // as the one before it would end: never sent
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (method == Get) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (form) {
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    } else {
        // Without a form a POST goes out with an empty body of length 0.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    }
    const bool onGuiThread = OnGuiThread();
    // The GUI watch hears every URL requested from the GUI thread before it is sent.
    if (onGuiThread)
        if (const GuiThreadWatch watch = guiThreadWatch.load())
            watch(url);
    // e.g. overallSecs 600, window 15 s, 6 s left on the thread's deadline and a 3000 ms share:
    // windowMs goes 15000, 6000, 3000, and limitMs drops from 600000 to 3000; a stoppable request
    // keeps 600000.
    long limitMs = overallSecs * 1000;
    if (!stoppable && (windowWaits || threadWindowWaits || onGuiThread)) {
        long windowMs = guiTimeoutSecs * 1000;
        if (threadHasDeadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                threadDeadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                // A spent deadline goes through NoteEnd like a real timeout.
                NoteEnd(CURLE_OPERATION_TIMEDOUT);
                return CURLE_OPERATION_TIMEDOUT;  // the window's one limit is spent
            }
            windowMs = std::min<long>(windowMs, long(left.count()));
        }
        if (windowShareMs > 0)
            windowMs = std::min(windowMs, windowShareMs);
        if (limitMs == 0 || limitMs > windowMs)
            limitMs = windowMs;
    }
    // 0 means no limit to libcurl.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limitMs);
    // Kept so a repeat gets only what is left of it.
    appliedLimitMs = limitMs;
    return CURLE_OK;
}

bool RZRequest::DiedOnReusedConnection(CURLcode code) const
{
    // Only send, receive or empty-reply failures qualify, the ways a kept-alive connection closed
    // by the server shows.
    if (code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR && code != CURLE_GOT_NOTHING)
        return false;
    long connects = -1;
    long headerBytes = -1;
    curl_off_t bodyBytes = -1;
    if (curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects) != CURLE_OK
        || curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headerBytes) != CURLE_OK
        || curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &bodyBytes) != CURLE_OK)
        return false;
    // No new connection was opened, so a cached one was reused, and no header or body bytes came
    // back on it.
    return connects == 0 && headerBytes == 0 && bodyBytes == 0;
}

bool RZRequest::PrepareRepeat(CURLcode code)
{
    if (!curl || !DiedOnReusedConnection(code) || Abandoned())
        return false;
    // The one repeat keeps the request's overall limit: it gets what the first run left of it.
    if (appliedLimitMs > 0) {
        curl_off_t spentUs = 0;
        curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &spentUs);
        // e.g. 3000 ms applied and 1200000 µs spent leave 1800 ms.
        const long left = appliedLimitMs - long(spentUs / 1000);
        if (left <= 0)
            return false;
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, left);
    }
    // Forces a new connection instead of another cached one.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    return true;
}

long RZRequest::Status() const
{
    long status = 0;
    // A code of 0 means no response arrived; it is reported as -1.
    if (!curl || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status == 0)
        return -1;
    return status;
}
