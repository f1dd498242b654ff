// An X client that watches what reaches the screen, for the end-to-end tests and the benchmarks.
//
// Usage: InputWitness WIDTHxHEIGHT+LEFT+TOP LOG [motion] [keycodes]
//
// It maps a window of that geometry and grabs the keyboard, so every key event reaches it
// wherever the focus goes. Each button and key event in the window, and with "motion" each
// pointer move in it, goes to LOG as one line with the witness's monotonic clock in
// nanoseconds: "T ButtonPress 1 at 120,110 state 0x0", "T KeyPress B state 0x1",
// "T Motion at 300,200"; with "keycodes" a key event names its keycode too,
// "T KeyPress B keycode 56 state 0x1". Once ready it prints "ready WINDOW-ID", then answers one
// command a line on standard input:
// - "samples": how many keymap queries the server has taken since the last synthesised input
//   event or pointer warp; a recorder makes one with every sample;
// - "sync": every event that the server sent before this command is in LOG: "synced LINES";
// - "ping WINDOW-ID": "pong" once the window's client answers a window-manager ping, which it
//   does from its event loop; "no pong" when it does not within the bound;
// - "image WINDOW-ID": a hash of the window's pixels, or "no image".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int boundMs = 20000;
constexpr int internAtomRequest = 16;
constexpr int warpPointerRequest = 41;
constexpr int queryKeymapRequest = 44;
constexpr int fakeInputRequest = 2; // X_XTestFakeInput, the minor opcode
// Looked up by name to mark a point in the server's stream of requests; a lookup has a reply,
// which makes the server pass on what it recorded so far.
constexpr char markerName[] = "MIMORIX_WITNESS_MARKER";

Display* display = nullptr;
Display* recordData = nullptr;
Window window = 0;
FILE* eventLog = nullptr;
bool logMotion = false;
bool logKeycodes = false;
long eventLines = 0;
int xtestOpcode = -1;
long keymapQueriesSinceInput = 0;
long markersSent = 0;
long markersSeen = 0;
int errorsSeen = 0;
Atom pingAtom = 0;
Atom protocolsAtom = 0;
long lastPong = -1;

long long monotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "InputWitness: %s\n", what);
    std::exit(2);
}

int onError(Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

void logButton(const XButtonEvent& e, const char* type)
{
    std::fprintf(eventLog, "%lld %s %u at %d,%d state 0x%x\n", monotonicNanos(), type, e.button,
                 e.x_root, e.y_root, e.state);
}

void logKey(XKeyEvent& e, const char* type)
{
    char text[16];
    KeySym symbol = NoSymbol;
    XLookupString(&e, text, sizeof text, &symbol, nullptr);
    const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
    std::fprintf(eventLog, "%lld %s %s", monotonicNanos(), type, name ? name : "NoSymbol");
    if (logKeycodes) {
        std::fprintf(eventLog, " keycode %u", e.keycode);
    }
    std::fprintf(eventLog, " state 0x%x\n", e.state);
}

// Returns the ping's serial when the event is the answer to one.
long pongOf(const XEvent& event)
{
    if (event.type == ClientMessage && event.xclient.message_type == protocolsAtom &&
        Atom(event.xclient.data.l[0]) == pingAtom && event.xclient.window != window) {
        return event.xclient.data.l[1];
    }
    return -1;
}

void handleEvent(XEvent& event)
{
    switch (event.type) {
    case ButtonPress:
        logButton(event.xbutton, "ButtonPress");
        break;
    case ButtonRelease:
        logButton(event.xbutton, "ButtonRelease");
        break;
    case KeyPress:
        logKey(event.xkey, "KeyPress");
        break;
    case KeyRelease:
        logKey(event.xkey, "KeyRelease");
        break;
    case MotionNotify:
        if (!logMotion) {
            return;
        }
        std::fprintf(eventLog, "%lld Motion at %d,%d\n", monotonicNanos(), event.xmotion.x_root,
                     event.xmotion.y_root);
        break;
    default:
        if (const long pong = pongOf(event); pong >= 0) {
            lastPong = pong;
        }
        return;
    }
    ++eventLines;
}

void drainEvents()
{
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handleEvent(event);
    }
    std::fflush(eventLog);
}

