/*
 * Turns X key names into symbol tables for the keyboard map tests.
 */
#include "KeySymbols.h"

#include <X11/Xlib.h>

quint32 keySymbolNamed(const char* name)
{
    return quint32(XStringToKeysym(name));
}

std::vector<quint32> keySymbolListing(int first, int last, int perKeycode,
                                      const std::map<int, std::vector<const char*>>& names)
{
    std::vector<quint32> symbols(size_t((last - first + 1) * perKeycode), 0);
    for (const auto& [keycode, levels] : names) {
        for (size_t level = 0; level < levels.size(); ++level) {
            // With first 8 and perKeycode 2, level 1 of keycode 38 lands at 61; more than
            // perKeycode names would spill into the next keycode.
            symbols[size_t((keycode - first) * perKeycode) + level] = keySymbolNamed(levels[level]);
        }
    }
    return symbols;
}
