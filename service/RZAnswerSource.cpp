/*
 * Picks the source of each answer: an atomic pointer holds a replacement once one is installed;
 * otherwise the static network source performs the request and hands back the request's own status
 * and body.
 */
#include "RZAnswerSource.h"

#include <atomic>

namespace {

class NetworkSource : public RZAnswerSource {
public:
    const std::string* Fetch(RZRequest& request, const std::string& url, RZRequest::Method method,
                             long& status) override
    {
        // Set before Perform, so a failed transfer reports an unknown status.
        status = -1;
        if (request.Perform(url, method) != CURLE_OK)
            return nullptr;
        status = request.Status();
        return &request.Body();
    }
};

std::atomic<RZAnswerSource*> replacement{nullptr};

}  // namespace

RZAnswerSource& RZAnswerSource::Network()
{
    static NetworkSource network;
    return network;
}

RZAnswerSource& RZAnswerSource::Current()
{
    RZAnswerSource* source = replacement.load(std::memory_order_acquire);
    return source ? *source : Network();
}

void RZAnswerSource::Replace(RZAnswerSource* source)
{
    replacement.store(source, std::memory_order_release);
}
