// Every answer reader of the service layer, fed through the request core: the fuzzer's bytes
// stand in for the network's answers (see FuzzAnswers.h for the input's layout). No request
// leaves the process.
#include "FuzzAnswers.h"
#include "FuzzReaders.h"
#include "FuzzSetup.h"
#include "RZAnswerSource.h"
#include "RZAppStausInfoMgr.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace {

class ScriptedAnswers : public RZAnswerSource {
public:
    explicit ScriptedAnswers(std::vector<std::string> answers)
        : queue(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()))
    {
    }

    const std::string* Fetch(RZRequest&, const std::string&, RZRequest::Method, long& status) override
    {
        status = -1;
        if (queue.empty())
            return nullptr;  // as a transfer that failed
        current = std::move(queue.front());
        queue.pop_front();
        status = 200;
        return &current;
    }

private:
    std::deque<std::string> queue;
    std::string current;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rzfuzz::SetUpProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const rzfuzz::Reader& reader = rzfuzz::ReaderOf(data[0]);
    ScriptedAnswers answers(rzfuzz::SplitAnswers(reinterpret_cast<const char*>(data) + 1, size - 1));
    RZAnswerSource::Replace(&answers);
    // The microblog profile is asked for microblog accounts only; the other readers do not care.
    RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Brixo);
    reader.run(rzfuzz::ReaderIds());
    RZAnswerSource::Replace(nullptr);
    return 0;
}
