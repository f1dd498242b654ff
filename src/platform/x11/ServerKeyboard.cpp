#include "ServerKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <cstring>
#include <utility>

namespace ServerKeyboard {

namespace {

KeyboardMap::KeyName keyName(const char (&name)[XkbKeyNameLength])
{
    KeyboardMap::KeyName result{};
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
    XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!xkb) {
        return false;
    }
    const bool described = xkb->min_key_code <= xkb->max_key_code;
    if (described && XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) == Success) {
        readNames(xkb, description);
    }
    XkbFreeKeyboard(xkb, 0, True);
    return described;
}

} // namespace ServerKeyboard
