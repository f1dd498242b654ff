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

void countError(int code, int major, int minor)
{
    ++errorsSeen;
    qWarning("X error %d on request %d.%d of the input connection", code, major, minor);
}

void countError(const xcb_generic_error_t& error)
{
    countError(int(error.error_code), int(error.major_code), int(error.minor_code));
}

int onError(Display* display, XErrorEvent* error)
{
    if (display != ownDisplay) {
        return previousErrorHandler ? previousErrorHandler(display, error) : 0;
    }
    countError(int(error->error_code), int(error->request_code), int(error->minor_code));
    return 0;
}

// Ending here, without exit-time destructors, keeps anything from touching a connection whose
// lock the failing call may still hold.
[[noreturn]] void endForBrokenConnection(Display* display)
{
    std::fprintf(stderr, "The connection to the X server %s broke; ending.\n",
                 DisplayString(display));
    std::_Exit(EXIT_FAILURE);
}

// Xlib ends the process when this returns.
[[noreturn]] int onIoError(Display* display)
{
    endForBrokenConnection(display);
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
    // The few events of this connection are read through XCB, which then keeps the socket:
    // reading them through Xlib would take it from XCB and hand it back at every sample. Xlib
    // still hands the errors of its own requests to the handler, at its next round trip.
    XSetEventQueueOwner(display_, XCBOwnsEventQueue);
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
    eventsQueued_ = true;
    return pointer;
}

X11Connection::PointerAndKeymap X11Connection::queryPointerAndKeymap()
{
    // Xlib waits for each answer before the next question; XCB on the same connection sends
    // both at once. Errors, had these requests any, are counted like Xlib's.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    const xcb_query_pointer_cookie_t pointerAsked =
        xcb_query_pointer(connection, DefaultRootWindow(display_));
    const xcb_query_keymap_cookie_t keymapAsked = xcb_query_keymap(connection);
    PointerAndKeymap state;
    xcb_generic_error_t* pointerError = nullptr;
    xcb_generic_error_t* keymapError = nullptr;
    if (xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, pointerAsked, &pointerError)) {
        state.pointer = {reply->root_x, reply->root_y, reply->mask};
        std::free(reply);
    }
    if (xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(connection, keymapAsked, &keymapError)) {
        std::copy(std::begin(reply->keys), std::end(reply->keys), state.keymap.begin());
        std::free(reply);
    }
    for (xcb_generic_error_t* error : {pointerError, keymapError}) {
        if (error) {
            countError(*error);
            std::free(error);
        }
    }
    eventsQueued_ = true;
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
    // Nothing else is selected on this connection: what arrives is news of a changed mapping,
    // or the error of a request that Xlib did not send. The server tells every client of a new
    // pointer mapping.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    const auto nextEvent = eventsQueued_ ? xcb_poll_for_queued_event : xcb_poll_for_event;
    eventsQueued_ = false;
    while (xcb_generic_event_t* event = nextEvent(connection)) {
        const int type = event->response_type & 0x7f; // less the flag of a sent event
        if (type == 0) {
            countError(*reinterpret_cast<xcb_generic_error_t*>(event));
        } else if (type == XCB_MAPPING_NOTIFY &&
                   reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request ==
                       XCB_MAPPING_POINTER) {
            pointerMappingStale_ = true;
        } else if (type == XCB_MAPPING_NOTIFY || type == xkbEventBase_) {
            keyboardMapStale_ = true;
        }
        std::free(event);
    }
    // Xlib notices a broken connection only in calls of its own, and a sample makes none.
    if (xcb_connection_has_error(connection)) {
        endForBrokenConnection(display_);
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
