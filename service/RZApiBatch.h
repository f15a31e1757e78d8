#pragma once
// Several cloud API calls at once, driven by one libcurl multi handle on the calling thread.
// Each call keeps its own easy handle, form and body (RZApiCall::MakeRequest) and is read by the
// same code as a single call (RZApiCall::Finish); the multi handle lends kept-alive connections
// from one call to the next and never opens more than maxInFlight of them. An abort (exit,
// account switch) cancels every call in flight at once. While a replacement answer source is
// installed (fuzzing, recording), calls go through it one at a time.
#include <cstddef>
#include <curl/curl.h>
#include <deque>
#include <memory>
#include <vector>

class RZApiCall;
class RZRequest;

class RZApiBatch {
public:
    explicit RZApiBatch(int maxInFlight);
    ~RZApiBatch();
    RZApiBatch(const RZApiBatch&) = delete;
    RZApiBatch& operator=(const RZApiBatch&) = delete;

    bool HasRoom() const;
    bool Idle() const;
    // Starts call; Next gives tag back once it has ended. The call must outlive that.
    void Start(RZApiCall& call, size_t tag);
    // Waits for the next call to end: its tag and result. False when no call is under way.
    bool Next(size_t& tag, int& result);
    // The same without waiting: false when no call has ended yet.
    bool Ready(size_t& tag, int& result);
    // True once an abort cancelled the calls: every call ends with 99 from then on.
    bool Stopped() const { return stopped; }

private:
    struct Running {
        RZApiCall* call;
        size_t tag;
        std::unique_ptr<RZRequest> request;
        bool repeated = false;
    };
    struct Ended {
        size_t tag;
        int result;
    };

    static void Wake(void* context);
    void Collect();
    void CancelAll();
    void Run();
    bool TakeEnded(size_t& tag, int& result);

    const size_t maxInFlight;
    CURLM* multi = nullptr;
    int abortWatch = 0;
    bool stopped = false;
    std::vector<Running> running;
    std::deque<Ended> ended;
};
