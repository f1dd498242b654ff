/*
 * Keeps one process-wide input source in a replaceable holder, so instance() reaches whatever
 * install() was last given, or the idle fallback.
 */
#include "InputState.h"

#include "Replaceable.h"

namespace {

class IdleInputState : public InputState {
public:
    Snapshot snapshot() override { return {}; }
    bool isKeyDown(int) override { return false; }
};

Replaceable<InputState, IdleInputState> theInputState;

} // namespace

InputState& InputState::instance()
{
    return theInputState.get();
}

void InputState::install(std::unique_ptr<InputState> state)
{
    theInputState.install(std::move(state));
}
