#pragma once

#include <QtGlobal>
#include <bitset>
#include <memory>

// The global pointer and keyboard state, asked of the display at the moment of the call rather
// than taken from the last event. Keys are named by their Mac virtual key codes.
class InputState {
public:
    static constexpr int keyCodeCount = 128;

    // Everything one recording sample needs, read together.
    struct Snapshot {
        qint32 x = 0;
        qint32 y = 0;
        bool buttonDown = false; // the primary button
        bool shift = false;
        bool control = false;
        bool option = false;
        bool command = false;
        std::bitset<keyCodeCount> keys; // held keys by Mac virtual key code

        bool isKeyDown(int macKeyCode) const
        {
            return macKeyCode >= 0 && macKeyCode < keyCodeCount && keys.test(size_t(macKeyCode));
        }
    };

    virtual ~InputState() = default;

    virtual Snapshot snapshot() = 0;
    // Whether the key of the Mac virtual key code is held now. A code with no key on the current
    // keyboard is never held.
    virtual bool isKeyDown(int macKeyCode) = 0;

    // Nothing installed: a state in which nothing is ever held and the pointer rests at 0, 0.
    static InputState& instance();
    // Takes over for the rest of the run; none puts the idle state back.
    static void install(std::unique_ptr<InputState> state);
};
