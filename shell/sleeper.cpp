#include "sleeper.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

void sleeper::msleep(unsigned long ms)
{
    // Private to the call: nothing else can wake it; the deadline guards against spurious wake-ups.
    QMutex mutex;
    QWaitCondition never;
    QMutexLocker lock(&mutex);
    const QDeadlineTimer deadline(qint64(ms), Qt::PreciseTimer);
    while (!deadline.hasExpired())
        never.wait(&mutex, deadline);
}
