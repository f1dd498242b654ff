// The least a recorder of the same input can do, as the reference for what a recording tick
// costs: one sample every 10 ms on absolute deadlines, each the pointer and the whole keyboard
// asked of the X server (XQueryPointer and XQueryKeymap), kept in memory. No Qt, no event loop.
//
// Prints "ready" once the display is open, then reads one line from standard input: the
// CLOCK_MONOTONIC time in nanoseconds that its timeline of deadlines runs from (the first sample
// is at the first of them still to come). On SIGTERM it stops and prints
// "<samples> <CPU nanoseconds of the process while sampling>".

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr long long periodNanos = 10'000'000;
constexpr long long nanosPerSecond = 1'000'000'000;

volatile std::sig_atomic_t stopAsked = 0;

struct Sample {
    int x;
    int y;
    unsigned int mask;
    char keys[32];
};

long long nanosOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return (long long)now.tv_sec * nanosPerSecond + now.tv_nsec;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "minimal_poller: no X server\n");
        return 1;
    }
    struct sigaction stop = {};
    stop.sa_handler = [](int) { stopAsked = 1; };
    sigaction(SIGTERM, &stop, nullptr); // no SA_RESTART: the sleep ends at once
    const Window root = DefaultRootWindow(display);
    std::vector<Sample> samples;
    samples.reserve(size_t(3600 * nanosPerSecond / periodNanos));

    std::printf("ready\n");
    std::fflush(stdout);
    long long deadline = 0;
    if (std::scanf("%lld", &deadline) != 1) {
        std::fprintf(stderr, "minimal_poller: no start time\n");
        return 1;
    }
    const long long now = nanosOf(CLOCK_MONOTONIC);
    if (deadline < now) {
        deadline += (now - deadline) / periodNanos * periodNanos + periodNanos;
    }
    const long long cpuBefore = nanosOf(CLOCK_PROCESS_CPUTIME_ID);
    while (!stopAsked) {
        const timespec at{time_t(deadline / nanosPerSecond), long(deadline % nanosPerSecond)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        if (stopAsked) {
            break;
        }
        Sample sample{};
        Window rootReturned = 0;
        Window child = 0;
        int windowX = 0;
        int windowY = 0;
        XQueryPointer(display, root, &rootReturned, &child, &sample.x, &sample.y, &windowX,
                      &windowY, &sample.mask);
        XQueryKeymap(display, sample.keys);
        samples.push_back(sample);
        deadline += periodNanos;
    }
    const long long cpu = nanosOf(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    std::printf("%zu %lld\n", samples.size(), cpu);
    XCloseDisplay(display);
    return 0;
}
