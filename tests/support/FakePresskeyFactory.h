#pragma once

#include <QStringList>

// Makes the synthesisers the player asks for, while installed, and writes down every call they
// get, one line each: "MouseMove 5 6", "MouseMoveClick 5 6 down" (or "right", "down right",
// "up" when neither is held), "MouseClick up", "Press 12 shift control option command" (only
// the modifiers that are held). A synthesiser that is called after a newer one was made, or
// that is still alive, is a fault that the counts below show.
class FakePresskeyFactory {
public:
    FakePresskeyFactory();
    ~FakePresskeyFactory();
    FakePresskeyFactory(const FakePresskeyFactory&) = delete;
    FakePresskeyFactory& operator=(const FakePresskeyFactory&) = delete;

    QStringList log;
    // When false, the factory makes none, as on a display without XTest.
    bool available = true;
    int made = 0;
    int alive = 0;
    // Calls on a synthesiser other than the newest one.
    int staleCalls = 0;
};
