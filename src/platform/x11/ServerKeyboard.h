#pragma once

#include "KeyboardMap.h"
#include "LockingKeys.h"

#include <vector>

struct _XDisplay;

// The keyboard as the server's XKB extension describes it: the names of its keys and which of
// them lock, read in a few round trips each time the keyboard changes.
namespace ServerKeyboard {

struct Description {
    // The name of each keycode from 0 on; empty when the server names no key.
    std::vector<KeyboardMap::KeyName> names;
    std::vector<KeyboardMap::KeyAlias> aliases;
    LockingKeys locks;
};

// False, and the description left as it was, when the server describes no keyboard.
bool read(_XDisplay* display, Description& description);

} // namespace ServerKeyboard
