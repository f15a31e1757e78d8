#pragma once
// One HTTP transfer and everything it owns: the libcurl easy handle, the multipart form, the
// header list with the single "Expect:" header, the connect-to list and the collected body.
// Applies the deployment's trust store, connect-to entries and trace, and the user's proxy.
// Released on every path by the destructor.
#include "RZRecords.h"
#include "RZServiceConfig.h"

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
    // File part streamed from disk when the transfer runs; fails when the file cannot be opened.
    bool AddFileField(const std::string& name, const std::string& path, const std::string& fileName);

    // libcurl's information lines and headers to standard error, when the deployment enables it.
    void EnableTrace();
    // The overall limit of the long requests.
    void SetLongTimeout();
    // The overall limit of a request that a dialog waits for.
    void SetInteractiveTimeout();
    // Applies the settings store's proxy (type 1: HTTP proxy, never its credentials).
    void ApplyUserProxy();
    // Sends through the given HTTP proxy, or direct when addr is empty.
    void SetProxy(const std::string& addr, const std::string& port);
    // HTTP Basic authentication; user and password go separately so a ":" in either is kept.
    void SetBasicAuth(const std::string& user, const std::string& password);
    // Only http and https, also for redirects: for addresses the service hands out.
    void RestrictToHttp();
    // Replaces the body collection with the caller's receiver.
    void SetWriter(Writer writer, void* context);
    // Progress reports with libcurl's 64-bit counters.
    void SetProgress(curl_xferinfo_callback progress, void* context);
    void SetUploadBufferSize(long bytes);
    void SetDownloadBufferSize(long bytes);

    // Runs the transfer. A POST without fields sends an empty body.
    CURLcode Perform(const std::string& url, Method method = Post);
    // The HTTP status, or -1 when it cannot be read.
    long Status() const;
    const std::string& Body() const { return body; }

private:
    static int Trace(CURL* handle, curl_infotype type, char* data, size_t size, void* context);

    const bool traceAllowed;
    const long timeoutSecs;
    const long interactiveTimeoutSecs;
    CURL* curl = nullptr;
    curl_mime* form = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    std::string body;
};
