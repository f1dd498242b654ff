#pragma once

#include <QtGlobal>

// The X key symbol of a name such as "a", "Escape" or "XF86AudioMute"; 0 for none. Kept apart
// so that Xlib's macros never meet the test framework's names.
quint32 keySymbolNamed(const char* name);
