/*
 * Checks the replay of recorded mouse and key samples: what reaches the synthesiser, the waits and
 * beeps around a pass, and how a run ends by itself, by Escape, by Stop or by closing the window.
 * Only the last test leaves the timers to the event loop; the others step a run by calling
 * endPlayWait() and PlayTimer_Action() themselves. For the table of runs, play() sets up a window,
 * steps the run until both timers are off and returns one list of strings to compare. The fake
 * synthesiser keeps its log between calls, so a test that wants only later calls must empty it
 * first.
 */
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "support/FakePresskeyFactory.h"
#include "support/RecorderFixture.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

Sample moveTo(qint32 x, qint32 y)
{
    // The key stays at its default, which strikes nothing in the runs below. Key 0 is not that
    // default's equal: it is sent as "Press 0".
    return {.x = x, .y = y};
}

Sample pressAt(qint32 x, qint32 y)
{
    return {.x = x, .y = y, .buttonDown = true};
}

Sample keyAt(qint32 x, qint32 key)
{
    // y is left at its default, so the move that goes with the key reads "MouseMove <x> 0".
    return {.x = x, .key = key};
}

QStringList repeated(int times, const QStringList& lines)
{
    // Appends the whole block once per turn, so two lines repeated 3 times give six entries, and 0
    // times gives an empty list.
    QStringList all;
    for (int i = 0; i < times; ++i) {
        all << lines;
    }
    return all;
}

// A run of the player from a click on Play, with the timers' actions driven one step at a time:
// step 0 is the first wait, and every later wait or tick is the next step.
struct PlayCase {
    // Shown by SCOPED_TRACE, so a failed row of the table can be told from the others.
    const char* name = "";
    std::vector<Sample> samples;
    // The full log in order, ending with the display's text; a call too many fails the run just as
    // a missing one does.
    QStringList expected = {};
    // Text as typed into the settings, not a number, so that "0", "-1" and "2.5" can test the
    // conversion too.
    const char* times = "1";
    // Steps at which Escape is held, counted over the whole run and not per pass. With one sample
    // and two passes, 0 and 3 are the waits, 1 and 4 replay the sample, 2 and 5 end the passes.
    std::set<int> escapeAt = {};
    // Steps at which no synthesiser can be had, counted in the same way as escapeAt.
    std::set<int> noSynthesiserAt = {};
    // A click on Play instead of the timer at this step.
    int stopAt = -1;
    // How often Escape is asked, where it matters.
    std::optional<int> escapeTests = {};
};

class PlaybackTest : public RecorderFixture {
protected:
    // The base class has to go first, as it provides the settings used here. The field takes
    // seconds while the timer's period is in milliseconds: "2" shows up in the logs as "wait
    // 2000".
    void SetUp() override
    {
        RecorderFixture::SetUp();
        settings->WaitPlayTextField()->setText(QStringLiteral("2"));
    }

    // Plays the run to its end and returns what happened: "wait <ms>" when a wait ends, the
    // desktop's beeps, the synthesiser's calls, "stop" for the click, then the display.
    QStringList play(const PlayCase& run)
    {
        // Runs of one table must not affect each other, for instance through a key or press still
        // held when the run before was stopped.
        freshWindow();
        window->replaceRecord(recordOf(run.samples));
        settings->TimesTextField()->setText(QString::fromLatin1(run.times));
        // Only starts the wait. The first beep and the first sample come from the steps of the
        // loop.
        clickPlay();
        QStringList log;
        // The bound keeps a run that never ends from hanging the test; its log then differs from
        // the expected one. A normal run leaves through the break, once both timers are off.
        for (int step = 0; step < 1000; ++step) {
            // Escape and the synthesiser's availability are set before the step acts, so they hold
            // for exactly this step and are set anew for the next.
            input->holdEscape(run.escapeAt.count(step) > 0);
            synthesiser.available = run.noSynthesiserAt.count(step) == 0;
            const int madeBefore = synthesiser.made;
            // Tested before the timers, so that the click replaces the wait or tick due at this
            // step. The loop then goes round once more and finds both timers off.
            if (step == run.stopAt) {
                log << QStringLiteral("stop");
                clickPlay();
            } else if (window->WaitPlayTimer()->mode() == Timer::Mode::Single) {
                log << QStringLiteral("wait %1").arg(window->WaitPlayTimer()->period());
                endPlayWait();
            } else if (window->PlayTimer()->mode() == Timer::Mode::Multiple) {
                window->PlayTimer_Action();
            } else {
                break;
            }
            // Desktop calls are logged ahead of the synthesiser's calls of the same step, so the
            // log does not tell the order between those two within one step.
            log << takeDesktopCalls();
            // The exchange empties the fake's log, so a step adds only its own calls and nothing
            // is left over when play() returns.
            log << std::exchange(synthesiser.log, {});
            // A synthesiser lives within one step at most: one that is made for a tick must be
            // gone when the tick returns, and a tick must not make a second one.
            EXPECT_EQ(synthesiser.alive, 0) << "a synthesiser outlived step " << step;
            EXPECT_LE(synthesiser.made - madeBefore, 1) << "at step " << step;
        }
        EXPECT_EQ(synthesiser.staleCalls, 0);
        log << display();
        return log;
    }

