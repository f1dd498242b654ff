#include "platform/x11/LockingKeys.h"

#include "KeySymbols.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr quint8 shiftMask = 0x01;
constexpr quint8 lockMask = 0x02;
constexpr quint8 controlMask = 0x04;
constexpr quint8 altMask = 0x08;
constexpr quint8 numLockMask = 0x10;
constexpr quint8 altGrMask = 0x80;

// Caps Lock, which locks at its one level; Control and Shift, which switch the group when the
// other is held; a key that locks in the second and third groups only; and one that locks only
// with Shift and Alt Gr held together.
LockingKeys keyboard()
{
    const LockingKeys::Group capsLock{0, {}, 0b1};
    const LockingKeys::Group control{shiftMask, {{shiftMask, 1}}, 0b10};
    const LockingKeys::Group shift{controlMask, {{controlMask, 1}}, 0b10};
    const LockingKeys::Group none{0, {}, 0};
    const LockingKeys::Group fourLevels{
        shiftMask | altGrMask,
        {{shiftMask, 1}, {altGrMask, 2}, {shiftMask | altGrMask, 3}},
        0b1000};
    std::array<quint8, 256> modifiers{};
    modifiers[50] = shiftMask;
    modifiers[37] = controlMask;
    modifiers[64] = altMask;
    return LockingKeys({{66, {capsLock, capsLock, capsLock, capsLock}},
                        {37, {control, control, control, control}},
                        {50, {shift, shift, shift, shift}},
                        {94, {none, capsLock, capsLock, none}},
                        {108, {fourLevels, none, none, none}}},
                       modifiers);
}

struct LockCase {
    int keycode;
    unsigned int modifiers;
    int group;
    bool locks;
};

TEST(LockingKeysTest, AKeyLocksAtTheLevelTheModifiersGiveItInTheGroup)
{
    const LockingKeys keys = keyboard();
    const std::vector<LockCase> cases = {
        {66, 0, 0, true},
        {66, 0xff, 3, true},
        {37, 0, 0, false},
        {37, controlMask, 0, false},
        {37, shiftMask, 0, true},
        // Only the modifiers that choose the level count.
        {37, shiftMask | lockMask | numLockMask, 2, true},
        {37, lockMask | numLockMask, 2, false},
        {50, controlMask, 1, true},
        {50, shiftMask, 1, false},
        {94, 0, 0, false},
        {94, 0, 1, true},
        {94, 0, 2, true},
        {94, 0, 3, false},
        {108, shiftMask | altGrMask, 0, true},
        {108, shiftMask | altGrMask | controlMask, 0, true},
        {108, altGrMask, 0, false},
        {108, shiftMask, 0, false},
        {108, shiftMask | altGrMask, 1, false},
        {38, 0xff, 0, false},
        {-1, 0, 0, false},
        {300, 0, 0, false},
    };
    for (const LockCase& c : cases) {
        EXPECT_EQ(keys.locks(c.keycode, c.modifiers, c.group), c.locks)
            << "keycode " << c.keycode << " modifiers " << c.modifiers << " group " << c.group;
    }
}

// A key that may not lock locks under no modifiers in no group, so the player need not ask the
// server which are in force; one that may, locks under some.
TEST(LockingKeysTest, AKeyMayLockWhereItLocksAtSomeLevelInSomeGroup)
{
    const LockingKeys keys = keyboard();
    const std::vector<std::pair<int, bool>> cases = {
        {66, true},  {37, true},  {50, true},  {94, true},   {108, true},
        {38, false}, {64, false}, {-1, false}, {300, false},
    };
    for (const auto& [keycode, mayLock] : cases) {
        bool locksUnderSome = false;
        for (unsigned int modifiers = 0; modifiers < 256; ++modifiers) {
            for (int group = 0; group < 4; ++group) {
                locksUnderSome = locksUnderSome || keys.locks(keycode, modifiers, group);
            }
        }
        EXPECT_EQ(keys.mayLock(keycode), mayLock) << "keycode " << keycode;
        EXPECT_EQ(locksUnderSome, mayLock) << "keycode " << keycode;
    }
}

TEST(LockingKeysTest, AKeySetsTheModifiersItIsBoundTo)
{
    const LockingKeys keys = keyboard();
    const std::vector<std::pair<int, unsigned int>> cases = {
        {50, shiftMask}, {37, controlMask}, {64, altMask}, {38, 0}, {-1, 0}, {256, 0},
    };
    for (const auto& [keycode, modifiers] : cases) {
        EXPECT_EQ(keys.modifiers(keycode), modifiers) << "keycode " << keycode;
    }
}

// Without levels to go by, a key with a locking symbol on any level locks whatever is held.
TEST(LockingKeysTest, BySymbolsALockingSymbolLocksAlways)
{
    constexpr int firstKeycode = 8;
    const std::map<int, std::vector<const char*>> named = {
        {9, {"Escape"}},
        {38, {"a", "A"}},
        {62, {"Shift_R", "Shift_Lock"}},
        {66, {"Caps_Lock"}},
        {77, {"Num_Lock", "Pointer_EnableKeys"}},
        {78, {"Scroll_Lock"}},
        {255, {"NoSymbol", "Caps_Lock"}},
    };
    const LockingKeys keys =
        LockingKeys::bySymbols(firstKeycode, 2, keySymbolListing(firstKeycode, 255, 2, named));
    const std::vector<std::pair<int, bool>> cases = {
        {9, false}, {38, false}, {62, true},  {66, true},
        {77, true}, {78, true},  {255, true}, {10, false},
    };
    for (const auto& [keycode, locks] : cases) {
        for (const unsigned int modifiers : {0u, 0xffu}) {
            EXPECT_EQ(keys.locks(keycode, modifiers, 0), locks) << "keycode " << keycode;
        }
        EXPECT_EQ(keys.mayLock(keycode), locks) << "keycode " << keycode;
        EXPECT_EQ(keys.modifiers(keycode), 0u);
    }
}

TEST(LockingKeysTest, NoKeysLockNothing)
{
    for (const LockingKeys& keys :
         {LockingKeys(), LockingKeys::bySymbols(8, 0, {}), LockingKeys::bySymbols(8, 2, {})}) {
        EXPECT_FALSE(keys.locks(66, 0, 0));
        EXPECT_FALSE(keys.mayLock(66));
        EXPECT_EQ(keys.modifiers(50), 0u);
    }
}

} // namespace
