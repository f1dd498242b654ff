#pragma once

#include "platform/InputState.h"

#include <deque>

// Stands in for the display's input state. Each snapshot() hands out the next queued snapshot
// (an idle one when none is left); isKeyDown() answers from the keys set to be held.
class FakeInputState : public InputState {
public:
    // Installs a new fake for the rest of the test and returns it; uninstall() at the end.
    static FakeInputState& install();
    static void uninstall();

    Snapshot snapshot() override;
    bool isKeyDown(int macKeyCode) override;

    void holdEscape(bool held);

    std::deque<Snapshot> queued;
    std::bitset<keyCodeCount> heldKeys;
    int snapshotsTaken = 0;
    // The number of isKeyDown() questions asked.
    int keyTests = 0;
};
