/*
 * Replaces the input state with queued snapshots and held keys, and counts how often they are
 * read.
 */
#include "FakeInputState.h"

#include "recorder/Replay.h"

FakeInputState& FakeInputState::install()
{
    auto fake = std::make_unique<FakeInputState>();
    // Taken before the move, which leaves the pointer empty.
    FakeInputState& installed = *fake;
    InputState::install(std::move(fake));
    return installed;
}

void FakeInputState::uninstall()
{
    InputState::install(nullptr);
}

InputState::Snapshot FakeInputState::snapshot()
{
    ++snapshotsTaken;
    if (queued.empty()) {
        return {};
    }
    const Snapshot next = queued.front();
    queued.pop_front();
    return next;
}

bool FakeInputState::isKeyDown(int macKeyCode)
{
    ++keyTests;
    // Codes out of range count as not held; test() would throw for them.
    return macKeyCode >= 0 && macKeyCode < keyCodeCount && heldKeys.test(size_t(macKeyCode));
}

void FakeInputState::holdEscape(bool held)
{
    heldKeys.set(Replay::escapeKeyCode, held);
}
