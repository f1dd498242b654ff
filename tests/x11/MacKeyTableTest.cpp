#include "platform/x11/MacKeyTable.h"

#include "KeySymbols.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

struct Row {
    const char* name;
    std::vector<const char*> symbols;
    std::vector<int> codes;
};

// The keys row by row, as they lie on the keyboard, against the codes in the order they appear.
TEST(MacKeyTableTest, KeysHaveTheirCodes)
{
    const std::vector<Row> rows = {
        {"number row",
         {"grave", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "minus", "equal", "BackSpace"},
         {50, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24, 51}},
        {"top row",
         {"Tab", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "bracketleft", "bracketright",
          "backslash"},
         {48, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33, 30, 42}},
        {"home row",
         {"a", "s", "d", "f", "g", "h", "j", "k", "l", "semicolon", "apostrophe", "Return"},
         {0, 1, 2, 3, 5, 4, 38, 40, 37, 41, 39, 36}},
        {"bottom row",
         {"z", "x", "c", "v", "b", "n", "m", "comma", "period", "slash", "space"},
         {6, 7, 8, 9, 11, 45, 46, 43, 47, 44, 49}},
        {"function keys",
         {"Escape", "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9", "F10",
          "F11",    "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20"},
         {53,  122, 120, 99,  118, 96,  97, 98, 100, 101, 109,
          103, 111, 105, 107, 113, 106, 64, 79, 80,  90}},
        {"editing and arrows",
         {"Insert", "Home", "Prior", "Delete", "End", "Next", "Left", "Right", "Down", "Up"},
         {114, 115, 116, 117, 119, 121, 123, 124, 125, 126}},
        {"keypad",
         {"KP_0", "KP_1", "KP_2", "KP_3", "KP_4", "KP_5", "KP_6", "KP_7", "KP_8", "KP_9",
          "KP_Decimal", "KP_Multiply", "KP_Add", "Clear", "KP_Divide", "KP_Enter", "KP_Subtract",
          "KP_Equal"},
         {82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 65, 67, 69, 71, 75, 76, 78, 81}},
        {"modifiers",
         {"Super_R", "Super_L", "Shift_L", "Caps_Lock", "Alt_L", "Control_L", "Shift_R", "Alt_R",
          "Control_R"},
         {54, 55, 56, 57, 58, 59, 60, 61, 62}},
        {"sound", {"XF86AudioRaiseVolume", "XF86AudioLowerVolume", "XF86AudioMute"}, {72, 73, 74}},
        {"international and menu",
         {"section", "yen", "underscore", "KP_Separator", "Eisu_toggle", "Hiragana_Katakana",
          "Menu"},
         {10, 93, 94, 95, 102, 104, 110}},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(row.symbols.size(), row.codes.size()) << row.name;
        for (size_t i = 0; i < row.codes.size(); ++i) {
            const quint32 symbol = keySymbolNamed(row.symbols[i]);
            ASSERT_NE(symbol, 0u) << row.symbols[i];
            EXPECT_EQ(MacKeyTable::keySymbol(row.codes[i]), symbol)
                << row.name << ": code " << row.codes[i] << " should be " << row.symbols[i];
            EXPECT_EQ(MacKeyTable::macKeyCode(symbol), row.codes[i]) << row.symbols[i];
        }
    }
}

// The codes no Mac keyboard sends, and Function, which never reaches X.
const std::set<int> codesWithoutKey = {52, 63, 66, 68, 70, 77, 108, 112};

TEST(MacKeyTableTest, EveryScannedCodeHasAKeyButTheUnassignedOnes)
{
    for (int code = 0; code < MacKeyTable::codeCount; ++code) {
        if ((code >= 54 && code <= 64) || code == 127) {
            continue;
        }
        EXPECT_EQ(MacKeyTable::keySymbol(code) == 0, codesWithoutKey.count(code) == 1)
            << "code " << code;
    }
    EXPECT_EQ(MacKeyTable::keySymbol(MacKeyTable::function), 0u);
}

TEST(MacKeyTableTest, NoSymbolStandsForTwoCodes)
{
    std::set<quint32> seen;
    for (int code = 0; code < MacKeyTable::codeCount; ++code) {
        const quint32 symbol = MacKeyTable::keySymbol(code);
        if (symbol != 0) {
            EXPECT_TRUE(seen.insert(symbol).second) << "code " << code << " repeats a symbol";
            EXPECT_EQ(MacKeyTable::macKeyCode(symbol), code);
        }
    }
}

TEST(MacKeyTableTest, OutsideTheTableIsNoKey)
{
    for (const int code : {-1, 127, 128, INT_MIN, INT_MAX}) {
        EXPECT_EQ(MacKeyTable::keySymbol(code), 0u) << code;
    }
    for (const char* name : {"A", "Meta_L", "ISO_Level3_Shift", "Num_Lock", "KP_End", "Help"}) {
        EXPECT_EQ(MacKeyTable::macKeyCode(keySymbolNamed(name)), -1) << name;
    }
    EXPECT_EQ(MacKeyTable::macKeyCode(0), -1);
}

} // namespace
