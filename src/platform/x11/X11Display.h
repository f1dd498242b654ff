#pragma once

#include <QByteArray>

// The X server the program runs on, asked before Qt is: Qt's platform plugin aborts the whole
// process when it cannot connect, with a message that points the user at a reinstall.
namespace X11Display {

// Whether a client can open the display of this name (":0", "host:1.0").
bool canConnect(const QByteArray& name);

} // namespace X11Display
