#include "platform/x11/KeyboardMap.h"

#include "KeySymbols.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr int firstKeycode = 8;
constexpr int lastKeycode = 255;

// A part of a PC keyboard's map, two symbols a keycode, with a few keys added the way a remap
// leaves them: a second key for "a", an Alt_L only on the second level, "b" on the last keycode.
KeyboardMap pcKeyboard()
{
    const std::map<int, std::vector<const char*>> keys = {
        {9, {"Escape"}},
        {10, {"1", "exclam"}},
        {20, {"minus", "underscore"}},
        {24, {"q", "Q"}},
        {37, {"Control_L"}},
        {38, {"a", "A"}},
        {50, {"Shift_L"}},
        {62, {"Shift_R"}},
        {64, {"Alt_L", "Meta_L"}},
        {66, {"Caps_Lock"}},
        {87, {"KP_End", "KP_1"}},
        {91, {"KP_Delete", "KP_Decimal"}},
        {105, {"Control_R"}},
        {108, {"Alt_R", "Meta_R"}},
        {124, {"XF86PowerOff"}},
        {129, {"KP_Decimal", "KP_Decimal"}},
        {133, {"Super_L"}},
        {134, {"Super_R"}},
        {200, {"a"}},
        {204, {"NoSymbol", "Alt_L"}},
        {255, {"b", "B"}},
    };
    constexpr int perKeycode = 2;
    const std::vector<quint32> symbols =
        keySymbolListing(firstKeycode, lastKeycode, perKeycode, keys);
    return KeyboardMap(firstKeycode, perKeycode, symbols);
}

KeyboardMap::KeyName keyName(const char* text)
{
    KeyboardMap::KeyName name{};
    std::memcpy(name.data(), text, std::min(std::strlen(text), name.size()));
    return name;
}

// A part of a PC keyboard by the names of its keys, as an evdev server gives them, with keys
// named otherwise: Menu by an older name that an alias gives the usual one, an alias that would
// give the Q place's keycode to the S place, an alias for the W place of a name that no keycode
// has, an alias that repeats a name that a keycode has, and names that name no code.
KeyboardMap namedKeyboard()
{
    const std::map<int, const char*> keys = {
        {9, "ESC"},    {10, "AE01"},  {24, "AD01"},  {37, "LCTL"},  {38, "AC01"},  {49, "TLDE"},
        {50, "LFSH"},  {51, "BKSL"},  {52, "AB01"},  {62, "RTSH"},  {64, "LALT"},  {66, "CAPS"},
        {77, "NMLK"},  {92, "LVL3"},  {94, "LSGT"},  {105, "RCTL"}, {108, "RALT"}, {117, "MENU"},
        {133, "LWIN"}, {134, "RWIN"}, {191, "FK13"}, {200, "AC1"},  {255, "UP"},
    };
    std::vector<KeyboardMap::KeyName> names(256);
    for (const auto& [keycode, name] : keys) {
        names[size_t(keycode)] = keyName(name);
    }
    const std::vector<std::pair<const char*, const char*>> aliases = {
        {"COMP", "MENU"}, {"AC02", "AD01"}, {"AD02", "I146"}, {"AC01", "LSGT"}, {"AC12", "BKSL"},
    };
    std::vector<KeyboardMap::KeyAlias> keyAliases;
    for (const auto& [alias, real] : aliases) {
        keyAliases.push_back({keyName(alias), keyName(real)});
    }
    return KeyboardMap(names, keyAliases);
}

TEST(KeyboardMapTest, AKeycodeStandsForTheCodeOfItsPlace)
{
    const KeyboardMap map = namedKeyboard();
    const std::vector<std::pair<int, int>> cases = {
        {9, 53},  {10, 18},  {24, 12},   {38, 0},    {49, 50},   {94, 10},  {51, 42},  {52, 6},
        {50, 56}, {62, 60},  {37, 59},   {105, 62},  {64, 58},   {108, 61}, {133, 55}, {134, 54},
        {66, 57}, {77, 71},  {191, 105}, {255, 126}, {117, 110}, // by the alias
        {92, -1}, {200, -1}, {30, -1},   {0, -1},    {7, -1},    {256, -1}, {-1, -1},
    };
    for (const auto& [keycode, code] : cases) {
        EXPECT_EQ(map.macKeyCode(keycode), code) << "keycode " << keycode;
    }
}

TEST(KeyboardMapTest, ACodeIsPressedOnTheKeyOfItsPlace)
{
    const KeyboardMap map = namedKeyboard();
    const std::vector<std::pair<int, int>> cases = {
        {0, 38},    {12, 24},   {50, 49}, {10, 94}, {61, 108},
        {110, 117}, {126, 255}, {13, 0}, // its alias names a key that has a code of its own
        {1, 0},     {14, 0},    {63, 0},  {-1, 0},  {128, 0},
    };
    for (const auto& [code, keycode] : cases) {
        EXPECT_EQ(map.keycode(code), keycode) << "code " << code;
    }
}

