#pragma once

#include <vector>

struct _XDisplay;

// Drives a scripted path through XTest on a connection of its own: pointer moves every 7 ms
// along a curve, clicks and key strokes (some with Shift) held 12 to 50 ms, each sent at its
// absolute deadline. Every press comes 5 ms past a multiple of 10 ms of the path's time. One
// thread at a time may use it.
class PathDriver {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };

    // Xlib must know of threads before anything opens a display in this process.
    static void allowThreads();

    // The path lies inside the given area of the screen.
    PathDriver(int left, int top, int width, int height);
    ~PathDriver();
    PathDriver(const PathDriver&) = delete;
    PathDriver& operator=(const PathDriver&) = delete;

    Point start() const;
    // Moves the pointer at once and waits until the server has done it.
    void moveTo(Point point);
    Point pointer();

    // Sends the whole path, its time 0 at the given monotonic time; returns once it is sent.
    void drive(long long originNanos);
    int clicks() const { return clicks_; }
    int keys() const { return keys_; }
    // The CPU time of the thread that ran drive(), while it did.
    double driveCpuSeconds() const { return driveCpuSeconds_; }

private:
    struct Step {
        long long atNanos;
        enum class Kind { Move, Button, Key } kind;
        int x;
        int y; // for a move; for a button or key, x is its button or keycode
        bool down;
    };

    Point pathAt(long long nanos) const;
    void script();
    void send(const Step& step);

    _XDisplay* display_ = nullptr;
    int left_;
    int top_;
    int width_;
    int height_;
    std::vector<Step> steps_;
    int clicks_ = 0;
    int keys_ = 0;
    double driveCpuSeconds_ = 0;
};
