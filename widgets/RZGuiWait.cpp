#include "RZGuiWait.h"

#include "RZRequest.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QAction>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

const char kTakesInput[] = "rzGuiWaitTakesInput";
const char kOpensMenu[] = "rzGuiWaitOpensMenu";
const char kEndsSession[] = "rzGuiWaitEndsSession";

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool Marked(const QObject* object, const char* mark) { return object && object->property(mark).toBool(); }

// Inside a menu, moving about and closing it work; choosing an item works only for the end's.
bool MenuTakes(QMenu* menu, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        QAction* under = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return !under || under->menu() || Marked(under, kEndsSession);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Select:
            return Marked(menu->activeAction(), kEndsSession);
        default:
            return false;  // an item's letter would choose it
        }
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// Eats the user's input to the client's windows, for as long as a call waits.
class InputDrop : public QObject {
public:
    struct Wait {
        QList<QPointer<QWidget>> live;
    };
    std::vector<Wait> waits;  // innermost last

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // A shortcut goes to its action or its widget, wherever the keys were typed.
        if (event->type() == QEvent::Shortcut)
            return true;
        if (!IsUserInput(event->type()) || !receiver->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(receiver);
        QWidget* top = widget->window();
        if (Marked(top, kTakesInput))
            return false;
        for (const Wait& wait : waits) {
            for (const QPointer<QWidget>& keep : wait.live) {
                if (keep && (keep == widget || keep->isAncestorOf(widget)))
                    return false;
            }
        }
        if (auto* menu = qobject_cast<QMenu*>(top))
            return !MenuTakes(menu, event);
        if (IsMouseEvent(event->type())) {
            // Qt draws the icon in an XEmbed tray as a widget of its own: its menu holds the way
            // out too.
            if (widget->inherits("QSystemTrayIconSys"))
                return false;
            for (const QWidget* at = widget; at; at = at->parentWidget()) {
                if (Marked(at, kOpensMenu))
                    return false;
                if (at == top)
                    break;
            }
        }
        return true;
    }
};

InputDrop* inputDrop = nullptr;

// The action that waits or waited last, until the GUI thread is back in its event loop.
std::shared_ptr<RZRequest::Action> current;
// Set from the end's yes (or an ending signal) until the switch's login.
bool endPending = false;

struct PendingStep {
    QPointer<QObject> context;
    const char* key;  // null: run each time it was asked for
    std::function<void()> step;
};
std::vector<PendingStep>& Pending()
{
    static std::vector<PendingStep> pending;
    return pending;
}

// Queued, not run where the last wait ends: a caller may start its next wait before it returns
// to the event loop, and a step must not run inside that one either.
void PostPending()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (RZGuiWait::Waiting())
                return;  // the end of that wait posts again
            std::vector<PendingStep> steps;
            steps.swap(Pending());
            for (PendingStep& pending : steps) {
                if (pending.context)
                    pending.step();
            }
        },
        Qt::QueuedConnection);
}

// The action ends once the GUI thread is back in an event loop outside every wait: a caller's
// next wait before that (a follow-up) is the same action's.
void PostActionEnd()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (!RZGuiWait::Waiting())
                current.reset();
        },
        Qt::QueuedConnection);
}

}  // namespace

namespace RZGuiWait {

void RunBlocking(const std::function<void()>& work, const QList<QWidget*>& live)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    if (!inputDrop) {
        inputDrop = new InputDrop;
        inputDrop->setParent(QCoreApplication::instance());
    }
    if (inputDrop->waits.empty()) {
        QCoreApplication::instance()->installEventFilter(inputDrop);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        RZRequest::NoteNestedWait();  // a test build's check
    }
    if (!current)
        current = std::make_shared<RZRequest::Action>();
    const std::shared_ptr<RZRequest::Action> action = current;
    if (endPending)
        action->abandoned.store(true);
    InputDrop::Wait wait;
    for (QWidget* keep : live)
        wait.live.append(keep);
    inputDrop->waits.push_back(wait);

    QEventLoop loop;
    std::thread worker([&] {
        {
            RZRequest::WindowWaitsScope waits(action.get());
            work();
        }
        // Queued, so a quit that comes before exec() starts still ends it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    inputDrop->waits.pop_back();
    if (inputDrop->waits.empty()) {
        QApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(inputDrop);
        PostActionEnd();
        if (!Pending().empty())
            PostPending();
    }
}

bool Waiting()
{
    return inputDrop && !inputDrop->waits.empty();
}

void WhenFree(QObject* context, const char* key, std::function<void()> step)
{
    if (!Waiting()) {
        step();
        return;
    }
    for (const PendingStep& pending : Pending()) {
        if (pending.key && pending.context == context && std::strcmp(pending.key, key) == 0)
            return;
    }
    Pending().push_back({context, key, std::move(step)});
}

void Abandon()
{
    if (current && Waiting())
        current->abandoned.store(true);
}

void AbandonUntilEnd()
{
    endPending = true;
    if (current)
        current->abandoned.store(true);
}

void Resume() { endPending = false; }

bool Abandoned() { return endPending || (current && current->abandoned.load()); }

bool ActionCut() { return Abandoned() || (current && current->cut.load()); }

void AfterWaits(QObject* context, std::function<void()> step)
{
    Pending().push_back({context, nullptr, std::move(step)});
    if (!Waiting())
        PostPending();
}

void TakesInput(QWidget* window) { window->setProperty(kTakesInput, true); }

void OpensMenu(QWidget* widget) { widget->setProperty(kOpensMenu, true); }

void EndsSession(QAction* action) { action->setProperty(kEndsSession, true); }

}  // namespace RZGuiWait
