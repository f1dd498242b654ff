#include "Events.h"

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

} // namespace Events
