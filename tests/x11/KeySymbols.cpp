#include "KeySymbols.h"

#include <X11/Xlib.h>

quint32 keySymbolNamed(const char* name)
{
    return quint32(XStringToKeysym(name));
}
