#pragma once
// A service call that a window waits for. The call runs on a thread of its own while the GUI
// thread keeps painting, running its timers and answering the desktop, and its result comes back
// where the caller made it, as if it had run in place. Meanwhile the keys, clicks, wheel turns
// and drops aimed at the waiting window are dropped, never stored up to act later, and the
// pointer shows that the client is busy. Requests the call makes keep the limit of a request a
// window waits for. A timer or queued signal that starts another call while one waits runs it
// inside that wait.
#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace RZGuiWait {

// Runs work off the GUI thread and waits for it. `window`'s top-level window takes no input
// meanwhile, except what goes to the widgets in `live` and their children (a dialog's close
// control). Called off the GUI thread, work just runs in place.
void RunBlocking(QWidget* window, const std::function<void()>& work, const QList<QWidget*>& live = {});

// The same, handing back what work returns.
template <typename Work>
auto Run(QWidget* window, Work&& work, const QList<QWidget*>& live = {}) -> decltype(work())
{
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        RunBlocking(window, work, live);
    } else {
        std::optional<Result> result;
        RunBlocking(window, [&] { result.emplace(work()); }, live);
        return std::move(*result);
    }
}

// True while a call waits.
bool Waiting();

// Ends every call that waits now, as soon as its requests notice (about a second at most): the
// requests they make are aborted, and nothing else. Their windows take no input until each
// call has returned. The end of the session and a closed login do this.
void Abandon();
// Right after Run returns: whether Abandon ended that call's wait; its outcome is then not the
// service's and nothing of it is to be kept.
bool Abandoned();

// Runs step on the GUI thread once no call waits: queued at once when none does. What must not
// run inside a wait (the end of the session) goes through here. Dropped when context goes away.
void AfterWaits(QObject* context, std::function<void()> step);

}  // namespace RZGuiWait
