#pragma once

#include <QtGlobal>

// The program's names for keys are Mac virtual key codes; X names them by key symbol. This is
// the table between the two.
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

} // namespace MacKeyTable
