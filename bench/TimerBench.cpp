// How well Timer keeps time at short periods, next to Qt's precise timer.
//
// For each period a repeating Timer runs for N ticks (about two seconds); its drift is how far
// the N ticks' elapsed time is from N periods. A QTimer (Qt::PreciseTimer) then runs for the
// same expected time and its tick count shows how many ticks it lost.

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int runMs = 2000;

struct TimerRun {
    int ticks;
    double elapsedMs;
};

TimerRun runTimer(int period, int ticks)
{
    Timer timer;
    QEventLoop loop;
    QElapsedTimer clock;
    double elapsedMs = 0;
    int count = 0;
    timer.setAction([&] {
        if (++count == ticks) {
            elapsedMs = double(clock.nsecsElapsed()) / 1e6;
            timer.setMode(Timer::Mode::Off);
            loop.quit();
        }
    });
    timer.setPeriod(period);
    clock.start();
    timer.setMode(Timer::Mode::Multiple);
    loop.exec();
    return {count, elapsedMs};
}

// Ticks a precise QTimer delivers in the given wall time.
int runQTimer(int period, int wallMs)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(period);
    QEventLoop loop;
    int count = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++count; });
    // Ends the run on its own clock rather than on a QTimer, whose lateness is what is measured.
    Timer stop;
    stop.setPeriod(wallMs);
    stop.setAction([&] { loop.quit(); });
    timer.start();
    stop.setMode(Timer::Mode::Single);
    loop.exec();
    timer.stop();
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> periods = {1, 2, 5, 10};

    std::printf("Timer (timerfd), %d ms runs\n", runMs);
    std::printf("%6s  %6s  %11s  %10s  %7s\n", "period", "ticks", "expected_ms", "elapsed_ms",
                "drift_%");
    for (const int period : periods) {
        const int ticks = runMs / period;
        const TimerRun run = runTimer(period, ticks);
        const double expectedMs = double(ticks) * period;
        std::printf("%6d  %6d  %11.0f  %10.2f  %7.3f\n", period, run.ticks, expectedMs,
                    run.elapsedMs, (run.elapsedMs - expectedMs) / expectedMs * 100.0);
    }

    std::printf("\nQTimer (Qt::PreciseTimer) over the same wall time\n");
    std::printf("%6s  %7s  %14s  %12s  %6s\n", "period", "wall_ms", "expected_ticks",
                "qtimer_ticks", "lost_%");
    for (const int period : periods) {
        const int expected = runMs / period;
        const int ticks = runQTimer(period, runMs);
        std::printf("%6d  %7d  %14d  %12d  %6.2f\n", period, runMs, expected, ticks,
                    double(expected - ticks) / expected * 100.0);
    }
    return 0;
}
