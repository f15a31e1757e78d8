#pragma once
// One HTTP transfer and everything it owns: the libcurl easy handle, the multipart form, the
// header list with the single "Expect:" header, the connect-to list and the collected body.
// Applies the deployment's trust store, connect-to entries and trace, and the proxy record its
// caller gives it. Knows nothing above libcurl. Released on every path by the destructor; the
// handle itself is its thread's (RZCurlHandle), so kept-alive connections serve the next request.
#include "RZCurlHandle.h"
#include "RZRecords.h"
#include "RZServiceConfig.h"

#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <string>

class RZRequest {
public:
    typedef size_t (*Writer)(void* data, size_t size, size_t count, void* context);
    enum Method { Post, Get };

    explicit RZRequest(const RZServiceConfig& config);
    ~RZRequest();
    RZRequest(const RZRequest&) = delete;
    RZRequest& operator=(const RZRequest&) = delete;

    // False when no handle could be made; nothing may then be sent.
    bool IsValid() const { return curl != nullptr; }
    CURL* Handle() const { return curl; }

    // Text part of the multipart form; name and value are copied.
    void AddField(const std::string& name, const std::string& value);
    // File part of `size` bytes that libcurl takes from read (rewinding through seek) while the
    // transfer runs; context goes to both.
    void AddStreamField(const std::string& name, const std::string& fileName, curl_off_t size,
                        curl_read_callback read, curl_seek_callback seek, void* context);

    // libcurl's information lines and headers to standard error, when the deployment enables it.
    void EnableTrace();
    // The overall limit of the long requests.
    void SetLongTimeout();
    // The overall limit of a request a window waits for off the GUI thread: the GUI requests' one.
    void SetWindowWaits();
    // What the requests of one thing the user did share, across the waits it makes and the
    // threads they run on. It outlives every request made under it.
    struct Action {
        // Given up (the session ends): its running requests end as AbortRunning ends them, and
        // later ones are not sent.
        std::atomic<bool> abandoned{false};
        // One of its requests ran out of time or could not connect: the service does not answer,
        // so later ones are not sent but end at once as timed out.
        std::atomic<bool> cut{false};
    };
    // While one lives, every request made on its thread is one a window waits for (SetWindowWaits),
    // made for action when one is given: the thread that runs a window's call for it holds one.
    class WindowWaitsScope {
    public:
        explicit WindowWaitsScope(Action* action = nullptr);
        ~WindowWaitsScope();
        WindowWaitsScope(const WindowWaitsScope&) = delete;
        WindowWaitsScope& operator=(const WindowWaitsScope&) = delete;

    private:
        const bool outer;
        Action* const outerAction;
    };
    // While one lives, the requests a window waits for on its thread share one window limit,
    // counted from the scope's start: each gets what the ones before it left. A call of several
    // requests (the sign-in) thus waits one limit, not one per request.
    class WindowBudgetScope {
    public:
        explicit WindowBudgetScope(const RZServiceConfig& config);
        ~WindowBudgetScope();
        WindowBudgetScope(const WindowBudgetScope&) = delete;
        WindowBudgetScope& operator=(const WindowBudgetScope&) = delete;

    private:
        const bool outerSet;
        const std::chrono::steady_clock::time_point outerDeadline;
    };
    // A request a window waits for takes at most ms of the window's limit: a step that has a
    // fallback leaves the rest to the step that has none.
    void LimitWindowShare(long ms) { windowShareMs = ms; }
    // A connect limit below the configured one for this request; the shorter of the two holds.
    void SetConnectLimit(long secs);
    // Type 1: through the HTTP proxy "http://" + addr + ":" + port, never its credentials; without
    // an address Perform fails rather than go direct. Otherwise direct.
    void SetProxy(const ProxyInfo& proxy);
    // HTTP Basic authentication; user and password go separately so a ":" in either is kept.
    void SetBasicAuth(const std::string& user, const std::string& password);
    // Only http and https, also for redirects: for addresses the service hands out.
    void RestrictToHttp();
    // Replaces the body collection (into Body(), up to the body bound) with the caller's receiver.
    void SetWriter(Writer writer, void* context);
    // Progress reports with libcurl's 64-bit counters.
    void SetProgress(curl_xferinfo_callback progress, void* context);

