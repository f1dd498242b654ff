/*
 * Translates between keycodes and Mac key codes in both directions, and turns a bitmap of held
 * keycodes into an input snapshot. A constructor fills two tables, either from key names and their
 * aliases or from the symbols on each keycode. Both ways go through add(), where the first claim
 * on a keycode stands, so the order of the calls decides conflicts. After that the tables are only
 * read.
 */
#include "KeyboardMap.h"

#include "MacKeyTable.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace {

std::string_view nameOf(const KeyboardMap::KeyName& name)
{
    // A name that fills its array has no terminating NUL, so the length is bounded by the array.
    return {name.data(), strnlen(name.data(), name.size())};
}

// 0 when no keycode has the name.
int keycodeNamed(const std::vector<KeyboardMap::KeyName>& names, std::string_view name)
{
    for (size_t keycode = 1; keycode < names.size(); ++keycode) {
        if (nameOf(names[keycode]) == name) {
            return int(keycode);
        }
    }
    return 0;
}

} // namespace

KeyboardMap::KeyboardMap()
{
    // The empty marks differ because 0 is a usable Mac code, while add() never accepts keycode 0.
    codeOfKeycode_.fill(-1);
    keycodeOfCode_.fill(0);
}

KeyboardMap::KeyboardMap(const std::vector<KeyName>& names, const std::vector<KeyAlias>& aliases)
    : KeyboardMap()
{
    // The keys named so come first: an alias never takes the keycode of a key that has the name.
    const auto aliased = [&](std::string_view name) {
        for (const KeyAlias& alias : aliases) {
            if (nameOf(alias.alias) == name) {
                return keycodeNamed(names, nameOf(alias.real));
            }
        }
        return 0;
    };
    for (const bool byAlias : {false, true}) {
        for (int code = 0; code < MacKeyTable::codeCount; ++code) {
            const std::string_view name = MacKeyTable::keyName(code);
            // The second pass tries aliases just for the codes that the first left without a
            // keycode. A name not found comes back as 0, which add() ignores.
            if (!name.empty() && keycodeOfCode_[size_t(code)] == 0) {
                add(byAlias ? aliased(name) : keycodeNamed(names, name), code);
            }
        }
    }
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
        for (int level = 0; level < symbolsPerKeycode; ++level) {
            // The lowest level with a symbol the table knows decides for the keycode. With 4
            // symbols per keycode, the third keycode reads from index 8 on.
            const int code =
                MacKeyTable::macKeyCode(symbols[size_t(i * symbolsPerKeycode + level)]);
            if (code >= 0) {
                add(firstKeycode + i, code);
                break;
            }
        }
    }
}

void KeyboardMap::add(int keycode, int macKeyCode)
{
    if (keycode <= 0 || keycode >= int(codeOfKeycode_.size()) ||
        codeOfKeycode_[size_t(keycode)] >= 0) {
        return;
    }
    codeOfKeycode_[size_t(keycode)] = qint8(macKeyCode);
    // Several keycodes may give the same Mac code. Each is translated to it, but the way back
    // keeps the first one added.
    if (keycodeOfCode_[size_t(macKeyCode)] == 0) {
        keycodeOfCode_[size_t(macKeyCode)] = quint8(keycode);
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
    // Only the keycodes held: few bits of the keymap are ever set.
    for (size_t byte = 0; byte < keymap.size(); ++byte) {
        // Each turn clears the lowest set bit. Byte 2 holding 0x05 gives keycode 16, then 0x04 is
        // left and gives 18.
        for (unsigned int bits = keymap[byte]; bits != 0; bits &= bits - 1) {
            const int code = codeOfKeycode_[byte * 8 + size_t(std::countr_zero(bits))];
            if (code >= 0) {
                state.keys.set(size_t(code));
            }
        }
    }
    // Modifiers are derived from the Mac codes set above, so this must follow the loop. Left and
    // right keys keep their own entries in keys as well.
    const auto eitherHeld = [&state](int left, int right) {
        return state.isKeyDown(left) || state.isKeyDown(right);
    };
    state.shift = eitherHeld(MacKeyTable::shift, MacKeyTable::rightShift);
    state.control = eitherHeld(MacKeyTable::control, MacKeyTable::rightControl);
    state.option = eitherHeld(MacKeyTable::option, MacKeyTable::rightOption);
    state.command = eitherHeld(MacKeyTable::command, MacKeyTable::rightCommand);
    return state;
}
