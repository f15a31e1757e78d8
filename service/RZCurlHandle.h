#pragma once
// The libcurl easy handle of one request. Each thread keeps one handle and lends it to its
// requests one after the other: libcurl's connection cache lives in the handle, so a walk of
// many listing requests to the same host keeps its connection alive instead of opening one
// per request. Every request starts from default options; only connections, DNS entries and
// TLS sessions carry over. A request made while its thread's handle is lent gets its own.
#include <curl/curl.h>

class RZCurlHandle {
public:
    RZCurlHandle();
    // Gives the thread's handle back with its options reset (nothing points at freed
    // request data), or cleans up an own one.
    ~RZCurlHandle();
    RZCurlHandle(const RZCurlHandle&) = delete;
    RZCurlHandle& operator=(const RZCurlHandle&) = delete;

    CURL* get() const { return curl; }

private:
    CURL* curl = nullptr;
    bool lent = false;
};
