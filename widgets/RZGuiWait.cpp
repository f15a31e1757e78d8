#include "RZGuiWait.h"

#include "RZRequest.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <atomic>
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

// Eats the user's input to the windows that wait, for as long as one does.
class InputDrop : public QObject {
public:
    struct Wait {
        QPointer<QWidget> window;
        QList<QPointer<QWidget>> live;
        std::atomic<bool>* abandon = nullptr;  // the call's own, read by its requests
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
        bool blocked = false;
        for (const Wait& wait : waits) {
            if (wait.window != top)
                continue;
            for (const QPointer<QWidget>& keep : wait.live) {
                if (keep && (keep == widget || keep->isAncestorOf(widget)))
                    return false;
            }
            blocked = true;
        }
        return blocked;
    }
};

InputDrop* inputDrop = nullptr;
bool lastAbandoned = false;

struct PendingStep {
    QPointer<QObject> context;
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

}  // namespace

namespace RZGuiWait {

void RunBlocking(QWidget* window, const std::function<void()>& work, const QList<QWidget*>& live)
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
    }
    std::atomic<bool> abandon{false};
    InputDrop::Wait wait;
    wait.window = window ? window->window() : nullptr;
    wait.abandon = &abandon;
    for (QWidget* keep : live)
        wait.live.append(keep);
    inputDrop->waits.push_back(wait);

    QEventLoop loop;
    std::thread worker([&] {
        {
            RZRequest::WindowWaitsScope waits(&abandon);
            work();
        }
        // Queued, so a quit that comes before exec() starts still ends it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    inputDrop->waits.pop_back();
    lastAbandoned = abandon.load();
    if (inputDrop->waits.empty()) {
        QApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(inputDrop);
        if (!Pending().empty())
            PostPending();
    }
}

bool Waiting()
{
    return inputDrop && !inputDrop->waits.empty();
}

void Abandon()
{
    if (!inputDrop)
        return;
    for (const InputDrop::Wait& wait : inputDrop->waits)
        wait.abandon->store(true);
}

bool Abandoned()
{
    return lastAbandoned;
}

void AfterWaits(QObject* context, std::function<void()> step)
{
    Pending().push_back({context, std::move(step)});
    if (!Waiting())
        PostPending();
}

}  // namespace RZGuiWait
