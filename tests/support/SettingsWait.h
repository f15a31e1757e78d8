#pragma once
// Waiting, in a test, for what the settings store hands to the credential store: it answers
// from the event loop, so a test turns the loop until the answer is in (bounded).
#include "RZAppStausInfoMgr.h"

#include <QTest>
#include <memory>
#include <optional>

namespace rztest {

constexpr int kStoreAnswerMs = 10000;

// Runs one store operation and returns whether it kept everything; false too when no answer came.
inline bool StoreAndWait(void (RZAppStausInfoMgr::*operation)(QObject*, RZAppStausInfoMgr::Done))
{
    // Shared: an answer after the bound must not write into this frame.
    auto kept = std::make_shared<std::optional<bool>>();
    (RZAppStausInfoMgr::InitInstance()->*operation)(nullptr, [kept](bool k) { *kept = k; });
    QTest::qWaitFor([kept] { return kept->has_value(); }, kStoreAnswerMs);
    return kept->value_or(false);
}

// LoadUserInfo with its password reads answered.
inline bool LoadAndWait()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    const bool found = settings->LoadUserInfo();
    QTest::qWaitFor([settings] { return !settings->SecretsPending(); }, kStoreAnswerMs);
    return found;
}

}  // namespace rztest
