// Drives the X11 input layer for the end-to-end tests, and reads the screen for them: one
// command a line on standard input, one answer a line on standard output.
// - "snapshot": "pointer X Y button B shift S control C option O command M keys" and the held
//   codes;
// - "key CODE": "held" or "free";
// - "buttons": "buttons" and the logical buttons the server holds down;
// - "synthesiser": "yes" or "none";
// - "move X Y", "moveclick X Y DOWN RIGHTDOWN", "click DOWN RIGHTDOWN" and
//   "press CODE SHIFT CONTROL OPTION COMMAND", each through a fresh synthesiser: "sent" or "none";
// - "pointer-map B1 B2 ...": sets the first buttons of the pointer mapping, as another client
//   would, and leaves the others: "mapped", "busy" (a button changed is held) or "failed";
// - "close WINDOW": asks the window to close, as a window manager's close box does: "closed";
// - "locks": the modifiers and the group the keyboard has locked, "locks MODIFIERS GROUP", the
//   modifiers as a mask in hex;
// - "bad-request": a request the server refuses, then a round trip: "errors N";
// - "picture X Y WIDTH HEIGHT": a digest of what the screen shows in that rectangle,
//   "picture HEX", or "picture none" when it cannot be read.
#include "platform/InputState.h"
#include "platform/PresskeyMBS.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

void printSnapshot()
{
    const InputState::Snapshot s = InputState::instance().snapshot();
    std::cout << "pointer " << s.x << ' ' << s.y << " button " << s.buttonDown << " shift "
              << s.shift << " control " << s.control << " option " << s.option << " command "
              << s.command << " keys";
    for (int code = 0; code < InputState::keyCodeCount; ++code) {
        if (s.isKeyDown(code)) {
            std::cout << ' ' << code;
        }
    }
    std::cout << '\n';
}

std::string heldButtons()
{
    const unsigned int mask = X11Connection::instance().queryPointer().mask;
    const unsigned int masks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    std::string answer = "buttons";
    for (int button = 1; button <= 5; ++button) {
        if (mask & masks[button - 1]) {
            answer += ' ' + std::to_string(button);
        }
    }
    return answer;
}

std::string synthesise(const std::string& command, std::istringstream& arguments)
{
    const std::unique_ptr<PresskeyMBS> presskey = PresskeyMBS::create();
    if (!presskey) {
        return "none";
    }
    qint32 x = 0;
    qint32 y = 0;
    bool down = false;
    bool rightdown = false;
    if (command == "move") {
        arguments >> x >> y;
        presskey->MouseMove(x, y);
    } else if (command == "moveclick") {
        arguments >> x >> y >> down >> rightdown;
        presskey->MouseMoveClick(x, y, down, rightdown);
    } else if (command == "click") {
        arguments >> down >> rightdown;
        presskey->MouseClick(down, rightdown);
    } else {
        arguments >> presskey->Keycode >> presskey->Shift >> presskey->Control >>
            presskey->Option >> presskey->Command;
        presskey->Press();
    }
    return "sent";
}

std::string setPointerMapping(std::istringstream& arguments)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return "failed";
    }
    unsigned char map[256];
    const int count = XGetPointerMapping(display, map, int(sizeof map));
    int button = 0;
    for (int i = 0; i < count && arguments >> button; ++i) {
        map[i] = static_cast<unsigned char>(button);
    }
    const int status = XSetPointerMapping(display, map, count);
    XCloseDisplay(display);
    return status == MappingSuccess ? "mapped" : status == MappingBusy ? "busy" : "failed";
}

std::string closeWindow(std::istringstream& arguments)
{
    Window window = 0;
    arguments >> window;
    Display* display = X11Connection::instance().display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return "closed";
}

std::string locks()
{
    XkbStateRec state{};
    if (XkbGetState(X11Connection::instance().display(), XkbUseCoreKbd, &state) != Success) {
        return "locks unknown";
    }
    std::ostringstream answer;
    answer << "locks 0x" << std::hex << unsigned(state.locked_mods) << std::dec << ' '
           << int(state.locked_group);
    return answer.str();
}

int badRequest()
{
    Display* display = X11Connection::instance().display();
    // Keycode 1 lies below every server's range.
    XTestFakeKeyEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    return X11Connection::instance().errorCount();
}

// An FNV-1a digest of the pixel values, row by row: equal digests, the same picture on the screen.
std::string picture(std::istringstream& arguments)
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    arguments >> x >> y >> width >> height;
    Display* display = X11Connection::instance().display();
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) {
        return "picture none";
    }
    std::uint64_t digest = 14695981039346656037ull;
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            digest = (digest ^ XGetPixel(image, int(column), int(row))) * 1099511628211ull;
        }
    }
    XDestroyImage(image);
    std::ostringstream answer;
    answer << "picture " << std::hex << std::setw(16) << std::setfill('0') << digest;
    return answer.str();
}

} // namespace

int main()
{
    installX11Input();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream arguments(line);
        std::string command;
        arguments >> command;
        if (command == "snapshot") {
            printSnapshot();
        } else if (command == "key") {
            int code = -1;
            arguments >> code;
            std::cout << (InputState::instance().isKeyDown(code) ? "held" : "free") << '\n';
        } else if (command == "buttons") {
            std::cout << heldButtons() << '\n';
        } else if (command == "synthesiser") {
            std::cout << (PresskeyMBS::create() ? "yes" : "none") << '\n';
        } else if (command == "move" || command == "moveclick" || command == "click" ||
                   command == "press") {
            std::cout << synthesise(command, arguments) << '\n';
        } else if (command == "picture") {
            std::cout << picture(arguments) << '\n';
        } else if (command == "pointer-map") {
            std::cout << setPointerMapping(arguments) << '\n';
        } else if (command == "close") {
            std::cout << closeWindow(arguments) << '\n';
        } else if (command == "locks") {
            std::cout << locks() << '\n';
        } else if (command == "bad-request") {
            std::cout << "errors " << badRequest() << '\n';
        } else {
            std::cout << "unknown command " << command << '\n';
        }
        std::cout.flush();
    }
    return 0;
}
