/*
 * Takes the socket activation event before QSocketNotifier sees it and runs the callback through
 * Events::deliver, so activated() is not emitted.
 */
#include "FdNotifier.h"

#include "Events.h"

#include <QEvent>

FdNotifier::FdNotifier(int fd, std::function<void()> onReadable, QObject* parent)
    : QSocketNotifier(fd, QSocketNotifier::Read, parent), onReadable_(std::move(onReadable))
{
}

bool FdNotifier::event(QEvent* event)
{
    if (event->type() == QEvent::SockAct) {
        Events::deliver(onReadable_);
        return true;
    }
    return QSocketNotifier::event(event);
}
