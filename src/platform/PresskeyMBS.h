#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

// Synthesised input: pointer moves, button presses and releases, and key strokes named by Mac
// virtual key code. The player makes a fresh one for every step and drops it after.
class PresskeyMBS {
public:
    using Factory = std::function<std::unique_ptr<PresskeyMBS>()>;

    virtual ~PresskeyMBS() = default;

    // The modifier keys held during the next Press(), and the key it strikes.
    bool Shift = false;
    bool Control = false;
    bool Option = false;
    bool Command = false;
    qint32 Keycode = 0;

    // Moves the pointer to the global position; no button changes.
    virtual void MouseMove(qint32 globalx, qint32 globaly) = 0;
    // Moves the pointer there with the left button held when down is true and the right button
    // held when rightdown is true, pressing or releasing each as needed: a press, a drag on the
    // calls that follow, and with both false a release where the pointer lands.
    virtual void MouseMoveClick(qint32 globalx, qint32 globaly, bool down, bool rightdown) = 0;
    // The same for both buttons where the pointer is, without moving it.
    virtual void MouseClick(bool down, bool rightdown) = 0;
    // One complete stroke of Keycode with exactly the modifiers above held. A code with no key on
    // the current keyboard strikes nothing.
    virtual void Press() = 0;

    // A new synthesiser, or none when input cannot be synthesised here (no display, no XTest).
    static std::unique_ptr<PresskeyMBS> create();
    // Takes over how synthesisers are made for the rest of the run; an empty factory makes none.
    static void installFactory(Factory factory);
};