    // Exit and account switch: every request made before this call ends at its next progress
    // report (libcurl reports about once a second also while nothing arrives) or, not yet sent,
    // is never sent. Requests made afterwards are not touched.
    static void AbortRunning();
    // Drivers of several requests at once (a multi handle) are told of AbortRunning at once
    // rather than at the next progress report; wake runs on the aborting thread.
    static int WatchAbort(void (*wake)(void* context), void* context);
    static void UnwatchAbort(int watch);
    // True once AbortRunning was called after this request was made, or its action was
    // abandoned (WindowWaitsScope).
    bool Abandoned() const;
    // A driver that runs the handle itself tells the request how its transfer ended, as
    // Perform does, so that a service that stopped answering cuts the request's action short.
    void NoteEnd(CURLcode code);
    // Told of every request prepared on the GUI thread, with its URL (a test build's check that
    // no window waits on the service in place); null for none. Hands back the watch it replaced.
    using GuiThreadWatch = void (*)(const std::string& url);
    static GuiThreadWatch WatchGuiThread(GuiThreadWatch watch);
    // Told when a window's call starts to wait while another one waits (a test build's check that
    // no wait nests); null for none. The waits, above this layer, tell it through NoteNestedWait.
    using NestedWaitWatch = void (*)();
    static NestedWaitWatch WatchNestedWait(NestedWaitWatch watch);
    static void NoteNestedWait();
    void SetUploadBufferSize(long bytes);
    void SetDownloadBufferSize(long bytes);

    // Collected bodies (API and microblog answers) beyond the request's bound end the transfer:
    // no usable answer. Small answers keep the small bound; folder and bin listings grow with the
    // disk (100,000 entries are about 15 MB) and get the large one.
    static constexpr size_t kMaxBodyBytes = size_t(4) << 20;
    static constexpr size_t kMaxListingBodyBytes = size_t(64) << 20;
    void SetBodyLimit(size_t bytes) { bodyLimit = bytes; }

    // Runs the transfer. A POST without fields sends an empty body. A transfer that died on a
    // reused kept-alive connection before any byte of its answer came (the server had just
    // closed it) runs once more on a fresh connection; nothing else is repeated. Every transfer has the
    // configured connect and stall limits; on the GUI thread, or when a window waits for it, also
    // the configured overall limit, except a storage transfer (progress reports: the user can stop).
    CURLcode Perform(const std::string& url, Method method = Post);
    // Everything Perform does but the transfer itself, for a driver that runs the handle (a
    // multi handle); CURLE_OK when the handle is ready to run.
    CURLcode Prepare(const std::string& url, Method method = Post);
    // The HTTP status, or -1 when it cannot be read.
    long Status() const;
    const std::string& Body() const { return body; }

    // After a finished transfer: true when it died only because its reused connection was dead
    // (a send or receive failure or an empty reply, on a connection it did not open, with not
    // one byte of an answer received), and the handle is now set to run once more on a fresh
    // connection within what is left of its overall limit. Perform repeats by itself; a driver
    // of several handles (a multi handle) calls this and re-runs the handle, once.
    bool PrepareRepeat(CURLcode code);

    // The body receiver: appends each chunk to the std::string that context points to.
    static size_t WriteMemoryCallback(void* data, size_t size, size_t count, void* context);

private:
    bool DiedOnReusedConnection(CURLcode code) const;
    static size_t CollectBody(void* data, size_t size, size_t count, void* context);
    static int Trace(CURL* handle, curl_infotype type, char* data, size_t size, void* context);
    static int Progress(void* context, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

    const bool traceAllowed;
    const long timeoutSecs;
    const long connectSecs;
    const long guiTimeoutSecs;
    long overallSecs = 0;  // 0: none
    long appliedLimitMs = 0;  // the overall limit Prepare set, 0: none
    long windowShareMs = 0;   // 0: the whole window limit
    Action* const action;
    bool stoppable = false;
    const unsigned generation;
    curl_xferinfo_callback callerProgress = nullptr;
    void* callerContext = nullptr;
    bool windowWaits = false;
    RZCurlHandle handle;
    CURL* curl = nullptr;
    curl_mime* form = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    bool proxyMissing = false;
    std::string body;
    size_t bodyLimit = kMaxBodyBytes;
};
