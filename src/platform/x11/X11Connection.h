#pragma once

#include "KeyboardMap.h"
#include "LockingKeys.h"

#include <vector>

struct _XDisplay;

// The program's own connection, apart from Qt's, to the X server Qt shows the windows on (the
// one DISPLAY names when Qt has no X11 connection): opened at the first use and kept for the
// whole run. Protocol errors on it are counted and logged, never fatal. When the server goes
// away the program ends at once with exit code 1.
class X11Connection {
public:
    static X11Connection& instance();

    // None when no server could be reached.
    _XDisplay* display() const { return display_; }
    bool hasXTest() const { return hasXTest_; }

    struct Pointer {
        int x = 0; // on the root window
        int y = 0;
        unsigned int mask = 0; // buttons and modifiers, as X reports them
    };
    // One round trip.
    Pointer queryPointer();

    struct PointerAndKeymap {
        Pointer pointer;
        KeyboardMap::Keymap keymap{}; // one bit per keycode held
    };
    // Both in one round trip: the two requests leave together and their replies come back
    // together.
    PointerAndKeymap queryPointerAndKeymap();

    // The keyboard map as the server has it, read again after the server reports a change.
    const KeyboardMap& keyboardMap();
    // The keys of that map that lock, read with it.
    const LockingKeys& lockingKeys();

    struct ModifierState {
        unsigned int modifiers = 0; // the real modifiers in force
        int group = 0;              // the keyboard's group, 0 to 3
    };
    // One round trip; without XKB no modifiers and the first group.
    ModifierState modifierState();

    // The physical button, as XTest takes it, that the server's pointer mapping turns into the
    // logical button given (1 primary, 3 secondary): the lowest, 0 for none. The mapping is read
    // again after the server reports a change.
    unsigned int physicalButton(unsigned int logical);

    // Protocol errors that reached this connection so far.
    int errorCount() const;

private:
    X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    void watchKeyboardMap();
    void readEvents();
    void refreshKeyboardMap();
    void readKeyboardMap();
    void readPointerMapping();

    _XDisplay* display_ = nullptr;
    bool hasXTest_ = false;
    int xkbEventBase_ = -1;
    // A reply has just been read: every event sent before it is then queued already, and
    // looking in the socket for more would only cost a read.
    bool eventsQueued_ = false;
    bool keyboardMapStale_ = true;
    KeyboardMap keyboardMap_;
    LockingKeys lockingKeys_;
    bool pointerMappingStale_ = true;
    // The logical button of each physical one, from button 1 on.
    std::vector<unsigned char> pointerMapping_;
};
