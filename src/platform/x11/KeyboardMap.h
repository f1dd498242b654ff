#pragma once

#include "platform/InputState.h"

#include <QtGlobal>
#include <array>
#include <vector>

// Which X keycodes stand for which Mac virtual key codes on the keyboard map the server has now.
// A keycode stands for the code of its first key symbol that has one; every keycode counts, so
// a symbol on two keys is held when either is.
class KeyboardMap {
public:
    // One bit per keycode, as the server reports the keys held.
    using Keymap = std::array<quint8, 32>;

    // No keys at all.
    KeyboardMap();
    // symbols holds symbolsPerKeycode key symbols (0 for none) for each keycode from firstKeycode
    // on, as the server lists them.
    KeyboardMap(int firstKeycode, int symbolsPerKeycode, const std::vector<quint32>& symbols);

    // -1 for a keycode that stands for no code.
    int macKeyCode(int keycode) const;
    // The keycode to press for a Mac code: the lowest keycode that stands for it, 0 for none.
    int keycode(int macKeyCode) const;

    // The keys and the four modifier flags of a snapshot, for the keys held in the keymap.
    InputState::Snapshot keyboardState(const Keymap& keymap) const;

private:
    std::array<qint8, 256> codeOfKeycode_;
    std::array<quint8, InputState::keyCodeCount> keycodeOfCode_;
};
