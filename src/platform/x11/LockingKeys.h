#pragma once

#include <QtGlobal>
#include <array>
#include <utility>
#include <vector>

// The keys that the server makes lock something when they go down: a modifier (Caps Lock, Num
// Lock, Shift Lock), the keyboard's group, a control such as the mouse keys, or the key itself.
// A stroke of one leaves the keyboard changed after it, so the player strikes none. Whether a
// key locks can hang on its level, which the modifiers in force choose, and on the group.
class LockingKeys {
public:
    // How a key acts in one of the keyboard's groups.
    struct Group {
        // The real modifiers that choose the key's level, and the level that each listed
        // combination of them chooses; any other combination chooses the first level, 0.
        quint8 levelModifiers = 0;
        std::vector<std::pair<quint8, int>> levels;
        // Bit n set: a press at level n locks.
        quint64 lockingLevels = 0;
    };
    struct Key {
        int keycode = 0;
        // For each group the keyboard can be in, 0 to 3, brought into the key's own groups as
        // the server does.
        std::array<Group, 4> groups;
    };

    // Nothing locks.
    LockingKeys() = default;
    // keys: those that lock in some group at some level; modifiers: the real modifiers that
    // each keycode sets while it is down, by keycode.
    LockingKeys(std::vector<Key> keys, const std::array<quint8, 256>& modifiers);
    // For a server without XKB, which gives no levels: a keycode with a locking key symbol
    // (Caps_Lock, Shift_Lock, Num_Lock, Scroll_Lock) locks whatever is held. The symbols are
    // listed as KeyboardMap takes them.
    static LockingKeys bySymbols(int firstKeycode, int symbolsPerKeycode,
                                 const std::vector<quint32>& symbols);

    // Whether a press of the keycode locks while these real modifiers are in force and the
    // keyboard is in this group.
    bool locks(int keycode, unsigned int modifiers, int group) const;
    // Whether a press of the keycode locks at some level in some group: where none does, no
    // modifiers and no group make locks() true, and they need not be asked of the server.
    bool mayLock(int keycode) const;
    // The real modifiers that the keycode sets while it is down.
    unsigned int modifiers(int keycode) const;

private:
    std::vector<Key> keys_;
    std::array<quint8, 256> modifiers_{};
};
