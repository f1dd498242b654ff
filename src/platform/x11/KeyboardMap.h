#pragma once

#include "InputState.h"

#include <QtGlobal>
#include <array>
#include <vector>

// Which X keycodes stand for which Mac virtual key codes on the keyboard the server has now. A
// Mac code names a place on the keyboard, and so does an XKB key name: a keycode stands for the
// code of its key's name, whatever the map makes of the key. On a server that names no keys a
// keycode stands for the code of its first key symbol that has one; every keycode counts, so a
// symbol on two keys is held when either is.
class KeyboardMap {
public:
    // One bit per keycode, as the server reports the keys held.
    using Keymap = std::array<quint8, 32>;
    // An XKB key name as the server gives it: up to four characters, the rest NUL ("AC01", "ESC").
    using KeyName = std::array<char, 4>;
    // A second name that the server gives the key named real.
    struct KeyAlias {
        KeyName alias;
        KeyName real;
    };

    // No keys at all.
    KeyboardMap();
    // names holds the name of each keycode from 0 on (all NUL for none). A code's key that no
    // keycode is named after may be known by an alias.
    KeyboardMap(const std::vector<KeyName>& names, const std::vector<KeyAlias>& aliases);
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
    void add(int keycode, int macKeyCode);

    std::array<qint8, 256> codeOfKeycode_;
    std::array<quint8, InputState::keyCodeCount> keycodeOfCode_;
};
