#pragma once

#include "InputState.h"

class X11Connection;

// The pointer and keyboard as the X server holds them now: a snapshot asks for the pointer and
// the whole keyboard in one round trip, and the Escape test for the keyboard in one.
class X11InputState : public InputState {
public:
    explicit X11InputState(X11Connection& connection);

    Snapshot snapshot() override;
    bool isKeyDown(int macKeyCode) override;

private:
    Snapshot keyboardState();

    X11Connection& connection_;
};
