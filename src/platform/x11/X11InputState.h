#pragma once

#include "platform/InputState.h"

class X11Connection;

// The pointer and keyboard as the X server holds them now: a snapshot costs two round trips,
// one for the pointer and one for the whole keyboard.
class X11InputState : public InputState {
public:
    explicit X11InputState(X11Connection& connection);

    Snapshot snapshot() override;
    bool isKeyDown(int macKeyCode) override;

private:
    Snapshot keyboardState();

    X11Connection& connection_;
};
