#include "platform/Timer.h"

#include "platform/Exceptions.h"
#include "support/RecordingDesktop.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Processes events until a fresh single-shot timer of the given period has fired: anything a
// stopped timer would still do has had that long to show.
void runEventsFor(int periodMs)
{
    Timer marker;
    bool fired = false;
    marker.setAction([&] { fired = true; });
    marker.setPeriod(periodMs);
    marker.setMode(Timer::Mode::Single);
    ASSERT_TRUE(waitUntil([&] { return fired; }));
}

// The main thread is busy (a slow handler, say) while the timer's deadlines pass.
void stayBusyFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(ms)) {
    }
}

// Starts the timer with START and returns how long after it the timer's action ran for the
// TICKS-th time, in nanoseconds; -1 when it did not within the bound. A timer that keeps time is
// never early, however late a loaded machine makes it.
qint64 nanosUntilTick(Timer& timer, int ticks, const std::function<void(Timer&)>& start)
{
    QElapsedTimer clock;
    int count = 0;
    qint64 elapsed = -1;
    timer.setAction([&] {
        if (++count == ticks) {
            elapsed = clock.nsecsElapsed();
            timer.setMode(Timer::Mode::Off);
        }
    });
    clock.start();
    start(timer);
    if (!waitUntil([&] { return elapsed >= 0; })) {
        ADD_FAILURE() << count << " of " << ticks << " ticks within the bound";
    }
    return elapsed;
}

constexpr qint64 nanosPerMs = 1'000'000;

TEST(TimerTest, NewTimerIsOffWithASecondPeriod)
{
    // Off: a period set on it starts nothing.
    Timer idle;
    int count = 0;
    idle.setAction([&] { ++count; });
    idle.setPeriod(1);
    runEventsFor(50);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(idle.mode(), Timer::Mode::Off);

    // A second: set going, it fires no sooner.
    Timer timer;
    EXPECT_GE(nanosUntilTick(timer, 1, [](Timer& t) { t.setMode(Timer::Mode::Single); }),
              1000 * nanosPerMs);
}

struct PeriodCase {
    const char* name;
    int period;
    int ticks;
    std::function<void(Timer&)> start;
};

TEST(TimerTest, TicksComeNoSoonerThanThePeriodSet)
{
    // Each fails too when its period is not taken: the single one fires within a new timer's
    // second, the others last well beyond the bound.
    const std::vector<PeriodCase> cases = {
        {"single", 1200, 1,
         [](Timer& t) {
             t.setPeriod(1200);
             t.setMode(Timer::Mode::Single);
         }},
        {"multiple", 20, 10,
         [](Timer& t) {
             t.setPeriod(20);
             t.setMode(Timer::Mode::Multiple);
         }},
        // Restarted with the new period, not the minute set first.
        {"period changed while it runs", 25, 4,
         [](Timer& t) {
             t.setPeriod(60000);
             t.setMode(Timer::Mode::Multiple);
             t.setPeriod(25);
         }},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        EXPECT_GE(nanosUntilTick(timer, c.ticks, c.start), c.ticks * c.period * nanosPerMs);
    }
}

TEST(TimerTest, SingleFiresOnceAndIsOffWhenItsActionRuns)
{
    Timer timer;
    int count = 0;
    std::vector<Timer::Mode> modesSeen;
    timer.setAction([&] {
        ++count;
        modesSeen.push_back(timer.mode());
    });
    timer.setPeriod(5);
    timer.setMode(Timer::Mode::Single);
    ASSERT_TRUE(waitUntil([&] { return count == 1; }));
    runEventsFor(50);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(modesSeen, std::vector<Timer::Mode>{Timer::Mode::Off});
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}

TEST(TimerTest, SingleWithoutAPositivePeriodFiresAtTheNextTurn)
{
    for (const int period : {0, -1, -1000}) {
        Timer timer;
        int count = 0;
        timer.setAction([&] { ++count; });
        timer.setPeriod(period);
        timer.setMode(Timer::Mode::Single);
        // Long before any countdown of a default or absolute period would end.
        runEventsFor(50);
        EXPECT_EQ(count, 1) << "period " << period;
        EXPECT_EQ(timer.mode(), Timer::Mode::Off) << "period " << period;
    }
}

