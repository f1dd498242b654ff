#include "MacKeyTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <array>

namespace MacKeyTable {

namespace {

struct Key {
    int code;
    quint32 symbol;
    const char* name;
};

// Each code with the key symbol of a US map and the XKB name of the key in its place. Letters,
// digits and punctuation are the symbols of the ANSI layout's unshifted keys. Codes that no Mac
// keyboard sends (52, 66, 68, 70, 77, 108, 112) and Function (63), which X keyboards keep to
// themselves, have no X key.
//
// The places: 50 is the key left of 1 and 10 the ISO key right of the left Shift key, as on ANSI
// Mac keyboards and in records made on a US map; Apple's ISO keyboards send each other's code
// for these two, so their documents play them swapped. Clear (71) is Num Lock's place on the
// keypad and Help (114) Insert's. The Japanese keypad comma (95), Eisu (102) and Kana (104),
// these two left and right of the space bar, are the keys of a PC Japanese keyboard.
constexpr Key keys[] = {
    {0, XK_a, "AC01"},
    {1, XK_s, "AC02"},
    {2, XK_d, "AC03"},
    {3, XK_f, "AC04"},
    {4, XK_h, "AC06"},
    {5, XK_g, "AC05"},
    {6, XK_z, "AB01"},
    {7, XK_x, "AB02"},
    {8, XK_c, "AB03"},
    {9, XK_v, "AB04"},
    {10, XK_section, "LSGT"},
    {11, XK_b, "AB05"},
    {12, XK_q, "AD01"},
    {13, XK_w, "AD02"},
    {14, XK_e, "AD03"},
    {15, XK_r, "AD04"},
    {16, XK_y, "AD06"},
    {17, XK_t, "AD05"},
    {18, XK_1, "AE01"},
    {19, XK_2, "AE02"},
    {20, XK_3, "AE03"},
    {21, XK_4, "AE04"},
    {22, XK_6, "AE06"},
    {23, XK_5, "AE05"},
    {24, XK_equal, "AE12"},
    {25, XK_9, "AE09"},
    {26, XK_7, "AE07"},
    {27, XK_minus, "AE11"},
    {28, XK_8, "AE08"},
    {29, XK_0, "AE10"},
    {30, XK_bracketright, "AD12"},
    {31, XK_o, "AD09"},
    {32, XK_u, "AD07"},
    {33, XK_bracketleft, "AD11"},
    {34, XK_i, "AD08"},
    {35, XK_p, "AD10"},
    {36, XK_Return, "RTRN"},
    {37, XK_l, "AC09"},
    {38, XK_j, "AC07"},
    {39, XK_apostrophe, "AC11"},
    {40, XK_k, "AC08"},
    {41, XK_semicolon, "AC10"},
    {42, XK_backslash, "BKSL"},
    {43, XK_comma, "AB08"},
    {44, XK_slash, "AB10"},
    {45, XK_n, "AB06"},
    {46, XK_m, "AB07"},
    {47, XK_period, "AB09"},
    {48, XK_Tab, "TAB"},
    {49, XK_space, "SPCE"},
    {50, XK_grave, "TLDE"},
    {51, XK_BackSpace, "BKSP"},
    {escape, XK_Escape, "ESC"},
    {rightCommand, XK_Super_R, "RWIN"},
    {command, XK_Super_L, "LWIN"},
    {shift, XK_Shift_L, "LFSH"},
    {capsLock, XK_Caps_Lock, "CAPS"},
    {option, XK_Alt_L, "LALT"},
    {control, XK_Control_L, "LCTL"},
    {rightShift, XK_Shift_R, "RTSH"},
    {rightOption, XK_Alt_R, "RALT"},
    {rightControl, XK_Control_R, "RCTL"},
    {64, XK_F17, "FK17"},
    {65, XK_KP_Decimal, "KPDL"},
    {67, XK_KP_Multiply, "KPMU"},
    {69, XK_KP_Add, "KPAD"},
    {71, XK_Clear, "NMLK"},
    {72, XF86XK_AudioRaiseVolume, "VOL+"},
    {73, XF86XK_AudioLowerVolume, "VOL-"},
    {74, XF86XK_AudioMute, "MUTE"},
    {75, XK_KP_Divide, "KPDV"},
    {76, XK_KP_Enter, "KPEN"},
    {78, XK_KP_Subtract, "KPSU"},
    {79, XK_F18, "FK18"},
    {80, XK_F19, "FK19"},
    {81, XK_KP_Equal, "KPEQ"},
    {82, XK_KP_0, "KP0"},
    {83, XK_KP_1, "KP1"},
    {84, XK_KP_2, "KP2"},
    {85, XK_KP_3, "KP3"},
    {86, XK_KP_4, "KP4"},
    {87, XK_KP_5, "KP5"},
    {88, XK_KP_6, "KP6"},
    {89, XK_KP_7, "KP7"},
    {90, XK_F20, "FK20"},
    {91, XK_KP_8, "KP8"},
    {92, XK_KP_9, "KP9"},
    {93, XK_yen, "AE13"},
    {94, XK_underscore, "AB11"},
    {95, XK_KP_Separator, "JPCM"},
    {96, XK_F5, "FK05"},
    {97, XK_F6, "FK06"},
    {98, XK_F7, "FK07"},
    {99, XK_F3, "FK03"},
    {100, XK_F8, "FK08"},
    {101, XK_F9, "FK09"},
    {102, XK_Eisu_toggle, "MUHE"},
    {103, XK_F11, "FK11"},
    {104, XK_Hiragana_Katakana, "HENK"},
    {105, XK_F13, "FK13"},
    {106, XK_F16, "FK16"},
    {107, XK_F14, "FK14"},
    {109, XK_F10, "FK10"},
    {110, XK_Menu, "COMP"},
    {111, XK_F12, "FK12"},
    {113, XK_F15, "FK15"},
    {114, XK_Insert, "INS"},
    {115, XK_Home, "HOME"},
    {116, XK_Prior, "PGUP"},
    {117, XK_Delete, "DELE"},
    {118, XK_F4, "FK04"},
    {119, XK_End, "END"},
    {120, XK_F2, "FK02"},
    {121, XK_Next, "PGDN"},
    {122, XK_F1, "FK01"},
    {123, XK_Left, "LEFT"},
    {124, XK_Right, "RGHT"},
    {125, XK_Down, "DOWN"},
    {126, XK_Up, "UP"},
};

// The table's entries by code; a code that names no key has an empty entry, of no symbol and
// no name.
constexpr std::array<Key, codeCount> byCode = [] {
    std::array<Key, codeCount> entries{};
    for (const Key& key : keys) {
        entries[key.code] = key;
    }
    return entries;
}();

} // namespace

quint32 keySymbol(int macKeyCode)
{
    return macKeyCode >= 0 && macKeyCode < codeCount ? byCode[macKeyCode].symbol : 0;
}

int macKeyCode(quint32 keySymbol)
{
    if (keySymbol == 0) {
        return -1;
    }
    for (const Key& key : keys) {
        if (key.symbol == keySymbol) {
            return key.code;
        }
    }
    return -1;
}

std::string_view keyName(int macKeyCode)
{
    const char* name =
        macKeyCode >= 0 && macKeyCode < codeCount ? byCode[macKeyCode].name : nullptr;
    return name ? std::string_view(name) : std::string_view();
}

} // namespace MacKeyTable