    // Its count of synthesisers made is never set back here, which is why play() compares it with
    // the count before the step.
    FakePresskeyFactory synthesiser;
};

// Table of whole runs. A pass takes one tick per sample and one more tick that finds the samples
// used up, sends the release and either starts the next wait or ends the run.
TEST_F(PlaybackTest, RunsReplayEverySampleInPasses)
{
    // The wait and the beep belong to the same step: the beep sounds when the wait ends, before
    // the first sample is replayed.
    const QStringList start = {"wait 2000", "beep"};
    // A pass that runs out sends "MouseClick up" even if no button is down, so it appears after
    // plain moves as well.
    const QStringList end = {"MouseClick up", "idle"};
    // Escape is asked at a tick that has a sample to replay, and at the end of a pass only if
    // passes are left. Times 3 with one sample therefore asks 3 + 2 = 5 times, three samples
    // played once ask 3 times, and an empty record asks 0 times with Times 1 but once with Times
    // 2. A stop differs from a pass's end: it sends a release only while a replayed press is open,
    // as with stopAt 3 after the press of step 2.
    const PlayCase runs[] = {
        {.name = "a press in the second of three samples",
         .samples = {moveTo(1, 1), pressAt(2, 2), moveTo(3, 3)},
         .expected =
             start +
             QStringList{"MouseMove 1 1", "MouseMoveClick 2 2 down", "MouseMoveClick 3 3 up"} + end,
         .escapeTests = 3},
        {.name = "Control held with the button presses the right one",
         .samples = {moveTo(1, 1),
                     {.x = 2, .y = 2, .buttonDown = true, .control = true},
                     moveTo(3, 3)},
         .expected =
             start +
             QStringList{"MouseMove 1 1", "MouseMoveClick 2 2 right", "MouseMoveClick 3 3 up"} +
             end},
        {.name = "a press held over five samples",
         .samples = {pressAt(1, 1), pressAt(2, 2), pressAt(3, 3), pressAt(4, 4), pressAt(5, 5),
                     moveTo(6, 6), moveTo(7, 7)},
         .expected =
             start +
             QStringList{"MouseMoveClick 1 1 down", "MouseMoveClick 2 2 down",
                         "MouseMoveClick 3 3 down", "MouseMoveClick 4 4 down",
                         "MouseMoveClick 5 5 down", "MouseMoveClick 6 6 up", "MouseMove 7 7"} +
             end},
        {.name = "a record that ends with the button down",
         .samples = {moveTo(1, 1), pressAt(2, 2)},
         .expected = start + QStringList{"MouseMove 1 1", "MouseMoveClick 2 2 down"} + end},
        {.name = "a key held over ten samples strikes once",
         .samples = std::vector<Sample>(10, keyAt(0, 12)),
         .expected = start + QStringList{"MouseMove 0 0", "Press 12"} +
                     repeated(9, {"MouseMove 0 0"}) + end},
        {.name = "a key let go and held again strikes again",
         .samples = {keyAt(1, 12), keyAt(2, -1), keyAt(3, 12)},
         .expected = start +
                     QStringList{"MouseMove 1 0", "Press 12", "MouseMove 2 0", "MouseMove 3 0",
                                 "Press 12"} +
                     end},
        {.name = "one key straight after another",
         .samples = {keyAt(1, 12), keyAt(2, 13)},
         .expected =
             start + QStringList{"MouseMove 1 0", "Press 12", "MouseMove 2 0", "Press 13"} + end},
        {.name = "a modifier that changes under a held key sends nothing",
         .samples = {keyAt(1, 12), {.x = 2, .shift = true, .key = 12}},
         .expected = start + QStringList{"MouseMove 1 0", "Press 12", "MouseMove 2 0"} + end},
        {.name = "the modifiers go with a key only",
         .samples = {{.shift = true, .key = 0},
                     {.x = 1, .control = true, .command = true, .key = 5},
                     {.x = 2, .option = true, .key = 6},
                     {.x = 3, .shift = true, .control = true, .option = true, .command = true}},
         .expected = start +
                     QStringList{"MouseMove 0 0", "Press 0 shift", "MouseMove 1 0",
                                 "Press 5 control command", "MouseMove 2 0", "Press 6 option",
                                 "MouseMove 3 0"} +
                     end},
        {.name = "a recorded Escape is a key like any other",
         .samples = {keyAt(1, 53)},
         .expected = start + QStringList{"MouseMove 1 0", "Press 53"} + end},
        {.name = "loaded values go through unchanged",
         .samples = {{.x = -5000, .y = 99999, .key = 200}, {.x = 2147483647, .y = -2147483647 - 1}},
         .expected =
             start +
             QStringList{"MouseMove -5000 99999", "Press 200", "MouseMove 2147483647 -2147483648"} +
             end},
        {.name = "Times 3: three waits, beeps and releases; the first key of each pass strikes",
         .samples = {keyAt(1, 12)},
         .expected = repeated(3, start + QStringList{"MouseMove 1 0", "Press 12", "MouseClick up"})
                     << "idle",
         .times = "3",
         .escapeTests = 5},
        {.name = "Times 0 plays once",
         .samples = {moveTo(1, 1)},
         .expected = start + QStringList{"MouseMove 1 1"} + end,
         .times = "0"},
        {.name = "Times -1 plays once",
         .samples = {moveTo(1, 1)},
         .expected = start + QStringList{"MouseMove 1 1"} + end,
         .times = "-1"},
        {.name = "Times 2.5 rounds to three passes",
         .samples = {moveTo(1, 1)},
         .expected = repeated(3, start + QStringList{"MouseMove 1 1", "MouseClick up"}) << "idle",
         .times = "2.5"},
        {.name = "an empty record with Times 2",
         .samples = {},
         .expected = repeated(2, start + QStringList{"MouseClick up"}) << "idle",
         .times = "2",
         .escapeTests = 1},
        {.name = "Escape at a tick ends the run, passes left or not",
         .samples = {moveTo(1, 1), pressAt(2, 2), moveTo(3, 3)},
         .expected = start + QStringList{"MouseMove 1 1", "MouseMoveClick 2 2 down"} + end,
         .times = "3",
         .escapeAt = {3}},
        {.name = "Escape at the end of a pass that ran out, with passes left",
         .samples = {moveTo(1, 1)},
         .expected = start + QStringList{"MouseMove 1 1"} + end,
         .times = "3",
         .escapeAt = {2}},
        {.name = "Escape only during the waits changes nothing",
         .samples = {moveTo(1, 1)},
         .expected = repeated(2, start + QStringList{"MouseMove 1 1", "MouseClick up"}) << "idle",
         .times = "2",
         .escapeAt = {0, 3},
         .escapeTests = 3},
        {.name = "Escape held from the wait into the first tick ends the pass at once",
         .samples = {moveTo(1, 1)},
         .expected = start + end,
         .times = "2",
         .escapeAt = {0, 1}},
        {.name = "an empty record with no passes left never asks for Escape",
         .samples = {},
         .expected = start + end,
         .escapeAt = {0, 1},
         .escapeTests = 0},
        {.name = "an empty record asks for Escape at the end with passes left",
         .samples = {},
         .expected = start + end,
         .times = "2",
         .escapeAt = {1},
         .escapeTests = 1},
        {.name = "Stop during the wait",
         .samples = {moveTo(1, 1)},
         .expected = {"stop", "idle"},
         .stopAt = 0},
        {.name = "Stop during a pass sends no release when no press is open",
         .samples = {moveTo(1, 1), pressAt(2, 2), moveTo(3, 3), moveTo(4, 4)},
         .expected = start + QStringList{"MouseMove 1 1", "MouseMoveClick 2 2 down",
                                         "MouseMoveClick 3 3 up", "stop", "idle"},
         .stopAt = 4},
        {.name = "Stop in the middle of a replayed press releases it",
         .samples = {moveTo(1, 1), pressAt(2, 2), pressAt(3, 3)},
         .expected = start + QStringList{"MouseMove 1 1", "MouseMoveClick 2 2 down", "stop",
                                         "MouseClick up", "idle"},
         .stopAt = 3},
        {.name = "no synthesiser: nothing is sent and the passes go on",
         .samples = {pressAt(1, 1), keyAt(2, 12)},
         .expected = repeated(2, start) << "idle",
         .times = "2",
         .noSynthesiserAt = {0, 1, 2, 3, 4, 5, 6, 7}},
        {.name = "a tick without a synthesiser leaves the press and the key as they were",
         .samples = {{.x = 1, .buttonDown = true, .key = 12}, keyAt(2, 12), keyAt(3, 12)},
         .expected = start + QStringList{"MouseMove 2 0", "Press 12", "MouseMove 3 0"} + end,
         .noSynthesiserAt = {1}},
        {.name = "no synthesiser at the end of the pass: no release",
         .samples = {moveTo(1, 1)},
         .expected = start + QStringList{"MouseMove 1 1", "idle"},
         .noSynthesiserAt = {2}},
    };
    for (const PlayCase& run : runs) {
        SCOPED_TRACE(run.name);
        // The counter runs on from one case to the next, so only the difference belongs to this
        // run.
        const int keyTestsBefore = input->keyTests;
        EXPECT_EQ(play(run), run.expected);
        // Tests whether a count was given, not whether it is nonzero: an expected 0 is checked
        // too.
        if (run.escapeTests) {
            EXPECT_EQ(input->keyTests - keyTestsBefore, *run.escapeTests);
        }
        // A finished run may leave neither timer going, whichever way it ended.
        EXPECT_EQ(window->PlayTimer()->mode(), Timer::Mode::Off);
        EXPECT_EQ(window->WaitPlayTimer()->mode(), Timer::Mode::Off);
    }
}

