#pragma once

#include <QtGlobal>
#include <map>
#include <vector>

// The X key symbol of a name such as "a", "Escape" or "XF86AudioMute"; 0 for none. Kept apart
// so that Xlib's macros never meet the test framework's names.
quint32 keySymbolNamed(const char* name);

// The key symbols of the keycodes from first to last, perKeycode a keycode, as a server lists
// them: for each keycode named, the symbols of its names level by level; 0 for the others.
std::vector<quint32> keySymbolListing(int first, int last, int perKeycode,
                                      const std::map<int, std::vector<const char*>>& names);
