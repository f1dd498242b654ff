/*
 * Lets tests spin the Qt event loop under a time bound.
 */
#include "Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

bool waitUntil(const std::function<bool()>& condition, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    // Tested before the deadline, so a condition that already holds succeeds even with a bound of
    // 0.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

int runUntilExit(const std::function<void()>& action, int boundMs)
{
    // Deferred until exec() runs, since an exit() before the loop starts has no effect.
    QTimer::singleShot(0, QCoreApplication::instance(), action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(boundMs);
    return QCoreApplication::exec();
}

void runQueuedEvents()
{
    bool marked = false;
    // Queued behind events already posted at normal priority, so its delivery shows they went
    // first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&marked] { marked = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&marked] { return marked; }));
}
