/*
 * Builds a fixed list of timed input steps once and plays it through XTest. The constructor opens
 * the display, then script() fills the list from pathAt() and the stroke timing and sorts it.
 * drive() walks the list, sleeping until each step is due before sending it. The click and key
 * counts come from the script, not from what the server delivered.
 */
#include "PathDriver.h"

#include "Figures.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace {

constexpr long long nanosPerMs = 1'000'000;
constexpr long long pathMs = 10'000;
constexpr long long moveEveryMs = 7;
constexpr int strokes = 20;
constexpr long long strokeEveryMs = 490; // a multiple of the sampling period

void sleepUntil(long long nanos)
{
    const timespec deadline{time_t(nanos / 1'000'000'000LL), long(nanos % 1'000'000'000LL)};
    // A signal can end the sleep early. The deadline is absolute, so repeating the same call adds
    // no drift.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
    }
}

// Holds from 12 to 50 ms, in an order that mixes short and long ones.
long long holdMs(int i)
{
    // The remainder takes the values 0, 13 and 26 in turn, so the holds run 12, 25, 38, 12 and so
    // on.
    return 12 + (i * 13) % 39;
}

} // namespace

void PathDriver::allowThreads()
{
    XInitThreads();
}

PathDriver::PathDriver(int left, int top, int width, int height)
    : left_(left), top_(top), width_(width), height_(height)
{
    display_ = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!display_ || !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        throw std::runtime_error("the path driver needs an X server with XTest");
    }
    script();
}

PathDriver::~PathDriver()
{
    XCloseDisplay(display_);
}

PathDriver::Point PathDriver::pathAt(long long nanos) const
{
    // A Lissajous figure over the area, once around in the path's time.
    const double phase = 2 * M_PI * double(nanos) / double(pathMs * nanosPerMs);
    // The sine swings by 0.45 around 0.5, which keeps the path between 5% and 95% of each side. At
    // time 0 both sines are 0, so the path starts at the centre of the area.
    return {left_ + int(std::lround((width_ - 1) * (0.5 + 0.45 * std::sin(3 * phase)))),
            top_ + int(std::lround((height_ - 1) * (0.5 + 0.45 * std::sin(2 * phase))))};
}

PathDriver::Point PathDriver::start() const
{
    return pathAt(0);
}

void PathDriver::script()
{
    for (long long ms = moveEveryMs; ms <= pathMs; ms += moveEveryMs) {
        const Point p = pathAt(ms * nanosPerMs);
        steps_.push_back({ms * nanosPerMs, Step::Kind::Move, p.x, p.y, false});
    }
    const int shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (int i = 0; i < strokes; ++i) {
        // Stroke 0 clicks at 205 ms and presses its key at 455 ms; stroke 19 does so at 9515 and
        // 9765 ms, still within the 10 s path.
        const long long click = (205 + i * strokeEveryMs) * nanosPerMs;
        steps_.push_back({click, Step::Kind::Button, Button1, 0, true});
        steps_.push_back({click + holdMs(i) * nanosPerMs, Step::Kind::Button, Button1, 0, false});
        ++clicks_;

        const long long key = click + 250 * nanosPerMs;
        const long long release = key + holdMs(strokes - 1 - i) * nanosPerMs;
        const int keycode = XKeysymToKeycode(display_, KeySym(XK_a + i));
        // Shift goes down 30 ms before the key and up 20 ms after it, so it encloses the whole
        // hold. It is not counted in keys_.
        if (i % 3 == 0) {
            steps_.push_back({key - 30 * nanosPerMs, Step::Kind::Key, shift, 0, true});
            steps_.push_back({release + 20 * nanosPerMs, Step::Kind::Key, shift, 0, false});
        }
        steps_.push_back({key, Step::Kind::Key, keycode, 0, true});
        steps_.push_back({release, Step::Kind::Key, keycode, 0, false});
        ++keys_;
    }
    // Steps due at the same time keep the order they were added in, so a move goes before a
    // stroke: the first button release, at 217 ms, coincides with the 31st move.
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.atNanos < b.atNanos; });
}

void PathDriver::send(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Move:
        XTestFakeMotionEvent(display_, -1, step.x, step.y, CurrentTime);
        break;
    case Step::Kind::Button:
        XTestFakeButtonEvent(display_, unsigned(step.x), step.down, CurrentTime);
        break;
    case Step::Kind::Key:
        XTestFakeKeyEvent(display_, unsigned(step.x), step.down, CurrentTime);
        break;
    }
    // Without the flush the request could wait in Xlib's buffer past its deadline. Unlike XSync,
    // this does not wait for the server.
    XFlush(display_);
}

void PathDriver::moveTo(Point point)
{
    XTestFakeMotionEvent(display_, -1, point.x, point.y, CurrentTime);
    XSync(display_, False);
}

PathDriver::Point PathDriver::pointer()
{
    Window root = 0;
    Window child = 0;
    Point at;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &at.x, &at.y, &windowX,
                  &windowY, &mask);
    return at;
}

void PathDriver::drive(long long originNanos)
{
    const long long cpuBefore = Figures::threadCpuNanos();
    for (const Step& step : steps_) {
        // Each step is timed from the origin, so one sent late does not push back those after it.
        sleepUntil(originNanos + step.atNanos);
        send(step);
    }
    XSync(display_, False);
    driveCpuSeconds_ = double(Figures::threadCpuNanos() - cpuBefore) / 1e9;
}