bool isMarker(const unsigned char* request, unsigned long length)
{
    constexpr unsigned long nameOffset = 8;
    // The server and every client here share one byte order.
    std::uint16_t nameLength = 0;
    std::memcpy(&nameLength, request + 4, sizeof nameLength);
    return nameLength == sizeof markerName - 1 && length >= nameOffset + nameLength &&
           std::memcmp(request + nameOffset, markerName, nameLength) == 0;
}

void onRecorded(XPointer, XRecordInterceptData* data)
{
    if (data->category == XRecordFromClient && data->data_len > 0) {
        const unsigned char* request = data->data;
        if (request[0] == queryKeymapRequest) {
            ++keymapQueriesSinceInput;
        } else if (request[0] == warpPointerRequest ||
                   (request[0] == xtestOpcode && request[1] == fakeInputRequest)) {
            keymapQueriesSinceInput = 0;
        } else if (request[0] == internAtomRequest && isMarker(request, data->data_len * 4)) {
            ++markersSeen;
        }
    }
    XRecordFreeData(data);
}

// Waits up to the bound for either connection or standard input; true when something came.
bool waitForInput(int timeoutMs, bool withStdin)
{
    pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
                     {ConnectionNumber(recordData), POLLIN, 0},
                     {STDIN_FILENO, POLLIN, 0}};
    const int ready = poll(fds, withStdin ? 3 : 2, timeoutMs);
    if (ready < 0 && errno != EINTR) {
        fail("poll failed");
    }
    return ready > 0;
}

void processServer()
{
    drainEvents();
    XRecordProcessReplies(recordData);
}

// Runs the connections until the condition holds or the bound runs out.
template <typename Condition> bool serveUntil(Condition condition)
{
    const long long deadline = monotonicNanos() + boundMs * 1000000LL;
    processServer();
    while (!condition()) {
        const long long left = (deadline - monotonicNanos()) / 1000000LL;
        if (left <= 0) {
            return false;
        }
        waitForInput(int(left), false);
        processServer();
    }
    return true;
}

void watchRequests()
{
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XTEST", &xtestOpcode, &event, &error)) {
        fail("the server has no XTest");
    }
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(display, &major, &minor)) {
        fail("the server has no RECORD extension");
    }
    XRecordRange* ranges[4] = {XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange(),
                               XRecordAllocRange()};
    ranges[0]->core_requests = {queryKeymapRequest, queryKeymapRequest};
    ranges[1]->core_requests = {internAtomRequest, internAtomRequest};
    ranges[2]->core_requests = {warpPointerRequest, warpPointerRequest};
    ranges[3]->ext_requests.ext_major = {(unsigned char)xtestOpcode, (unsigned char)xtestOpcode};
    ranges[3]->ext_requests.ext_minor = {fakeInputRequest, fakeInputRequest};
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(display, 0, &clients, 1, ranges, 4);
    for (XRecordRange* range : ranges) {
        XFree(range);
    }
    XSync(display, False);
    if (!context || !XRecordEnableContextAsync(recordData, context, onRecorded, nullptr)) {
        fail("cannot watch the server's requests");
    }
}

