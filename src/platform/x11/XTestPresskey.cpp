#include "XTestPresskey.h"

#include "MacKeyTable.h"
#include "X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

XTestPresskey::XTestPresskey(X11Connection& connection) : connection_(connection) {}

void XTestPresskey::MouseMove(qint32 globalx, qint32 globaly)
{
    moveTo(globalx, globaly);
    XFlush(connection_.display());
}

void XTestPresskey::MouseMoveClick(qint32 globalx, qint32 globaly, bool down, bool rightdown)
{
    moveTo(globalx, globaly);
    setButtons(down, rightdown);
}

void XTestPresskey::MouseClick(bool down, bool rightdown)
{
    setButtons(down, rightdown);
}

void XTestPresskey::Press()
{
    Display* display = connection_.display();
    const KeyboardMap& map = connection_.keyboardMap();
    const int key = map.keycode(Keycode);
    if (key == 0) {
        return;
    }
    // Each key takes the action of the level that the modifiers in force give it as it goes
    // down. One that would lock there is left out: a modifier is not held, and a key that locks
    // strikes nothing, so the stroke leaves every lock as it found it.
    const LockingKeys& locks = connection_.lockingKeys();
    const std::pair<bool, int> flags[] = {
        {Shift, MacKeyTable::shift},
        {Control, MacKeyTable::control},
        {Option, MacKeyTable::option},
        {Command, MacKeyTable::command},
    };
    // The state in force costs a round trip: it is asked only where some key of the stroke
    // could lock at all.
    bool mayLock = locks.mayLock(key);
    for (const auto& [held, code] : flags) {
        mayLock = mayLock || (held && locks.mayLock(map.keycode(code)));
    }
    const X11Connection::ModifierState state =
        mayLock ? connection_.modifierState() : X11Connection::ModifierState{};
    unsigned int inForce = state.modifiers;
    std::vector<int> modifiers;
    for (const auto& [held, code] : flags) {
        const int modifier = map.keycode(code);
        if (held && modifier != 0 && modifier != key &&
            std::find(modifiers.begin(), modifiers.end(), modifier) == modifiers.end() &&
            !locks.locks(modifier, inForce, state.group)) {
            modifiers.push_back(modifier);
            inForce |= locks.modifiers(modifier);
        }
    }
    if (locks.locks(key, inForce, state.group)) {
        return;
    }
    for (const int modifier : modifiers) {
        XTestFakeKeyEvent(display, unsigned(modifier), True, CurrentTime);
    }
    XTestFakeKeyEvent(display, unsigned(key), True, CurrentTime);
    XTestFakeKeyEvent(display, unsigned(key), False, CurrentTime);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
        XTestFakeKeyEvent(display, unsigned(*modifier), False, CurrentTime);
    }
    XFlush(display);
}

void XTestPresskey::moveTo(qint32 globalx, qint32 globaly)
{
    // The request carries 16-bit coordinates, so a far-off point would wrap around to another
    // place. Within them the server keeps the pointer on the screen, at the point nearest to the
    // one asked for, whatever size the screen has at that moment.
    const auto carried = [](qint32 value) {
        return std::clamp<qint32>(value, std::numeric_limits<qint16>::min(),
                                  std::numeric_limits<qint16>::max());
    };
    // -1: the screen the pointer is on.
    XTestFakeMotionEvent(connection_.display(), -1, carried(globalx), carried(globaly),
                         CurrentTime);
}

void XTestPresskey::setButtons(bool left, bool right)
{
    Display* display = connection_.display();
    // Asked after any motion sent before it; it reports what earlier calls left held.
    const unsigned int mask = connection_.queryPointer().mask;
    // The mask holds logical buttons, XTest presses physical ones. Looked up after the query, so
    // a mapping change that came before it is already known.
    const struct {
        unsigned int physical;
        unsigned int heldMask;
        bool wanted;
    } buttons[] = {{connection_.physicalButton(Button1), Button1Mask, left},
                   {connection_.physicalButton(Button3), Button3Mask, right}};
    // Releases before presses, so a change from one button to the other is no chord.
    for (const bool press : {false, true}) {
        for (const auto& b : buttons) {
            const bool held = (mask & b.heldMask) != 0;
            if (b.physical != 0 && b.wanted == press && held != press) {
                XTestFakeButtonEvent(display, b.physical, press, CurrentTime);
            }
        }
    }
    XFlush(display);
}
