#include "X11InputState.h"

#include "X11Connection.h"

#include <X11/Xlib.h>

X11InputState::X11InputState(X11Connection& connection) : connection_(connection) {}

InputState::Snapshot X11InputState::snapshot()
{
    const X11Connection::PointerAndKeymap asked = connection_.queryPointerAndKeymap();
    // Read after the replies, so a mapping change that came before them is already known.
    Snapshot state = connection_.keyboardMap().keyboardState(asked.keymap);
    state.x = asked.pointer.x;
    state.y = asked.pointer.y;
    state.buttonDown = (asked.pointer.mask & Button1Mask) != 0;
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
