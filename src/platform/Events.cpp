#include "Events.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <list>
#include <utility>

namespace Events {

namespace {

UnhandledExceptionHandler& handler()
{
    static UnhandledExceptionHandler installed;
    return installed;
}

struct Posted {
    QPointer<QObject> context;
    std::function<void()> work;
    bool urgent;
};

std::list<Posted>& posted()
{
    static std::list<Posted> waiting;
    return waiting;
}

int openingHolds_ = 0;
int messageHolds_ = 0;
// A turn of the event loop is asked for, to deliver the next piece.
bool turnAsked_ = false;

// The first piece that no hold keeps waiting; pieces whose context has gone are dropped.
std::list<Posted>::iterator nextDeliverable()
{
    auto& waiting = posted();
    waiting.remove_if([](const Posted& piece) { return !piece.context; });
    if (openingHolds_ > 0) {
        return waiting.end();
    }
    return std::find_if(waiting.begin(), waiting.end(),
                        [](const Posted& piece) { return piece.urgent || messageHolds_ == 0; });
}

void deliverNext();

void askForTurn()
{
    if (turnAsked_ || nextDeliverable() == posted().end()) {
        return;
    }
    // Without an application object nothing is queued: the next post asks again.
    turnAsked_ =
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliverNext, Qt::QueuedConnection);
}

void deliverNext()
{
    turnAsked_ = false;
    const auto next = nextDeliverable();
    if (next == posted().end()) {
        return;
    }
    const std::function<void()> work = std::move(next->work);
    posted().erase(next);
    // Asked first, so that work which runs an event loop without a hold blocks nobody.
    askForTurn();
    deliver(work);
}

void add(QObject* context, std::function<void()> work, bool urgent)
{
    posted().push_back({context, std::move(work), urgent});
    askForTurn();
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

Hold::Hold(Reason reason) : reason_(reason)
{
    ++(reason_ == Reason::Opening ? openingHolds_ : messageHolds_);
}

Hold::~Hold()
{
    --(reason_ == Reason::Opening ? openingHolds_ : messageHolds_);
    askForTurn();
}

void post(QObject* context, std::function<void()> work)
{
    add(context, std::move(work), false);
}

void postUrgent(QObject* context, std::function<void()> work)
{
    add(context, std::move(work), true);
}

void postOpening(QObject* context, std::function<void()> work)
{
    post(context, [work = std::move(work)] {
        const Hold hold(Hold::Reason::Opening);
        work();
    });
}

} // namespace Events
