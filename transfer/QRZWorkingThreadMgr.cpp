#include "QRZWorkingThreadMgr.h"

#include "QLoadMainFrameThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

QRZWorkingThreadMgr* QRZWorkingThreadMgr::InitStatnce()
{
    static QPointer<QRZWorkingThreadMgr> instance;
    if (!instance)
        instance = new QRZWorkingThreadMgr(QCoreApplication::instance());
    return instance;
}

QRZWorkingThreadMgr::QRZWorkingThreadMgr(QObject* parent)
    : QThreadPool(parent)
    , dispatchTimer(new QTimer(this))
{
    connect(dispatchTimer, &QTimer::timeout, this, &QRZWorkingThreadMgr::DueTask);
    dispatchTimer->start(kDispatchIntervalMs);
}

void QRZWorkingThreadMgr::LoadMainFrameThread(RZMyMainWindow* window)
{
    auto* loader = new QLoadMainFrameThread;
    loader->SetMainFrame(window);
    loader->setAutoDelete(true);
    start(loader);
}

void QRZWorkingThreadMgr::DueTask()
{
    // Transfers are not queued yet: the tick has nothing to hand out.
}
