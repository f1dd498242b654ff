// Starts the real program on the X server that DISPLAY names and prints rows of the benchmark
// table (Figures.h): the time from its exec to its main window mapped, and its resident memory
// once it has sat idle for a while.

#include "Figures.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int boundMs = 30000;
constexpr unsigned int settleSeconds = 2;

// The process id that the window says it belongs to, or -1.
long windowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32) {
        pid = long(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

// Waits until a top-level window of the process is mapped; false when none is within the bound.
bool waitForMappedWindow(Display* display, pid_t pid)
{
    const long long deadline = Figures::monotonicNanos() + boundMs * 1'000'000LL;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && windowPid(display, event.xmap.window) == pid) {
                return true;
            }
        }
        const long long left = (deadline - Figures::monotonicNanos()) / 1'000'000LL;
        if (left <= 0) {
            return false;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

double residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Gives the program a home of its own, so nothing of the user's is read or written.
std::filesystem::path makeHome()
{
    char pattern[] = "/tmp/mimorix-startup-XXXXXX";
    const std::filesystem::path home = mkdtemp(pattern);
    for (const char* folder : {"config", "runtime", "data", "cache"}) {
        std::filesystem::create_directory(home / folder);
    }
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return home;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program =
        std::string(argc > 1 ? argv[1] : MIMORIX_BUNDLE_DIR) + "/bin/mimorix";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench needs an X server in DISPLAY\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const std::filesystem::path home = makeHome();

    const long long started = Figures::monotonicNanos();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::perror(program.c_str());
        _exit(127);
    }
    const bool shown = waitForMappedWindow(display, pid);
    const double startupMs = double(Figures::monotonicNanos() - started) / 1e6;
    int status = 0;
    if (shown) {
        sleep(settleSeconds);
        Figures::print("start-up to the main window shown", "ms", "-", startupMs);
        Figures::print("resident memory idle", "MiB", "-", residentMiB(pid));
    } else {
        std::fprintf(stderr, "%s showed no window\n", program.c_str());
    }
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(home);
    XCloseDisplay(display);
    return shown ? 0 : 1;
}
