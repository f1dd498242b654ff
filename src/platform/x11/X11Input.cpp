#include "X11Input.h"

#include "X11Connection.h"
#include "X11InputState.h"

void installX11Input()
{
    X11Connection& connection = X11Connection::instance();
    if (connection.display()) {
        InputState::install(std::make_unique<X11InputState>(connection));
    }
}
