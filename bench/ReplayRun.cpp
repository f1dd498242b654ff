/*
 * Measures recording and replay by driving the real main window from its own event loop. The
 * constructor wraps the window's timer actions so that each tick's cost is collected; record()
 * then has a second thread send the scripted path while the window samples it, and replayAll()
 * plays that record back at each acceleration. The witness's events give the stroke counts and
 * spans. record() has to come before replayAll(), which needs its record and its span, and
 * report() only prints what the others left in the members.
 */
#include "ReplayRun.h"

#include "Figures.h"
#include "PollerProcess.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "recorder/Record.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

// The witness covers the screen below the strip, and the path runs inside it.
constexpr int witnessTop = 100;
constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;
constexpr int pathMargin = 40;
// The path starts this long after the first sample, on the samples' own grid of 10 ms: its
// presses then fall midway between two samples, and rounding to a sample changes no span.
constexpr long long pathLeadNanos = 50'000'000;
constexpr int stillnessMs = 300;
// The reference poller samples half a period after the program's ticks, so that the two never
// ask the server at once.
constexpr long long pollerOffsetNanos = 5'000'000;

// One replay pass. The target is text printed beside the result; nothing here compares the two.
struct Acceleration {
    int value;
    const char* figure;
    const char* target;
};

constexpr Acceleration accelerations[] = {
    {1, "replay span / recorded span, acceleration 1", "1.000 ± 0.002"},
    {2, "replay span / recorded span, acceleration 2", "0.500 ± 0.002"},
    {5, "replay span / recorded span, acceleration 5", "0.200 (nominal)"},
    {6, "replay span / recorded span, acceleration 6", "0.100 ± 0.002"},
    {10, "replay span / recorded span, acceleration 10", "0.100 ± 0.002"},
};

// Waiting for events keeps the loop from spinning and adding CPU to the figures. The condition is
// checked again only after an event has been handled, so whatever makes it true must also wake the
// loop.
void runUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void runFor(int milliseconds)
{
    bool over = false;
    Timer timer;
    timer.setPeriod(milliseconds);
    timer.setAction([&over] { over = true; });
    timer.setMode(Timer::Mode::Single);
    runUntil([&over] { return over; });
}

// Runs the action and adds its cost in milliseconds to costs.
void timed(std::vector<double>& costs, const std::function<void()>& action)
{
    const long long before = Figures::monotonicNanos();
    action();
    costs.push_back(double(Figures::monotonicNanos() - before) / 1e6);
}

// 30 ms of CPU over 3 s gives 1. Several busy threads can take it above 100.
double cpuPercent(long long cpuNanos, long long wallNanos)
{
    return 100.0 * double(cpuNanos) / double(wallNanos);
}

// The time, the process's CPU and the ticks so far, taken right after a tick.
struct TickMark {
    long long nanos;
    long long cpuNanos;
    size_t ticks;
};

// Taken after a tick, the mark leaves that tick out of both the CPU and the count that
// microsPerTick() works out from it.
TickMark markTick(const std::vector<double>& tickCosts)
{
    return {Figures::monotonicNanos(), Figures::processCpuNanos(), tickCosts.size()};
}

// The process's CPU per tick since the mark, in microseconds, less what is not the program's.
double microsPerTick(const TickMark& mark, const std::vector<double>& tickCosts,
                     long long otherCpuNanos)
{
    const size_t ticks = tickCosts.size() - mark.ticks;
    const long long cpu = Figures::processCpuNanos() - mark.cpuNanos - otherCpuNanos;
    // With 1,000 ticks and 50,000,000 ns of CPU left, this gives 50 µs. The CPU is that of the
    // whole process, so work between the ticks is included.
    return ticks > 0 ? double(cpu) / 1e3 / double(ticks) : 0;
}

double microsPerTick(const PollerProcess::Cost& cost)
{
    return cost.samples > 0 ? double(cost.cpuNanos) / 1e3 / double(cost.samples) : 0;
}

// The acceleration is left out here because replayAll() sets it before each pass.
void setUpPlayer(PreferencesWindow* settings)
{
    settings->WaitRecordTextField()->setText(QStringLiteral("0"));
    settings->BeepRecordCheckBox()->setChecked(false);
    settings->RemoveTextField()->setText(QStringLiteral("0"));
    settings->WaitPlayTextField()->setText(QStringLiteral("0"));
    settings->TimesTextField()->setText(QStringLiteral("1"));
    settings->BeepPlayCheckBox()->setChecked(false);
}

} // namespace