void openWindow(const char* geometry)
{
    int left = 0;
    int top = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    const int parsed = XParseGeometry(geometry, &left, &top, &width, &height);
    if ((parsed & (WidthValue | HeightValue | XValue | YValue)) !=
        (WidthValue | HeightValue | XValue | YValue)) {
        fail("the geometry is not WIDTHxHEIGHT+LEFT+TOP");
    }
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), left, top, width, height, 0,
                                 BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "mimorix-witness");
    long mask =
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    if (logMotion) {
        mask |= PointerMotionMask;
    }
    XSelectInput(display, window, mask);
    // Answers to pings are sent to the root window, to those that watch its structure.
    XSelectInput(display, RootWindow(display, screen), StructureNotifyMask);
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify || event.xmap.window != window);
    int grab = GrabNotViewable;
    for (int tries = 0; tries < 200 && grab != GrabSuccess; ++tries) {
        grab = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (grab != GrabSuccess) {
            usleep(10000);
        }
    }
    if (grab != GrabSuccess) {
        fail("cannot grab the keyboard");
    }
}

long countSamples()
{
    XInternAtom(display, markerName, True);
    const long marker = ++markersSent;
    // Everything the server took before the marker has been seen once the marker has.
    if (!serveUntil([marker] { return markersSeen >= marker; })) {
        return -1;
    }
    return keymapQueriesSinceInput;
}

bool ping(Window target)
{
    static long serial = 0;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(pingAtom);
    event.xclient.data.l[1] = ++serial;
    event.xclient.data.l[2] = long(target);
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    const long wanted = serial;
    return serveUntil([wanted] { return lastPong == wanted; });
}

// FNV-1a over the window's pixels.
bool imageHash(Window target, unsigned long long& hash)
{
    XWindowAttributes attributes{};
    const int errorsBefore = errorsSeen;
    if (!XGetWindowAttributes(display, target, &attributes) || errorsSeen != errorsBefore) {
        return false;
    }
    XImage* image = XGetImage(display, target, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image) {
        return false;
    }
    hash = 14695981039346656037ULL;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            for (int byte = 0; byte < 4; ++byte, pixel >>= 8) {
                hash = (hash ^ (pixel & 0xff)) * 1099511628211ULL;
            }
        }
    }
    XDestroyImage(image);
    return true;
}

void answer(const std::string& line)
{
    char command[32] = {};
    char argument[32] = {};
    const int fields = std::sscanf(line.c_str(), "%31s %31s", command, argument);
    const std::string name = fields >= 1 ? command : "";
    const auto target = Window(std::strtoul(argument, nullptr, 0));
    if (name == "samples") {
        std::printf("%ld\n", countSamples());
    } else if (name == "sync") {
        XSync(display, False);
        drainEvents();
        std::printf("synced %ld\n", eventLines);
    } else if (name == "ping" && fields == 2) {
        std::printf("%s\n", ping(target) ? "pong" : "no pong");
    } else if (name == "image" && fields == 2) {
        unsigned long long hash = 0;
        if (imageHash(target, hash)) {
            std::printf("%016llx\n", hash);
        } else {
            std::printf("no image\n");
        }
    } else {
        std::printf("unknown command %s\n", line.c_str());
    }
    std::fflush(stdout);
}

// Reads what standard input holds now; false at its end.
bool readCommands(std::string& pending)
{
    char buffer[512];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        return count < 0 && errno == EINTR;
    }
    pending.append(buffer, size_t(count));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        answer(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool usage = argc < 3;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "motion") == 0) {
            logMotion = true;
        } else if (std::strcmp(argv[i], "keycodes") == 0) {
            logKeycodes = true;
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT+LEFT+TOP LOG [motion] [keycodes]\n", argv[0]);
        return 2;
    }
    eventLog = std::fopen(argv[2], "w");
    display = XOpenDisplay(nullptr);
    recordData = XOpenDisplay(nullptr);
    if (!eventLog || !display || !recordData) {
        fail("cannot open the eventLog or the display");
    }
    XSetErrorHandler(onError);
    pingAtom = XInternAtom(display, "_NET_WM_PING", False);
    protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    openWindow(argv[1]);
    watchRequests();
    std::printf("ready 0x%lx\n", window);
    std::fflush(stdout);
    std::string pending;
    for (;;) {
        waitForInput(-1, true);
        processServer();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0 && !readCommands(pending)) {
            break;
        }
    }
    std::fclose(eventLog);
    return 0;
}
