/*
 * Installs X11 input in two steps, so that a server without XTest still gets the state reader.
 */
#include "X11Input.h"

#include "X11Connection.h"
#include "X11InputState.h"
#include "XTestPresskey.h"

#include <QtGlobal>

void installX11Input()
{
    X11Connection& connection = X11Connection::instance();
    if (!connection.display()) {
        qWarning("No X server to read the input from: records can be neither made nor played.");
        return;
    }
    InputState::install(std::make_unique<X11InputState>(connection));
    if (!connection.hasXTest()) {
        qWarning("The X server has no XTest extension: records cannot be played.");
        return;
    }
    // The factory keeps a reference, so the connection must outlive it.
    PresskeyMBS::installFactory(
        [&connection] { return std::make_unique<XTestPresskey>(connection); });
}