// With the constants above, the path's area is 1200 by 620 at (40, 140), and the witness gets the
// geometry 1280x700+0+100.
ReplayRun::ReplayRun()
    : driver_(pathMargin, witnessTop + pathMargin, screenWidth - 2 * pathMargin,
              screenHeight - witnessTop - 2 * pathMargin),
      witness_(QStringLiteral("%1x%2+0+%3")
                   .arg(screenWidth)
                   .arg(screenHeight - witnessTop)
                   .arg(witnessTop))
{
    settings_ = PreferencesWindow::instance();
    setUpPlayer(settings_);
    window_ = MainWindow::instance();
    window_->move(0, 0);
    window_->show();
    window_->RecordTimer()->setAction([this] {
        // An empty list marks the first tick, whose time is read before its action runs. The list
        // is not cleared, so one object serves for one recording.
        if (sampleCosts_.empty()) {
            firstSampleNanos_ = Figures::monotonicNanos();
        }
        timed(sampleCosts_, [this] { window_->RecordTimer_Action(); });
    });
    window_->PlayTimer()->setAction([this] {
        timed(replayCosts_, [this] { window_->PlayTimer_Action(); });
        // Checked after each tick's action: the pass has ended only when both timers are off. A
        // play timer that is off while the wait timer still runs does not count as the end.
        runEnded_ = window_->PlayTimer()->mode() == Timer::Mode::Off &&
                    window_->WaitPlayTimer()->mode() == Timer::Mode::Off;
    });
}

ReplayRun::Strokes ReplayRun::strokesOf(const std::vector<WitnessProcess::Event>& events)
{
    Strokes strokes;
    long long first = -1;
    long long last = -1;
    for (const WitnessProcess::Event& event : events) {
        if (!event.isStroke()) {
            continue;
        }
        // -1 stands for no stroke seen yet. The span runs from the first stroke to the last, so
        // none or a single one gives 0.
        first = first < 0 ? event.nanos : first;
        last = event.nanos;
        // The conditional picks which counter to increment; a stroke that is not a ButtonPress
        // counts as a key.
        ++(event.type == QLatin1String("ButtonPress") ? strokes.clicks : strokes.keys);
    }
    strokes.spanSeconds = first < 0 ? 0 : double(last - first) / 1e9;
    return strokes;
}

ReplayRun::Strokes ReplayRun::strokesInRecord() const
{
    Strokes strokes;
    const Record& record = window_->record();
    Sample before;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const Sample sample = record.at(i);
        // Counts changes, not samples: a button down in three samples running is one click.
        strokes.clicks += sample.buttonDown && !before.buttonDown;
        // Keys of -1, 5, 5, -1, 5 count as two strokes, and going straight from 5 to 6 counts the
        // 6 as a new one.
        strokes.keys += sample.key >= 0 && sample.key != before.key;
        before = sample;
    }
    return strokes;
}

// Calls the canvas's handler directly. record() uses the same call to start the recording and to
// stop it.
void ReplayRun::clickRecord()
{
    window_->RecordCanvas_MouseUp(window_->RecordCanvas(), 0, 0);
}

void ReplayRun::measureIdle()
{
    // The window has shown by then.
    runFor(500);
    const long long cpu = Figures::processCpuNanos();
    const long long wall = Figures::monotonicNanos();
    runFor(3000);
    idleCpu_ = cpuPercent(Figures::processCpuNanos() - cpu, Figures::monotonicNanos() - wall);
}

