#include "KeyboardMap.h"

#include "MacKeyTable.h"

KeyboardMap::KeyboardMap()
{
    codeOfKeycode_.fill(-1);
    keycodeOfCode_.fill(0);
}

KeyboardMap::KeyboardMap(int firstKeycode, int symbolsPerKeycode,
                         const std::vector<quint32>& symbols)
    : KeyboardMap()
{
    if (symbolsPerKeycode <= 0) {
        return;
    }
    const int count = int(symbols.size()) / symbolsPerKeycode;
    for (int i = 0; i < count; ++i) {
        const int keycode = firstKeycode + i;
        if (keycode < 0 || keycode >= int(codeOfKeycode_.size())) {
            continue;
        }
        for (int level = 0; level < symbolsPerKeycode; ++level) {
            const int code =
                MacKeyTable::macKeyCode(symbols[size_t(i * symbolsPerKeycode + level)]);
            if (code >= 0) {
                codeOfKeycode_[size_t(keycode)] = qint8(code);
                if (keycodeOfCode_[size_t(code)] == 0) {
                    keycodeOfCode_[size_t(code)] = quint8(keycode);
                }
                break;
            }
        }
    }
}

int KeyboardMap::macKeyCode(int keycode) const
{
    return keycode >= 0 && keycode < int(codeOfKeycode_.size()) ? codeOfKeycode_[size_t(keycode)]
                                                                : -1;
}

int KeyboardMap::keycode(int macKeyCode) const
{
    return macKeyCode >= 0 && macKeyCode < int(keycodeOfCode_.size())
               ? keycodeOfCode_[size_t(macKeyCode)]
               : 0;
}

InputState::Snapshot KeyboardMap::keyboardState(const Keymap& keymap) const
{
    InputState::Snapshot state;
    for (size_t keycode = 0; keycode < codeOfKeycode_.size(); ++keycode) {
        const int code = codeOfKeycode_[keycode];
        if (code >= 0 && (keymap[keycode / 8] & (1u << (keycode % 8)))) {
            state.keys.set(size_t(code));
        }
    }
    const auto eitherHeld = [&state](int left, int right) {
        return state.isKeyDown(left) || state.isKeyDown(right);
    };
    state.shift = eitherHeld(MacKeyTable::shift, MacKeyTable::rightShift);
    state.control = eitherHeld(MacKeyTable::control, MacKeyTable::rightControl);
    state.option = eitherHeld(MacKeyTable::option, MacKeyTable::rightOption);
    state.command = eitherHeld(MacKeyTable::command, MacKeyTable::rightCommand);
    return state;
}