// A stop has to forget the press it releases. Steps 1 and 2 replay the two presses, and the click
// at step 3 releases the button in place of the pass's last tick. Since play() has emptied the log
// by then, whatever it holds at the end was sent by the clicks that follow.
TEST_F(PlaybackTest, StopAfterAReleasedPressSendsNoSecondRelease)
{
    play({.samples = {pressAt(1, 1), pressAt(2, 2)}, .stopAt = 3});
    clickRecord();
    clickPlay(); // the dimmed Play button: the stop branch again
    EXPECT_EQ(display(), "idle");
    EXPECT_TRUE(synthesiser.log.isEmpty()) << synthesiser.log.join(", ").toStdString();
}

// Closing follows the rule of Stop: one release if a replayed press is open, otherwise nothing. A
// press replayed as a right click counts as open as well and ends with the same "MouseClick up".
TEST_F(PlaybackTest, ClosingTheWindowEndsPlaybackAndLetsGoOfItsPress)
{
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        // Replay ticks after the wait; none: closed during the wait.
        std::optional<int> ticks;
        // The synthesiser's calls made from the close on, without those of the ticks before it.
        QStringList expected;
    };
    const Case cases[] = {
        {"in the middle of a replayed press",
         {moveTo(1, 1), pressAt(2, 2), pressAt(3, 3)},
         2,
         {"MouseClick up"}},
        {"in the middle of a right-button press",
         {{.x = 2, .y = 2, .buttonDown = true, .control = true}},
         1,
         {"MouseClick up"}},
        {"after the press was released", {pressAt(1, 1), moveTo(2, 2), moveTo(3, 3)}, 2, {}},
        {"during the wait", {pressAt(1, 1)}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window closed last time is gone for good: this makes a new one.
        window = MainWindow::instance();
        window->show();
        window->replaceRecord(recordOf(c.samples));
        clickPlay();
        // No value leaves the run in its wait, which a value of 0 would not do: that would end the
        // wait and replay nothing.
        if (c.ticks) {
            endPlayWait();
            for (int tick = 0; tick < *c.ticks; ++tick) {
                window->PlayTimer_Action();
            }
        }
        // The ticks above have logged their moves and presses; only what the close sends is
        // compared.
        synthesiser.log.clear();
        // A QPointer turns null when its object is destroyed. The delete at the end of the turn
        // therefore does nothing if the window is gone by then, and destroys it otherwise.
        const QPointer<MainWindow> closing = window;
        bool timersOff = false;
        EXPECT_EQ(runUntilExit([&] {
                      closing->close();
                      // Read directly after close() returns, while the window still exists; the
                      // result is kept outside the lambda for the check below.
                      timersOff = closing->PlayTimer()->mode() == Timer::Mode::Off &&
                                  closing->WaitPlayTimer()->mode() == Timer::Mode::Off;
                  }),
                  0);
        EXPECT_EQ(synthesiser.log, c.expected);
        EXPECT_TRUE(timersOff) << "a tick after the close could press again";
        delete closing.data();
    }
}

