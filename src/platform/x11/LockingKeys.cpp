/*
 * Tells whether pressing a key would lock something, working from a list of locking keys and a
 * table of the modifiers that keycodes set. Both are handed to the constructor, or bySymbols()
 * builds the list from bare key symbols. locks() needs the modifiers and group in force, while
 * mayLock() needs just the list and can rule a key out beforehand.
 */
#include "LockingKeys.h"

#include <X11/keysym.h>
#include <algorithm>

LockingKeys::LockingKeys(std::vector<Key> keys, const std::array<quint8, 256>& modifiers)
    : keys_(std::move(keys)), modifiers_(modifiers)
{
}

LockingKeys LockingKeys::bySymbols(int firstKeycode, int symbolsPerKeycode,
                                   const std::vector<quint32>& symbols)
{
    constexpr quint32 lockingSymbols[] = {XK_Caps_Lock, XK_Shift_Lock, XK_Num_Lock, XK_Scroll_Lock};
    std::vector<Key> keys;
    const int count = symbolsPerKeycode > 0 ? int(symbols.size()) / symbolsPerKeycode : 0;
    for (int i = 0; i < count; ++i) {
        const auto first = symbols.begin() + i * symbolsPerKeycode;
        const bool locking = std::any_of(first, first + symbolsPerKeycode, [&](quint32 symbol) {
            return std::find(std::begin(lockingSymbols), std::end(lockingSymbols), symbol) !=
                   std::end(lockingSymbols);
        });
        if (locking) {
            Key key{firstKeycode + i, {}};
            for (Group& group : key.groups) {
                // levels stays empty, so locks() arrives at level 0 whatever the modifiers, and
                // its bit is set in each group.
                group.lockingLevels = ~quint64(0);
            }
            keys.push_back(key);
        }
    }
    return LockingKeys(std::move(keys), {});
}

bool LockingKeys::locks(int keycode, unsigned int modifiers, int group) const
{
    const auto key = std::find_if(keys_.begin(), keys_.end(),
                                  [keycode](const Key& k) { return k.keycode == keycode; });
    if (key == keys_.end()) {
        return false;
    }
    const Group& in = key->groups[size_t(group & 3)];
    // Modifiers that do not affect the level are dropped: with levelModifiers 0x01, a state of
    // 0x11 is looked up as 0x01.
    const quint8 choosing = quint8(modifiers & in.levelModifiers);
    // The first listed combination that matches chooses, as in the server.
    const auto listed =
        std::find_if(in.levels.begin(), in.levels.end(),
                     [choosing](const auto& entry) { return entry.first == choosing; });
    const int level = listed == in.levels.end() ? 0 : listed->second;
    // The range is checked first because shifting a 64-bit value by 64 or more is undefined.
    return level >= 0 && level < 64 && ((in.lockingLevels >> level) & 1u) != 0;
}

bool LockingKeys::mayLock(int keycode) const
{
    return std::any_of(keys_.begin(), keys_.end(), [keycode](const Key& key) {
        return key.keycode == keycode &&
               std::any_of(key.groups.begin(), key.groups.end(),
                           [](const Group& group) { return group.lockingLevels != 0; });
    });
}

unsigned int LockingKeys::modifiers(int keycode) const
{
    return keycode >= 0 && keycode < int(modifiers_.size()) ? modifiers_[size_t(keycode)] : 0;
}