TEST(KeyboardMapTest, AKeycodeStandsForItsFirstSymbolWithACode)
{
    const KeyboardMap map = pcKeyboard();
    const std::vector<std::pair<int, int>> cases = {
        {9, 53},  {10, 18},  {20, 27}, // minus, not the shifted underscore
        {38, 0},  {200, 0},  {87, 83}, // KP_End has no code, KP_1 has
        {91, 65}, {129, 65}, {204, 58}, {124, -1}, {255, 11}, {30, -1}, // no symbols
        {7, -1},  {256, -1}, {-1, -1},
    };
    for (const auto& [keycode, code] : cases) {
        EXPECT_EQ(map.macKeyCode(keycode), code) << "keycode " << keycode;
    }
}

TEST(KeyboardMapTest, ACodeIsPressedOnTheLowestKeycodeThatStandsForIt)
{
    const KeyboardMap map = pcKeyboard();
    const std::vector<std::pair<int, int>> cases = {
        {0, 38},   {58, 64}, {65, 91}, {83, 87}, {53, 9},
        {11, 255}, {94, 0}, // underscore lies only on the shifted level of the minus key
        {12, 24},  {1, 0},   {63, 0},  {-1, 0},  {128, 0},
    };
    for (const auto& [code, keycode] : cases) {
        EXPECT_EQ(map.keycode(code), keycode) << "code " << code;
    }
}

struct HeldCase {
    std::vector<int> keycodes;
    std::vector<int> codes;
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
};

void expectHeld(const KeyboardMap& map, const std::vector<HeldCase>& cases)
{
    for (const HeldCase& c : cases) {
        KeyboardMap::Keymap keymap{};
        for (const int keycode : c.keycodes) {
            keymap[size_t(keycode / 8)] |= quint8(1u << (keycode % 8));
        }
        const InputState::Snapshot state = map.keyboardState(keymap);
        std::vector<int> codes;
        for (int code = 0; code < InputState::keyCodeCount; ++code) {
            if (state.isKeyDown(code)) {
                codes.push_back(code);
            }
        }
        const std::string held = testing::PrintToString(c.keycodes);
        EXPECT_EQ(codes, c.codes) << held;
        EXPECT_EQ(state.shift, c.shift) << held;
        EXPECT_EQ(state.control, c.control) << held;
        EXPECT_EQ(state.option, c.option) << held;
        EXPECT_EQ(state.command, c.command) << held;
    }
}

TEST(KeyboardMapTest, HeldKeycodesGiveTheirCodesAndModifiers)
{
    expectHeld(pcKeyboard(),
               {
                   {{}, {}},
                   {{38}, {0}},
                   {{200}, {0}},
                   {{38, 200, 9}, {0, 53}},
                   {{37, 38}, {0, 59}, false, true},
                   {{255}, {11}},
                   {{124, 30}, {}},
                   {{66}, {57}},
                   {{50}, {56}, true},
                   {{62}, {60}, true},
                   {{37}, {59}, false, true},
                   {{105}, {62}, false, true},
                   {{64}, {58}, false, false, true},
                   {{108}, {61}, false, false, true},
                   {{204}, {58}, false, false, true},
                   {{133}, {55}, false, false, false, true},
                   {{134}, {54}, false, false, false, true},
                   {{50, 37, 64, 133, 24}, {12, 55, 56, 58, 59}, true, true, true, true},
               });
}

// The modifiers are the keys in their places too: Alt Gr, the right Alt key, is Option, and a
// second Alt Gr key of the map's own (LVL3) is no key at all.
TEST(KeyboardMapTest, HeldKeysGiveTheCodesOfTheirPlacesAndModifiers)
{
    expectHeld(namedKeyboard(), {
                                    {{}, {}},
                                    {{38, 24}, {0, 12}},
                                    {{108}, {61}, false, false, true},
                                    {{92}, {}},
                                    {{108, 24}, {12, 61}, false, false, true},
                                    {{62, 105, 134}, {54, 60, 62}, true, true, false, true},
                                    {{50, 37, 64, 133}, {55, 56, 58, 59}, true, true, true, true},
                                    {{66, 77}, {57, 71}},
                                });
}

TEST(KeyboardMapTest, AnEmptyMapHasNoKeys)
{
    KeyboardMap::Keymap everything;
    everything.fill(0xff);
    const std::vector<quint32> symbols = {keySymbolNamed("a")};
    for (const KeyboardMap& map : {KeyboardMap(), KeyboardMap(firstKeycode, 0, symbols),
                                   KeyboardMap(std::vector<KeyboardMap::KeyName>(256), {})}) {
        EXPECT_EQ(map.keycode(0), 0);
        EXPECT_EQ(map.macKeyCode(firstKeycode), -1);
        EXPECT_TRUE(map.keyboardState(everything).keys.none());
    }
}

} // namespace