TEST(TimerTest, SingleRestartedFromItsActionFiresAgain)
{
    Timer timer;
    int count = 0;
    timer.setAction([&] {
        if (++count < 3) {
            timer.setMode(Timer::Mode::Single);
        }
    });
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Single);
    ASSERT_TRUE(waitUntil([&] { return count == 3; }));
    runEventsFor(50);
    EXPECT_EQ(count, 3);
}

TEST(TimerTest, MultipleFiresRepeatedlyAtOneMillisecond)
{
    Timer timer;
    int count = 0;
    timer.setAction([&] { ++count; });
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Multiple);
    EXPECT_TRUE(waitUntil([&] { return count >= 20; }));
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
}

TEST(TimerTest, SettingOffInTheActionStopsIt)
{
    Timer timer;
    int count = 0;
    timer.setAction([&] {
        if (++count == 3) {
            timer.setMode(Timer::Mode::Off);
        }
    });
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Multiple);
    // The third tick comes inside a catch-up burst, whose rest must not run either.
    stayBusyFor(30);
    ASSERT_TRUE(waitUntil([&] { return count >= 3; }));
    runEventsFor(50);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}

TEST(TimerTest, SettingThePeriodOfAStoppedTimerDoesNotStartIt)
{
    Timer timer;
    int count = 0;
    timer.setAction([&] { ++count; });
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Multiple);
    ASSERT_TRUE(waitUntil([&] { return count >= 1; }));
    timer.setMode(Timer::Mode::Off);
    const int stoppedAt = count;
    timer.setPeriod(1);
    runEventsFor(50);
    EXPECT_EQ(count, stoppedAt);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}

TEST(TimerTest, RestartFromTheActionCutsTheCatchUpBurst)
{
    Timer timer;
    int count = 0;
    timer.setAction([&] {
        ++count;
        timer.setPeriod(60000);
    });
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Multiple);
    // About thirty ticks fall due meanwhile and come as one burst.
    stayBusyFor(30);
    ASSERT_TRUE(waitUntil([&] { return count >= 1; }));
    runEventsFor(50);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
    EXPECT_EQ(timer.period(), 60000);
}

TEST(TimerTest, CatchUpIsLimitedToAHundredMilliseconds)
{
    Timer timer;
    int count = 0;
    int countWhenBurstEnded = -1;
    timer.setAction([&] {
        if (++count == 1) {
            // Runs once the burst has handed control back to the event loop.
            QMetaObject::invokeMethod(
                &timer,
                [&] {
                    countWhenBurstEnded = count;
                    timer.setMode(Timer::Mode::Off);
                },
                Qt::QueuedConnection);
        }
    });
    timer.setPeriod(10);
    timer.setMode(Timer::Mode::Multiple);
    // Thirty 10 ms ticks are missed; only ten of them may be made up.
    stayBusyFor(300);
    ASSERT_TRUE(waitUntil([&] { return countWhenBurstEnded >= 0; }));
    EXPECT_GE(countWhenBurstEnded, 10);
    // Without the limit all thirty would come; a tick or two after the burst is fair.
    EXPECT_LT(countWhenBurstEnded, 20);
}

TEST(TimerTest, ExceptionInARepeatingActionIsReportedAndTheTimerGoesOn)
{
    Timer timer;
    int count = 0;
    timer.setAction([&] {
        if (++count == 2) {
            throw IOException(ENOENT, QStringLiteral("/nowhere/record.mimxd"));
        }
    });
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::Multiple);
    ASSERT_TRUE(waitUntil([&] { return count >= 10; }));
    timer.setMode(Timer::Mode::Off);
    const QStringList messages = testDesktop().messages();
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(u'|'));
    EXPECT_TRUE(
        messages.first().startsWith(QStringLiteral("Unhandled exception\nType: IOException\n")))
        << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("/nowhere/record.mimxd")))
        << qPrintable(messages.first());
}

} // namespace