TEST_F(PlaybackTest, AccelerationDividesTheSamplingPeriodAtEachPassStart)
{
    // The base period of 10 divided by the slider's value with the fraction dropped: 10 / 3 gives
    // 3, 10 / 4 gives 2, and from 6 on the result is 1, so the period never falls to 0.
    const int periods[] = {10, 5, 3, 2, 2, 1, 1, 1, 1, 1};
    for (int value = 1; value <= 10; ++value) {
        SCOPED_TRACE(value);
        settings->AccelerationSlider()->setValue(value);
        clickPlay();
        endPlayWait();
        EXPECT_EQ(window->PlayTimer()->mode(), Timer::Mode::Multiple);
        EXPECT_EQ(window->PlayTimer()->period(), periods[value - 1]);
        // Stops the run in the middle of its pass, so that the next turn's click starts a new one.
        clickPlay();
    }

    // One sample and two passes give the shortest run in which the slider can change between two
    // pass starts.
    window->replaceRecord(recordOf({moveTo(1, 1)}));
    settings->TimesTextField()->setText(QStringLiteral("2"));
    settings->AccelerationSlider()->setValue(1);
    clickPlay();
    endPlayWait();
    settings->AccelerationSlider()->setValue(2);
    EXPECT_EQ(window->PlayTimer()->period(), 10) << "a pass keeps its speed";
    // The first tick replays the only sample, the second ends the pass and starts the next wait.
    window->PlayTimer_Action();
    window->PlayTimer_Action();
    endPlayWait();
    EXPECT_EQ(window->PlayTimer()->period(), 5) << "the next pass takes the new one";
}

