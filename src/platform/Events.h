#pragma once

#include <exception>
#include <functional>

class QObject;

// Where the program's code is called from the event loop. Qt's widget code is built without
// exceptions and cannot unwind cleanly, so each call is guarded here and whatever escapes it
// goes to the handler the application installed; the event loop goes on.
namespace Events {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);

void deliver(const std::function<void()>& work);

// Delivers the work at a later turn of the event loop, once the current event has returned.
// Work posted while the opening work waits or runs is held until the opening has returned.
void post(QObject* context, std::function<void()> work);

// Delivers the opening work at the next turn of the event loop. Until it has returned, work
// posted meanwhile waits, also while the opening runs an event loop of its own (a message box);
// then that work follows in the order it came.
void postOpening(QObject* context, std::function<void()> work);

} // namespace Events
