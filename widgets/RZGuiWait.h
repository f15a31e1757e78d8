#pragma once
// A service call that a window waits for. The call runs on a thread of its own while the GUI
// thread keeps painting, running its timers and answering the desktop, and its result comes back
// where the caller made it, as if it had run in place. Meanwhile the keys, clicks, wheel turns
// and drops aimed at any of the client's windows are dropped, never stored up to act later, and
// the pointer shows that the client is busy; only what ends the session stays live.
//
// The waits of one thing the user did (a menu choice, a key, a button, with its follow-ups) are
// one action: it lasts from its first wait until the GUI thread is back in its event loop. Its
// requests share its fate: once one ran out of time or could not connect, the later ones are not
// sent, so an action on a service that stopped answering waits one request limit, not one per
// request; a live service is never cut short.
#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <type_traits>

class QAction;
class QWidget;

namespace RZGuiWait {

// Runs work off the GUI thread and waits for it. The client's windows take no input meanwhile,
// except what goes to the widgets in `live` and their children (a dialog's close control) and
// what TakesInput, OpensMenu and EndsSession below let through. Called off the GUI thread, work
// just runs in place.
void RunBlocking(const std::function<void()>& work, const QList<QWidget*>& live = {});

// The same, handing back what work returns.
template <typename Work>
auto Run(Work&& work, const QList<QWidget*>& live = {}) -> decltype(work())
{
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        RunBlocking(work, live);
    } else {
        std::optional<Result> result;
        RunBlocking([&] { result.emplace(work()); }, live);
        return std::move(*result);
    }
}

// True while a call waits.
bool Waiting();

// Runs step now, or, while a call waits, once no call does: what a timer or a queued signal asks
// for never starts a call inside another. Asked for again meanwhile under the same key and
// context, it still runs once.
void WhenFree(QObject* context, const char* key, std::function<void()> step);

// Gives up the action that waits now: its running requests end as soon as they notice (about a
// second at most), and its later waits send nothing, until the GUI thread is back in its event
// loop. A closed login does this.
void Abandon();
// The same, and every wait after it, of whatever action, also sends nothing until Resume: the
// end of the session and the switch of account do this before they run.
void AbandonUntilEnd();
// Waits send their requests again: the login that follows a switch.
void Resume();
// Whether the action the caller is in (or the end) gave up its waits: its outcome is then not
// the service's and nothing of it is to be kept or told.
bool Abandoned();
// Whether the action the caller is in met a service that stopped answering, or gave up: a
// follow-up (the space, a reload) is not asked for, and what it would show stays as it is.
bool ActionCut();

// Runs step on the GUI thread once no call waits: queued at once when none does. What must not
// run inside a wait (the end of the session) goes through here. Dropped when context goes away.
void AfterWaits(QObject* context, std::function<void()> step);

// What stays live during a wait. A window that takes all its input (the end's question); a
// widget that takes clicks to open its menu (the gear, the badge); a menu item that works
// (退出, 切换帐户). Every other item of a menu does nothing while a call waits.
void TakesInput(QWidget* window);
void OpensMenu(QWidget* widget);
void EndsSession(QAction* action);

}  // namespace RZGuiWait
