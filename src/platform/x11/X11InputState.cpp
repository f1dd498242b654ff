#include "X11InputState.h"

#include "X11Connection.h"

#include <X11/Xlib.h>

X11InputState::X11InputState(X11Connection& connection) : connection_(connection) {}

InputState::Snapshot X11InputState::snapshot()
{
    const X11Connection::Pointer pointer = connection_.queryPointer();
    Snapshot state = keyboardState();
    state.x = pointer.x;
    state.y = pointer.y;
    state.buttonDown = (pointer.mask & Button1Mask) != 0;
    return state;
}

bool X11InputState::isKeyDown(int macKeyCode)
{
    return keyboardState().isKeyDown(macKeyCode);
}

InputState::Snapshot X11InputState::keyboardState()
{
    KeyboardMap::Keymap keymap{};
    XQueryKeymap(connection_.display(), reinterpret_cast<char*>(keymap.data()));
    // Read after the keymap, so a mapping change that came before it is already known.
    return connection_.keyboardMap().keyboardState(keymap);
}
