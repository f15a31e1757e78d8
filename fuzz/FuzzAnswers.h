#pragma once
// The answer format of the answer-reader fuzz target, shared with the corpus recorder: one
// letter that picks the reader, then the bodies of its answers in order, each ended by the
// separator (the last one may end at the end of the input).
#include <string>
#include <vector>

namespace rzfuzz {

constexpr char kAnswerSeparator = '\x1e';  // ASCII record separator: never needed in JSON

inline std::vector<std::string> SplitAnswers(const char* data, size_t size)
{
    std::vector<std::string> answers;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == kAnswerSeparator) {
            answers.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(data[i]);
        }
    }
    if (!current.empty())
        answers.push_back(std::move(current));
    return answers;
}

}  // namespace rzfuzz
