/*
 * Lends the calling thread's libcurl handle, or makes a fresh one when that handle is lent or
 * could not be made. The thread-local holder cleans up its handle when the thread ends.
 */
#include "RZCurlHandle.h"

#include <mutex>

namespace {

void GlobalInitOnce()
{
    static std::once_flag once;
    // curl_global_init is not thread-safe, so it runs once for the process, before any handle is
    // made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

struct ThreadHandle {
    CURL* curl = nullptr;
    bool lent = false;
    ~ThreadHandle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

thread_local ThreadHandle threadHandle;

}  // namespace

RZCurlHandle::RZCurlHandle()
{
    GlobalInitOnce();
    ThreadHandle& own = threadHandle;
    if (!own.lent) {
        if (!own.curl)
            own.curl = curl_easy_init();
        if (own.curl) {
            own.lent = true;
            curl = own.curl;
            lent = true;
            return;
        }
    }
    curl = curl_easy_init();
}

RZCurlHandle::~RZCurlHandle()
{
    if (!curl)
        return;
    if (!lent) {
        curl_easy_cleanup(curl);
        return;
    }
    curl_easy_reset(curl);
    threadHandle.lent = false;
}
