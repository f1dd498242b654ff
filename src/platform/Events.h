#pragma once

#include <exception>
#include <functional>

class QObject;

// Where the program's code is called from the event loop. Qt's widget code is built without
// exceptions and cannot unwind cleanly, so each call is guarded here and whatever escapes it
// goes to the handler the application installed; the event loop goes on. Holds and posts belong
// to the main thread: the work waits in a list that nothing guards.
namespace Events {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);

void deliver(const std::function<void()>& work);

// While one lives, posted work waits, also through the event loops that run meanwhile (a
// message box's); once it has gone, the work follows one piece a turn in the order it came, and
// a piece that holds keeps the rest waiting until it returns.
class Hold {
public:
    enum class Reason {
        Opening, // the application's opening: all posted work waits
        Message, // a message box: urgent work goes ahead
    };
    explicit Hold(Reason reason);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Reason reason_;
};

// Delivers the work at a later turn of the event loop, once the current event has returned,
// after the work posted before it.
void post(QObject* context, std::function<void()> work);

// As post, for work that waits for the opening but not for a message box: a quit, which nobody
// may be there to let through by dismissing the box.
void postUrgent(QObject* context, std::function<void()> work);

// Posts the opening work, which holds the work posted after it until it has returned.
void postOpening(QObject* context, std::function<void()> work);

} // namespace Events
