#pragma once
// The worker pool and its dispatcher. The 500 ms tick hands queued transfers to workers; the
// tree loader runs here too.
#include <QThreadPool>

class QTimer;
class RZMyMainWindow;

class QRZWorkingThreadMgr : public QThreadPool {
    Q_OBJECT

public:
    static constexpr int kDispatchIntervalMs = 500;

    // The one dispatcher, created on first use and owned by the application object, so that
    // its workers are awaited before the application goes away.
    static QRZWorkingThreadMgr* InitStatnce();

    void LoadMainFrameThread(RZMyMainWindow* window);

    QTimer* DispatchTimer() const { return dispatchTimer; }

public slots:
    void DueTask();

private:
    explicit QRZWorkingThreadMgr(QObject* parent);

    QTimer* dispatchTimer = nullptr;
};
