#include "X11Connection.h"

#include "ServerKeyboard.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>
#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

Display* ownDisplay = nullptr;
int errorsSeen = 0;
XErrorHandler previousErrorHandler = nullptr;

int onError(Display* display, XErrorEvent* error)
{
    if (display != ownDisplay) {
        return previousErrorHandler ? previousErrorHandler(display, error) : 0;
    }
    ++errorsSeen;
    qWarning("X error %d on request %d.%d of the input connection", int(error->error_code),
             int(error->request_code), int(error->minor_code));
    return 0;
}

// Xlib ends the process when this returns. Ending it here, without exit-time destructors, keeps
// anything from touching a connection whose lock the failing call may still hold.
[[noreturn]] int onIoError(Display* display)
{
    std::fprintf(stderr, "The connection to the X server %s broke; ending.\n",
                 DisplayString(display));
    std::_Exit(EXIT_FAILURE);
}

// The display Qt shows the windows on, which "-display" may have named instead of DISPLAY;
// empty without a Qt X11 connection (no application yet, or another platform).
QByteArray qtDisplayName()
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    return display ? QByteArray(DisplayString(display)) : QByteArray();
}

} // namespace

X11Connection& X11Connection::instance()
{
    // Never destroyed: closing at exit could meet a server that is already gone.
    static X11Connection* connection = new X11Connection;
    return *connection;
}

X11Connection::X11Connection()
{
    const QByteArray name = qtDisplayName();
    display_ = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display_) {
        return;
    }
    ownDisplay = display_;
    previousErrorHandler = XSetErrorHandler(onError);
    XSetIOErrorHandler(onIoError);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
    watchKeyboardMap();
}

void X11Connection::watchKeyboardMap()
{
    // A client that speaks XKB, as Xlib does, gets no core MappingNotify: it must ask for XKB's.
    int opcode = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &errorBase, &major, &minor)) {
        xkbEventBase_ = -1;
        return;
    }
    // What keys are named and do, which the map and its locking keys are read from.
    constexpr unsigned long mapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask |
                                       XkbKeyBehaviorsMask | XkbModifierMapMask;
    constexpr unsigned long names = XkbKeyNamesMask | XkbKeyAliasesMask;
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbMapNotify, mapParts, mapParts);
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNamesNotify, names, names);
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbNKN_KeycodesMask,
                          XkbNKN_KeycodesMask);
}

int X11Connection::errorCount() const
{
    return errorsSeen;
}

X11Connection::Pointer X11Connection::queryPointer()
{
    Pointer pointer;
    Window root = 0;
    Window child = 0;
    int windowX = 0;
    int windowY = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &pointer.x, &pointer.y,
                  &windowX, &windowY, &pointer.mask);
    return pointer;
}

X11Connection::PointerAndKeymap X11Connection::queryPointerAndKeymap()
{
    // Xlib waits for each answer before the next question; XCB on the same connection sends
    // both at once. Errors, had these requests any, would reach the handler like Xlib's.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    const xcb_query_pointer_cookie_t pointerAsked =
        xcb_query_pointer(connection, DefaultRootWindow(display_));
    const xcb_query_keymap_cookie_t keymapAsked = xcb_query_keymap(connection);
    PointerAndKeymap state;
    if (xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, pointerAsked, nullptr)) {
        state.pointer = {reply->root_x, reply->root_y, reply->mask};
        std::free(reply);
    }
    if (xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(connection, keymapAsked, nullptr)) {
        std::copy(std::begin(reply->keys), std::end(reply->keys), state.keymap.begin());
        std::free(reply);
    }
    return state;
}

const KeyboardMap& X11Connection::keyboardMap()
{
    refreshKeyboardMap();
    return keyboardMap_;
}

const LockingKeys& X11Connection::lockingKeys()
{
    refreshKeyboardMap();
    return lockingKeys_;
}

X11Connection::ModifierState X11Connection::modifierState()
{
    XkbStateRec state{};
    if (!display_ || xkbEventBase_ < 0 || XkbGetState(display_, XkbUseCoreKbd, &state) != Success) {
        return {};
    }
    return {state.mods, state.group};
}

void X11Connection::refreshKeyboardMap()
{
    if (!display_) {
        return;
    }
    readEvents();
    if (keyboardMapStale_) {
        keyboardMapStale_ = false;
        readKeyboardMap();
    }
}

unsigned int X11Connection::physicalButton(unsigned int logical)
{
    if (!display_) {
        return 0;
    }
    readEvents();
    if (pointerMappingStale_) {
        pointerMappingStale_ = false;
        readPointerMapping();
    }
    const auto found = std::find(pointerMapping_.begin(), pointerMapping_.end(), logical);
    return found == pointerMapping_.end() ? 0 : unsigned(found - pointerMapping_.begin()) + 1;
}

void X11Connection::readEvents()
{
    // Nothing else is selected on this connection: what arrives is news of a changed mapping.
    // The server tells every client of a new pointer mapping.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify && event.xmapping.request == MappingPointer) {
            pointerMappingStale_ = true;
        } else if (event.type == MappingNotify || event.type == xkbEventBase_) {
            keyboardMapStale_ = true;
        }
    }
}

void X11Connection::readKeyboardMap()
{
    ServerKeyboard::Description keyboard;
    const bool described = xkbEventBase_ >= 0 && ServerKeyboard::read(display_, keyboard);
    lockingKeys_ = std::move(keyboard.locks);
    if (!keyboard.names.empty()) {
        keyboardMap_ = KeyboardMap(keyboard.names, keyboard.aliases);
        return;
    }
    // A server that names no keys: by their symbols on the map in force.
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perKeycode = 0;
    KeySym* keySyms = XGetKeyboardMapping(display_, KeyCode(first), last - first + 1, &perKeycode);
    if (!keySyms) {
        keyboardMap_ = KeyboardMap();
        return;
    }
    const std::vector<quint32> symbols(keySyms, keySyms + (last - first + 1) * perKeycode);
    XFree(keySyms);
    keyboardMap_ = KeyboardMap(first, perKeycode, symbols);
    if (!described) {
        lockingKeys_ = LockingKeys::bySymbols(first, perKeycode, symbols);
    }
}

void X11Connection::readPointerMapping()
{
    unsigned char mapping[256];
    const int count = XGetPointerMapping(display_, mapping, int(sizeof mapping));
    pointerMapping_.assign(mapping, mapping + count);
}