TEST_F(PlaybackTest, SettingsCountAtTheMomentTheyAreRead)
{
    window->replaceRecord(recordOf({moveTo(1, 1)}));
    settings->TimesTextField()->setText(QStringLiteral("2"));
    clickPlay();
    // The run is already in its first wait here, so neither 5 passes nor a wait of 7000 may appear
    // in the log.
    settings->TimesTextField()->setText(QStringLiteral("5"));
    settings->WaitPlayTextField()->setText(QStringLiteral("7"));
    settings->BeepPlayCheckBox()->setChecked(false);
    QStringList log;
    // The display reads "playing" during the waits too, so the loop covers both passes: wait,
    // sample, end, twice over. The bound again stops a run that would not end.
    for (int step = 0; step < 100 && display() == "playing"; ++step) {
        if (window->WaitPlayTimer()->mode() == Timer::Mode::Single) {
            log << QStringLiteral("wait %1").arg(window->WaitPlayTimer()->period());
            endPlayWait();
            // Switched on only after the first pass has started without a beep; the second pass
            // start is then the first to find it on.
            settings->BeepPlayCheckBox()->setChecked(true);
        } else {
            window->PlayTimer_Action();
        }
        log << takeDesktopCalls();
    }
    // Times and the wait stay as the run began; the beep is read at every pass start.
    EXPECT_EQ(log, QStringList({"wait 2000", "wait 2000", "beep"}));
}

TEST_F(PlaybackTest, TimersDriveARunThroughTheEventLoop)
{
    // No wait and the shortest period, 1 as in the acceleration test, keep this run on real timers
    // short.
    settings->WaitPlayTextField()->setText(QStringLiteral("0"));
    settings->AccelerationSlider()->setValue(10);
    window->replaceRecord(recordOf({moveTo(1, 1), pressAt(2, 2), moveTo(3, 3)}));
    clickPlay();
    // Ends the test if the run does not finish in time, since the log would then be incomplete.
    // The log is compared in one piece here, as nothing empties it during the run.
    ASSERT_TRUE(waitUntil([&] { return display() == "idle"; }));
    EXPECT_EQ(synthesiser.log, QStringList({"MouseMove 1 1", "MouseMoveClick 2 2 down",
                                            "MouseMoveClick 3 3 up", "MouseClick up"}));
}

} // namespace
