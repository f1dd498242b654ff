#include "Events.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

namespace Events {

namespace {

UnhandledExceptionHandler& handler()
{
    static UnhandledExceptionHandler installed;
    return installed;
}

struct Held {
    QPointer<QObject> context;
    std::function<void()> work;
};

// Between postOpening and the return of its work.
bool openingPending_ = false;

std::vector<Held>& held()
{
    static std::vector<Held> waiting;
    return waiting;
}

void queue(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        context, [work = std::move(work)] { deliver(work); }, Qt::QueuedConnection);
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
    if (openingPending_) {
        held().push_back({context, std::move(work)});
    } else {
        queue(context, std::move(work));
    }
}

void postOpening(QObject* context, std::function<void()> work)
{
    openingPending_ = true;
    queue(context, [work = std::move(work)] {
        deliver(work);
        openingPending_ = false;
        for (Held& waiting : std::exchange(held(), {})) {
            if (waiting.context) {
                queue(waiting.context, std::move(waiting.work));
            }
        }
    });
}

} // namespace Events
