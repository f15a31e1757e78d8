/*
 * Runs several API calls at once over one libcurl multi handle, capped at maxInFlight, and hands
 * back each result with the caller's tag in the order the calls ended. Start either finishes a
 * call at once (when a replacement answer source is installed, or when preparing fails) or adds
 * its request to the multi. Ready then does one non-blocking round, while Next waits until
 * something ends. Results wait in ended until TakeEnded pops them. Once stopped is set by an
 * abort, everything still running and every later Start finishes as aborted.
 */
#include "RZApiBatch.h"

#include "RZAnswerSource.h"
#include "RZApiCall.h"
#include "RZRequest.h"
#include "RZResultCodes.h"

#include <algorithm>

namespace {
// The wait for socket activity; libcurl's own limits (connect, stall, overall) shorten it.
constexpr int kPollMs = 1000;
}  // namespace

// A limit of 0 or less becomes 1, and the same value caps the connections per host, the total
// connections and the connection cache. If curl_multi_init fails, multi stays null: each Start
// then finishes as aborted, and the destructor does nothing.
RZApiBatch::RZApiBatch(int maxInFlight)
    : maxInFlight(size_t(std::max(1, maxInFlight)))
{
    multi = curl_multi_init();
    if (!multi)
        return;
    const long connections = long(this->maxInFlight);
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, connections);
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, connections);
    abortWatch = RZRequest::WatchAbort(&RZApiBatch::Wake, this);
}

RZApiBatch::~RZApiBatch()
{
    if (!multi)
        return;
    // The abort watch is removed first, so Wake cannot reach a multi that is being cleaned up.
    RZRequest::UnwatchAbort(abortWatch);
    for (Running& r : running)
        curl_multi_remove_handle(multi, r.request->Handle());
    running.clear();  // the requests go before the multi handle that ran them
    curl_multi_cleanup(multi);
}

void RZApiBatch::Wake(void* context)
{
    // Called under the abort watch lock, which the destructor takes before the multi goes.
    curl_multi_wakeup(static_cast<RZApiBatch*>(context)->multi);
}

bool RZApiBatch::HasRoom() const
{
    return running.size() < maxInFlight;
}

bool RZApiBatch::Idle() const
{
    return running.empty() && ended.empty();
}

void RZApiBatch::Start(RZApiCall& call, size_t tag)
{
    if (!multi || stopped) {
        ended.push_back({tag, call.Finish(nullptr, CURLE_ABORTED_BY_CALLBACK)});
        return;
    }
    // With a replacement source installed, call.Send() runs the call at once and only its result
    // is queued; nothing goes through the multi.
    if (&RZAnswerSource::Current() != &RZAnswerSource::Network()) {
        ended.push_back({tag, call.Send()});
        return;
    }
    std::unique_ptr<RZRequest> request = call.MakeRequest();
    const CURLcode ready = request ? request->Prepare(call.Url()) : CURLE_FAILED_INIT;
    if (ready != CURLE_OK) {
        if (request && request->Abandoned())
            stopped = true;
        ended.push_back({tag, call.Finish(std::move(request), ready)});
        return;
    }
    if (curl_multi_add_handle(multi, request->Handle()) != CURLM_OK) {
        ended.push_back({tag, call.Finish(std::move(request), CURLE_FAILED_INIT)});
        return;
    }
    running.push_back({&call, tag, std::move(request)});
}

void RZApiBatch::Collect()
{
    int queued = 0;
    // Messages for handles that are not in running are skipped. A request is sent again at most
    // once: if the retry also fails, the call ends with that code.
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        const auto it = std::find_if(running.begin(), running.end(),
                                     [&](const Running& r) { return r.request->Handle() == msg->easy_handle; });
        if (it == running.end())
            continue;
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        if (code == CURLE_ABORTED_BY_CALLBACK && it->request->Abandoned())
            stopped = true;
        // A kept-alive connection the service had just closed: once more on a fresh one.
        if (!it->repeated && it->request->PrepareRepeat(code)
            && curl_multi_add_handle(multi, msg->easy_handle) == CURLM_OK) {
            it->repeated = true;
            continue;
        }
        it->request->NoteEnd(code);
        Running done = std::move(*it);
        running.erase(it);
        ended.push_back({done.tag, done.call->Finish(std::move(done.request), code)});
    }
}

void RZApiBatch::CancelAll()
{
    stopped = true;
    // Each handle is taken off the multi before Finish takes ownership of its request.
    for (Running& r : running) {
        curl_multi_remove_handle(multi, r.request->Handle());
        ended.push_back({r.tag, r.call->Finish(std::move(r.request), CURLE_ABORTED_BY_CALLBACK)});
    }
    running.clear();
}

void RZApiBatch::Run()
{
    int still = 0;
    curl_multi_perform(multi, &still);
    Collect();
    // Each request knows whether an abort came after it was made.
    if (stopped || (!running.empty() && running.front().request->Abandoned()))
        CancelAll();
}

bool RZApiBatch::TakeEnded(size_t& tag, int& result)
{
    if (ended.empty())
        return false;
    tag = ended.front().tag;
    result = ended.front().result;
    ended.pop_front();
    return true;
}

// Runs at most one round, so it may return false while calls are still running.
bool RZApiBatch::Ready(size_t& tag, int& result)
{
    if (ended.empty() && !running.empty())
        Run();
    return TakeEnded(tag, result);
}

bool RZApiBatch::Next(size_t& tag, int& result)
{
    // Blocks until a result is queued or nothing runs. Each poll waits up to kPollMs and is cut
    // short by Wake on an abort. Returns false only when no call runs and none has ended.
    while (ended.empty() && !running.empty()) {
        Run();
        if (ended.empty())
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    return TakeEnded(tag, result);
}
