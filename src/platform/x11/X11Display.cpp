/*
 * Tests whether a display can be reached by opening a short-lived connection and closing it at
 * once.
 */
#include "X11Display.h"

#include <X11/Xlib.h>

namespace X11Display {

bool canConnect(const QByteArray& name)
{
    if (name.isEmpty()) {
        return false;
    }
    Display* display = XOpenDisplay(name.constData());
    if (!display) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

} // namespace X11Display
