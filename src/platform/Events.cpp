#include "Events.h"

#include <QMetaObject>
#include <QObject>

namespace Events {

namespace {

UnhandledExceptionHandler& handler()
{
    static UnhandledExceptionHandler installed;
    return installed;
}

} // namespace

void setUnhandledExceptionHandler(UnhandledExceptionHandler newHandler)
{
    handler() = std::move(newHandler);
}

void deliver(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        if (!handler()) {
            throw;
        }
        handler()(std::current_exception());
    }
}

void post(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        context, [work = std::move(work)] { deliver(work); }, Qt::QueuedConnection);
}

} // namespace Events
