/*
 * Turns the server's XKB data into a Description of locking keys and key names. read() fetches the
 * map and checks it, then readLocks() works out the levels at which keys lock, through groupOf(),
 * and readNames() copies names and aliases if a second request brings them. The helpers look into
 * the structure that read() holds and copy what they keep, as it is freed before read() returns.
 */
#include "ServerKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace ServerKeyboard {

namespace {

bool locks(const XkbAction& action)
{
    switch (action.type) {
    case XkbSA_LockMods:
    case XkbSA_LockGroup:
    case XkbSA_ISOLock:
    case XkbSA_LockControls:
    case XkbSA_LockPtrBtn:
    case XkbSA_LockDeviceBtn:
        return true;
    default:
        return false;
    }
}

// The key's own group that the keyboard's group falls to, as the server brings it into range.
int keyGroup(XkbDescPtr xkb, int keycode, int group)
{
    // The count must be above zero, which readLocks() checks before coming here: otherwise
    // clamping would give -1 and wrapping would divide by zero. For a key with two groups and the
    // keyboard in group 2, clamping gives 1 and wrapping gives 0.
    const int count = XkbKeyNumGroups(xkb, keycode);
    if (group < count) {
        return group;
    }
    const unsigned char info = XkbKeyGroupInfo(xkb, keycode);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbRedirectIntoRange: {
        const int redirected = XkbOutOfRangeGroupNumber(info);
        return redirected < count ? redirected : 0;
    }
    case XkbClampIntoRange:
        return count - 1;
    default:
        return group % count;
    }
}

// How the key acts in the keyboard's group, when its type is known.
std::optional<LockingKeys::Group> groupOf(XkbDescPtr xkb, int keycode, int group)
{
    const int own = keyGroup(xkb, keycode, group);
    const int type = xkb->map->key_sym_map[keycode].kt_index[own];
    if (type >= xkb->map->num_types) {
        return std::nullopt;
    }
    const XkbKeyTypeRec& levels = xkb->map->types[type];
    LockingKeys::Group result;
    result.levelModifiers = levels.mods.mask;
    for (int i = 0; i < levels.map_count; ++i) {
        // An inactive entry has virtual modifiers bound to no real one; its real mask could then
        // match a state it is not meant for.
        if (levels.map[i].active) {
            result.levels.emplace_back(levels.map[i].mods.mask, levels.map[i].level);
        }
    }
    // Each group takes a row as wide as the key's widest group, so with width 4, level 2 of group
    // 1 is action 6. Levels stop at the type's own count, the row's end and the 64 bits of
    // lockingLevels.
    const int width = XkbKeyGroupsWidth(xkb, keycode);
    const int count = std::min({int(levels.num_levels), width, 64});
    const XkbAction* actions = XkbKeyActionsPtr(xkb, keycode);
    for (int level = 0; level < count; ++level) {
        if (locks(actions[width * own + level])) {
            result.lockingLevels |= quint64(1) << level;
        }
    }
    return result;
}

LockingKeys readLocks(XkbDescPtr xkb)
{
    std::vector<LockingKeys::Key> keys;
    std::array<quint8, 256> modifiers{};
    for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        modifiers[size_t(keycode)] = xkb->map->modmap ? xkb->map->modmap[keycode] : 0;
        LockingKeys::Key key{keycode, {}};
        bool locking = false;
        // The mask strips the flag bit that marks a behavior as permanent.
        if (xkb->server->behaviors &&
            (xkb->server->behaviors[keycode].type & XkbKB_OpMask) == XkbKB_Lock) {
            // The key itself stays down from one stroke to the next.
            for (LockingKeys::Group& group : key.groups) {
                group.lockingLevels = ~quint64(0);
            }
            locking = true;
        } else if (XkbKeyHasActions(xkb, keycode) && XkbKeyNumGroups(xkb, keycode) > 0) {
            for (int group = 0; group < XkbNumKbdGroups; ++group) {
                // A group whose type is unknown keeps its default and locks nothing.
                if (std::optional<LockingKeys::Group> in = groupOf(xkb, keycode, group)) {
                    locking = locking || in->lockingLevels != 0;
                    key.groups[size_t(group)] = std::move(*in);
                }
            }
        }
        if (locking) {
            keys.push_back(std::move(key));
        }
    }
    return LockingKeys(std::move(keys), modifiers);
}

KeyboardMap::KeyName keyName(const char (&name)[XkbKeyNameLength])
{
    KeyboardMap::KeyName result{};
    // A name of four characters such as "AC01" has no closing NUL, so the bytes are copied at
    // fixed length.
    std::memcpy(result.data(), name, result.size());
    return result;
}

void readNames(XkbDescPtr xkb, Description& description)
{
    const XkbNamesRec* names = xkb->names;
    if (!names || !names->keys) {
        return;
    }
    std::vector<KeyboardMap::KeyName> keys(size_t(xkb->max_key_code) + 1);
    bool named = false;
    for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        keys[size_t(keycode)] = keyName(names->keys[keycode].name);
        named = named || keys[size_t(keycode)][0] != 0;
    }
    // With names left empty, X11Connection::readKeyboardMap() falls back to key symbols.
    if (!named) {
        return;
    }
    description.names = std::move(keys);
    for (int i = 0; names->key_aliases && i < names->num_key_aliases; ++i) {
        description.aliases.push_back(
            {keyName(names->key_aliases[i].alias), keyName(names->key_aliases[i].real)});
    }
}

} // namespace

bool read(Display* display, Description& description)
{
    XkbDescPtr xkb = XkbGetMap(display,
                               XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask |
                                   XkbKeyBehaviorsMask | XkbModifierMapMask,
                               XkbUseCoreKbd);
    if (!xkb) {
        return false;
    }
    const bool described = xkb->map && xkb->map->key_sym_map && xkb->server &&
                           xkb->server->key_acts && xkb->min_key_code <= xkb->max_key_code;
    if (described) {
        description.locks = readLocks(xkb);
        // Failing to get the names does not change the result: the locks are kept and the names
        // are left as they were.
        if (XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) == Success) {
            readNames(xkb, description);
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
    return described;
}

} // namespace ServerKeyboard
