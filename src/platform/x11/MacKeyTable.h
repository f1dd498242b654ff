#pragma once

#include <QtGlobal>
#include <string_view>

// The program's names for keys are Mac virtual key codes, which name a key by its place on the
// keyboard. X names the places by XKB key names ("AC01" for the key in the A place) and the
// keys' meanings by key symbols. This is the table between them.
namespace MacKeyTable {

constexpr int codeCount = 128;

constexpr int escape = 53;
constexpr int rightCommand = 54;
constexpr int command = 55;
constexpr int shift = 56;
constexpr int capsLock = 57;
constexpr int option = 58;
constexpr int control = 59;
constexpr int rightShift = 60;
constexpr int rightOption = 61;
constexpr int rightControl = 62;
constexpr int function = 63;

// The X key symbol of a Mac virtual key code; 0 for a code that names no X key.
quint32 keySymbol(int macKeyCode);
// The Mac virtual key code of an X key symbol; -1 for a symbol that no code names.
int macKeyCode(quint32 keySymbol);
// The XKB name of the key in a Mac virtual key code's place; empty for a code that names no key.
std::string_view keyName(int macKeyCode);

} // namespace MacKeyTable
