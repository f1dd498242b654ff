/*
 * Checks the lookups of MacKeyTable between Mac key codes, X key symbols and XKB key names against
 * a keyboard written out in rows. The first two tests walk those rows and compare each code with
 * its symbol, in both directions, and with its place. Sweeps over the codes below codeCount then
 * look for what a list of examples cannot show: a gap in the wrong place, or a symbol or place
 * used twice. The last test pins the answers that mean no key: 0 for a symbol, an empty name for a
 * place and -1 for a code. The tests share only constant data, so they can run in any order.
 */
#include "platform/x11/MacKeyTable.h"

#include "KeySymbols.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <vector>

namespace {

// The three lists run in parallel: index i in each is the same key, so a key must be added to or
// removed from all of them at once.
struct Row {
    const char* name;
    std::vector<const char*> symbols;
    std::vector<const char*> places;
    std::vector<int> codes;
};

// The keys row by row, as they lie on the keyboard: their symbols on a US map and the XKB names
// of their places, against the codes in the order they appear.
const std::vector<Row>& rows()
{
    // Built on the first call and shared by later ones. From 0 to 126, a code is either in exactly
    // one row or in codesWithoutKey, so a code that gains a key has to move from the set to a row.
    static const std::vector<Row> rows = {
        {"number row",
         {"grave", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "minus", "equal", "BackSpace"},
         {"TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10",
          "AE11", "AE12", "BKSP"},
         {50, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24, 51}},
        {"top row",
         {"Tab", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "bracketleft", "bracketright",
          "backslash"},
         {"TAB", "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10",
          "AD11", "AD12", "BKSL"},
         {48, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33, 30, 42}},
        {"home row",
         {"a", "s", "d", "f", "g", "h", "j", "k", "l", "semicolon", "apostrophe", "Return"},
         {"AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11",
          "RTRN"},
         {0, 1, 2, 3, 5, 4, 38, 40, 37, 41, 39, 36}},
        {"bottom row",
         {"z", "x", "c", "v", "b", "n", "m", "comma", "period", "slash", "space"},
         {"AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10", "SPCE"},
         {6, 7, 8, 9, 11, 45, 46, 43, 47, 44, 49}},
        {"function keys",
         {"Escape", "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9", "F10",
          "F11",    "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20"},
         {"ESC",  "FK01", "FK02", "FK03", "FK04", "FK05", "FK06", "FK07", "FK08", "FK09", "FK10",
          "FK11", "FK12", "FK13", "FK14", "FK15", "FK16", "FK17", "FK18", "FK19", "FK20"},
         {53,  122, 120, 99,  118, 96,  97, 98, 100, 101, 109,
          103, 111, 105, 107, 113, 106, 64, 79, 80,  90}},
        {"editing and arrows",
         {"Insert", "Home", "Prior", "Delete", "End", "Next", "Left", "Right", "Down", "Up"},
         {"INS", "HOME", "PGUP", "DELE", "END", "PGDN", "LEFT", "RGHT", "DOWN", "UP"},
         {114, 115, 116, 117, 119, 121, 123, 124, 125, 126}},
        {"keypad",
         {"KP_0", "KP_1", "KP_2", "KP_3", "KP_4", "KP_5", "KP_6", "KP_7", "KP_8", "KP_9",
          "KP_Decimal", "KP_Multiply", "KP_Add", "Clear", "KP_Divide", "KP_Enter", "KP_Subtract",
          "KP_Equal"},
         {"KP0", "KP1", "KP2", "KP3", "KP4", "KP5", "KP6", "KP7", "KP8", "KP9", "KPDL", "KPMU",
          "KPAD", "NMLK", "KPDV", "KPEN", "KPSU", "KPEQ"},
         {82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 65, 67, 69, 71, 75, 76, 78, 81}},
        {"modifiers",
         {"Super_R", "Super_L", "Shift_L", "Caps_Lock", "Alt_L", "Control_L", "Shift_R", "Alt_R",
          "Control_R"},
         {"RWIN", "LWIN", "LFSH", "CAPS", "LALT", "LCTL", "RTSH", "RALT", "RCTL"},
         {54, 55, 56, 57, 58, 59, 60, 61, 62}},
        {"sound",
         {"XF86AudioRaiseVolume", "XF86AudioLowerVolume", "XF86AudioMute"},
         {"VOL+", "VOL-", "MUTE"},
         {72, 73, 74}},
        {"international and menu",
         {"section", "yen", "underscore", "KP_Separator", "Eisu_toggle", "Hiragana_Katakana",
          "Menu"},
         {"LSGT", "AE13", "AB11", "JPCM", "MUHE", "HENK", "COMP"},
         {10, 93, 94, 95, 102, 104, 110}},
    };
    return rows;
}

TEST(MacKeyTableTest, KeysHaveTheirCodes)
{
    for (const Row& row : rows()) {
        // ASSERT ends the test here, because with lists of different lengths the loop below would
        // read past the end of the shorter one.
        ASSERT_EQ(row.symbols.size(), row.codes.size()) << row.name;
        for (size_t i = 0; i < row.codes.size(); ++i) {
            const quint32 symbol = keySymbolNamed(row.symbols[i]);
            // Stops at a name that yields no symbol, since 0 is also what the table gives for a
            // code without a key.
            ASSERT_NE(symbol, 0u) << row.symbols[i];
            EXPECT_EQ(MacKeyTable::keySymbol(row.codes[i]), symbol)
                << row.name << ": code " << row.codes[i] << " should be " << row.symbols[i];
            // The way back must give the same code: "grave" comes from 50 and has to lead to 50
            // again.
            EXPECT_EQ(MacKeyTable::macKeyCode(symbol), row.codes[i]) << row.symbols[i];
        }
    }
}

TEST(MacKeyTableTest, KeysHaveTheirPlaces)
{
    for (const Row& row : rows()) {
        ASSERT_EQ(row.places.size(), row.codes.size()) << row.name;
        for (size_t i = 0; i < row.codes.size(); ++i) {
            EXPECT_EQ(MacKeyTable::keyName(row.codes[i]), row.places[i])
                << row.name << ": code " << row.codes[i];
        }
    }
}

// The codes no Mac keyboard sends, and Function, which never reaches X.
const std::set<int> codesWithoutKey = {52, 63, 66, 68, 70, 77, 108, 112};

TEST(MacKeyTableTest, EveryScannedCodeHasAKeyButTheUnassignedOnes)
{
    for (int code = 0; code < MacKeyTable::codeCount; ++code) {
        // The rows already cover 54 to 62 and 64, Function has its own check after the loop, and
        // 127 is tested as lying outside the table.
        if ((code >= 54 && code <= 64) || code == 127) {
            continue;
        }
        // Compares two truths, so it fails both for a missing key and for an unexpected one. Code
        // 52 has no symbol and is in the set; code 0 has one and is not.
        EXPECT_EQ(MacKeyTable::keySymbol(code) == 0, codesWithoutKey.count(code) == 1)
            << "code " << code;
    }
    EXPECT_EQ(MacKeyTable::keySymbol(MacKeyTable::function), 0u);
}

// A code has a place exactly when it has a symbol, and no place stands for two codes.
TEST(MacKeyTableTest, EveryCodeWithASymbolHasAPlaceOfItsOwn)
{
    // Holds views, not copies, so the text keyName returns has to outlive the loop.
    std::set<std::string_view> seen;
    for (int code = 0; code < MacKeyTable::codeCount; ++code) {
        const std::string_view place = MacKeyTable::keyName(code);
        EXPECT_EQ(place.empty(), MacKeyTable::keySymbol(code) == 0) << "code " << code;
        // XKB key names have room for four characters at most.
        EXPECT_LE(place.size(), 4u) << "code " << code;
        // Codes without a key all give the empty name, which would otherwise count as a repeat.
        if (!place.empty()) {
            EXPECT_TRUE(seen.insert(place).second) << "code " << code << " repeats " << place;
        }
    }
}

TEST(MacKeyTableTest, NoSymbolStandsForTwoCodes)
{
    std::set<quint32> seen;
    for (int code = 0; code < MacKeyTable::codeCount; ++code) {
        const quint32 symbol = MacKeyTable::keySymbol(code);
        if (symbol != 0) {
            EXPECT_TRUE(seen.insert(symbol).second) << "code " << code << " repeats a symbol";
            // Holds only while symbols are unique: were one shared by two codes, macKeyCode could
            // return just one of them.
            EXPECT_EQ(MacKeyTable::macKeyCode(symbol), code);
        }
    }
}

TEST(MacKeyTableTest, OutsideTheTableIsNoKey)
{
    for (const int code : {-1, 127, 128, INT_MIN, INT_MAX}) {
        EXPECT_EQ(MacKeyTable::keySymbol(code), 0u) << code;
        EXPECT_TRUE(MacKeyTable::keyName(code).empty()) << code;
    }
    // Symbols the table leaves out although related keys are in it: "a" has code 0 but "A" has
    // none, and the key at NMLK carries Clear, not Num_Lock.
    for (const char* name : {"A", "Meta_L", "ISO_Level3_Shift", "Num_Lock", "KP_End", "Help"}) {
        EXPECT_EQ(MacKeyTable::macKeyCode(keySymbolNamed(name)), -1) << name;
    }
    // The answer has to be -1 and not 0, because 0 is the code of the "a" key.
    EXPECT_EQ(MacKeyTable::macKeyCode(0), -1);
}

} // namespace