void ReplayRun::drivePath(long long originNanos)
{
    std::atomic<bool> driven = false;
    std::thread driving([this, originNanos, &driven] {
        driver_.drive(originNanos);
        driven = true;
        // The empty call wakes the main loop, which might otherwise sleep on after the path has
        // ended. It is queued after the flag is set, so the loop finds the flag true.
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    runUntil([&driven] { return driven.load(); });
    // Once the thread has been joined, the main thread can use driver_ again and read its CPU
    // time.
    driving.join();
    runFor(stillnessMs);
}

void ReplayRun::record()
{
    driver_.moveTo(driver_.start());
    const qsizetype mark = witness_.sync();
    // Started before the CPU and wall readings below, so that launching the child is not charged
    // to the recording.
    PollerProcess poller;
    const long long cpu = Figures::processCpuNanos();
    const long long wall = Figures::monotonicNanos();
    clickRecord();
    runUntil([this] { return !sampleCosts_.empty(); });
    const TickMark firstTick = markTick(sampleCosts_);
    poller.start(firstTick.nanos + pollerOffsetNanos);
    // Times count from the start of the first sample. The first press, at 205 ms of the path, is
    // thus due 255 ms after it, midway between the samples due at 250 and 260 ms.
    drivePath(firstSampleNanos_ + pathLeadNanos);
    // The driving thread's CPU is the benchmark's, not the program's.
    const long long driverCpu = std::llround(driver_.driveCpuSeconds() * 1e9);
    // Read before the click that stops the recording, so the work of stopping is not spread over
    // the ticks. The percentage below does include starting and stopping.
    recordingTickCpu_ = microsPerTick(firstTick, sampleCosts_, driverCpu);
    clickRecord();
    recordingCpu_ =
        cpuPercent(Figures::processCpuNanos() - cpu - driverCpu, Figures::monotonicNanos() - wall);
    pollerRecordingTickCpu_ = microsPerTick(poller.stop());
    witness_.sync();
    recorded_ = strokesOf(witness_.eventsSince(mark));
    inRecord_ = strokesInRecord();
    // Missing strokes only give a warning; the run goes on, and the replay ratios still use the
    // span that was seen.
    if (recorded_.clicks != driver_.clicks() || recorded_.keys != driver_.keys()) {
        std::fprintf(stderr,
                     "The witness saw %d clicks and %d keys of the path, not all of them.\n",
                     recorded_.clicks, recorded_.keys);
    }
}

// Needs a record with at least one sample, as its first and last positions are read in every pass.
void ReplayRun::replayAll()
{
    for (const Acceleration& acceleration : accelerations) {
        settings_->AccelerationSlider()->setValue(acceleration.value);
        // From where the record starts, so the first replayed sample moves nothing.
        const Sample first = window_->record().at(0);
        driver_.moveTo({first.x, first.y});
        const qsizetype mark = witness_.sync();
        // The pass at acceleration 1 is measured, with the reference poller beside it.
        std::optional<PollerProcess> poller;
        if (acceleration.value == 1) {
            poller.emplace();
        }
        // Cleared before playing, because it is still true from the pass before and would end the
        // waits below at once.
        runEnded_ = false;
        const size_t ticksBefore = replayCosts_.size();
        window_->playRecord();
        // Waits for the first tick of this pass, since the list still holds those of earlier
        // passes. The end of the pass is accepted too, so that the wait cannot outlast it.
        runUntil([this, ticksBefore] { return runEnded_ || replayCosts_.size() > ticksBefore; });
        const TickMark firstTick = markTick(replayCosts_);
        if (poller) {
            poller->start(firstTick.nanos + pollerOffsetNanos);
        }
        runUntil([this] { return runEnded_; });
        if (poller) {
            // Taken before the poller is stopped and the witness synced, so their work stays out
            // of it. No driving thread runs during a replay, so there is no other CPU to subtract.
            replayTickCpu_ = microsPerTick(firstTick, replayCosts_, 0);
            pollerReplayTickCpu_ = microsPerTick(poller->stop());
        }
        witness_.sync();
        const Strokes replayed = strokesOf(witness_.eventsSince(mark));
        // A replay spanning 4.78 s against 9.56 s recorded prints 0.5000.
        Figures::print(acceleration.figure, "ratio", acceleration.target,
                       replayed.spanSeconds / recorded_.spanSeconds);
        // Minima for the counts and a maximum for the error keep the worst pass. The counts start
        // at 1 << 30, so the first pass always replaces them.
        fewestClicks_ = std::min(fewestClicks_, replayed.clicks);
        fewestKeys_ = std::min(fewestKeys_, replayed.keys);
        const Sample last = window_->record().at(window_->record().lastIndex());
        const PathDriver::Point at = driver_.pointer();
        // Straight-line distance between the pointer and the record's last sample: 3 px off across
        // and 4 px down gives 5.
        pointerError_ = std::max(pointerError_, std::hypot(at.x - last.x, at.y - last.y));
    }
}

void ReplayRun::report() const
{
    Figures::print("final pointer error, largest over the accelerations", "px", "0", pointerError_);
    Figures::print("clicks sent", "clicks", "-", driver_.clicks());
    Figures::print("clicks in the record", "clicks", "all sent", inRecord_.clicks);
    Figures::print("clicks seen at replay, fewest over the accelerations", "clicks", "all sent",
                   fewestClicks_);
    Figures::print("keys sent", "keys", "-", driver_.keys());
    Figures::print("keys in the record", "keys", "all sent", inRecord_.keys);
    Figures::print("keys seen at replay, fewest over the accelerations", "keys", "all sent",
                   fewestKeys_);
    // The sampling costs come from the one recording, while the replay costs below pool the ticks
    // of all accelerations.
    Figures::print("sampling tick, median", "ms", "< 0.2", Figures::median(sampleCosts_));
    Figures::print("sampling tick, max", "ms", "-", Figures::largest(sampleCosts_));
    Figures::print("replay tick, median", "ms", "-", Figures::median(replayCosts_));
    Figures::print("replay tick, max", "ms", "-", Figures::largest(replayCosts_));
    Figures::print("CPU per tick, reference poller beside the recording", "µs", "-",
                   pollerRecordingTickCpu_);
    Figures::print("CPU per recording tick", "µs", "-", recordingTickCpu_);
    Figures::print("CPU per recording tick / reference poller", "ratio", "≤ 1.25",
                   recordingTickCpu_ / pollerRecordingTickCpu_);
    Figures::print("CPU per tick, reference poller beside the replay", "µs", "-",
                   pollerReplayTickCpu_);
    Figures::print("CPU per replay tick, acceleration 1", "µs", "-", replayTickCpu_);
    Figures::print("CPU per replay tick / reference poller", "ratio", "-",
                   replayTickCpu_ / pollerReplayTickCpu_);
    Figures::print("CPU while recording", "% of a core", "-", recordingCpu_);
    Figures::print("CPU while idle", "% of a core", "-", idleCpu_);
}
