#include "InputState.h"

namespace {

class IdleInputState : public InputState {
public:
    Snapshot snapshot() override { return {}; }
    bool isKeyDown(int) override { return false; }
};

std::unique_ptr<InputState>& installed()
{
    static std::unique_ptr<InputState> state = std::make_unique<IdleInputState>();
    return state;
}

} // namespace

InputState& InputState::instance()
{
    return *installed();
}

void InputState::install(std::unique_ptr<InputState> state)
{
    installed() = state ? std::move(state) : std::make_unique<IdleInputState>();
}
