/*
 * Turns a snapshot of the input state into a sample, and shortens a finished record from its end.
 */
#include "Recording.h"

#include <algorithm>

namespace Recording {

namespace {

struct KeyRange {
    int first;
    int last;
};

constexpr KeyRange scannedKeys[] = {{0, 53}, {65, 126}};

} // namespace

Sample sampleOf(const InputState::Snapshot& state)
{
    return {state.x,       state.y,      state.buttonDown, state.shift,
            state.control, state.option, state.command,    heldKey(state)};
}

qint32 heldKey(const InputState::Snapshot& state)
{
    // Most samples hold no key at all.
    if (state.keys.none()) {
        return -1;
    }
    // Ranges and codes both ascend, so the first hit is the lowest: with 12 and 70 held, the
    // result is 12.
    for (const KeyRange& range : scannedKeys) {
        for (int code = range.first; code <= range.last; ++code) {
            if (state.isKeyDown(code)) {
                return code;
            }
        }
    }
    return -1;
}

void trimEnd(Record& record, qint32 count)
{
    // An empty record gives 0 here, not -1, as clamp needs an upper bound no lower than 0.
    const qsizetype removable = std::max<qsizetype>(record.size() - 1, 0);
    // A negative count removes nothing; of 5 samples, a count of 10 removes 4.
    const qsizetype removals = std::clamp<qsizetype>(count, 0, removable);
    for (qsizetype i = 0; i < removals; ++i) {
        record.removeLast();
    }
    if (!record.isEmpty()) {
        record.setLastButtonUp();
    }
}

} // namespace Recording
