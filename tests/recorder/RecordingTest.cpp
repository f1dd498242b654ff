/*
 * Checks how input snapshots become samples, and what starting, waiting and stopping do to the
 * record and its two timers. Most steps are driven by hand: the fixture clicks the buttons and
 * ends the wait, and the sampling action is called directly, so the number of samples is exact.
 * The last test lets the timers run in the event loop instead. The path goes from the Record click
 * through the wait, whose end empties the record, to one sample per tick, and then to a second
 * click that trims the tail.
 */
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "support/CanvasClicks.h"
#include "support/RecorderFixture.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using Snapshot = InputState::Snapshot;

// The state comes in by value, so a prepared snapshot keeps its own contents while the result gets
// the key bits on top of its flags and position.
Snapshot holding(std::initializer_list<int> keys, Snapshot state = {})
{
    for (int key : keys) {
        state.keys.set(size_t(key));
    }
    return state;
}

// The position doubles as the sample's index, so a test can tell which end of the record was cut.
// The held button makes a released one at the end stand out.
Snapshot pressedAt(qint32 x)
{
    Snapshot state;
    state.x = x;
    state.y = -x;
    state.buttonDown = true;
    return state;
}

class RecordingTest : public RecorderFixture {
protected:
    void setRemove(const QString& seconds) { settings->RemoveTextField()->setText(seconds); }

    // Records one sample per snapshot, as the ticks after the wait would.
    void record(const std::vector<Snapshot>& snapshots)
    {
        // The wait has to end before the ticks, because its end empties the record. Recording is
        // still on when this returns, so the caller clicks Record again to stop it.
        clickRecord();
        endRecordWait();
        input->queued.assign(snapshots.begin(), snapshots.end());
        for (size_t i = 0; i < snapshots.size(); ++i) {
            window->RecordTimer_Action();
        }
    }

    void expectTimersOff()
    {
        EXPECT_EQ(window->WaitRecordTimer()->mode(), Timer::Mode::Off);
        EXPECT_EQ(window->RecordTimer()->mode(), Timer::Mode::Off);
    }
};

TEST_F(RecordingTest, EachTickAppendsOneSnapshotAsOneSample)
{
    Snapshot controlCommand;
    controlCommand.x = -20;
    controlCommand.y = 7;
    controlCommand.buttonDown = true;
    controlCommand.control = true;
    controlCommand.command = true;
    Snapshot shiftOption;
    shiftOption.x = 5;
    shiftOption.y = -3;
    shiftOption.shift = true;
    shiftOption.option = true;
    Snapshot shiftOnly;
    shiftOnly.shift = true;

    struct Case {
        const char* name;
        Snapshot state;
        Sample expected;
    };
    // The full rows list x, y, button, Shift, Control, Option, Command and key. A key of -1 means
    // none, since 0 is a real key code. Codes 0 to 53 and 65 to 126 are scanned in rising order up
    // to the first one held, so {60, 100} gives 100 and {53, 65} gives 53.
    const Case cases[] = {
        {"nothing held", {}, {0, 0, false, false, false, false, false, -1}},
        {"button, Control and Command",
         holding({12}, controlCommand),
         {-20, 7, true, false, true, false, true, 12}},
        {"Shift and Option", shiftOption, {5, -3, false, true, false, true, false, -1}},
        {"A and S: the lowest code wins", holding({0, 1}), {.key = 0}},
        {"only Shift: a flag and no key", shiftOnly, {.shift = true, .key = -1}},
        {"Caps Lock alone: nothing", holding({57}), {.key = -1}},
        {"Escape", holding({53}), {.key = 53}},
        {"54 to 64 and 127 are never scanned",
         holding({54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 127}),
         {.key = -1}},
        {"first code above the gap", holding({65}), {.key = 65}},
        {"last scanned code", holding({126, 127}), {.key = 126}},
        {"the gap is skipped, not the scan", holding({60, 100}), {.key = 100}},
        {"the lower range comes first", holding({53, 65}), {.key = 53}},
    };
    std::vector<Snapshot> states;
    for (const Case& c : cases) {
        states.push_back(c.state);
    }
    record(states);

    EXPECT_EQ(input->snapshotsTaken, int(std::size(cases)));
    // Fatal, because the loop below indexes the record by case.
    ASSERT_EQ(window->sampleCount(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(window->record().at(qsizetype(i)), cases[i].expected);
    }
}

// One second stands for 100 samples, as ticks are 10 ms apart, and a record that has samples keeps
// at least one. The setting is first rounded to whole seconds, halves away from zero: 2.5 becomes
// 3, so 1000 samples lose 300 and 700 stay. Zero and negative values remove nothing. A huge value
// such as 1e12 must still count as more than the record holds; a wrapped product could leave the
// record untouched.
TEST_F(RecordingTest, StopTrimsTheEndKeepsOneSampleAndMarksItsButtonUp)
{
    struct Case {
        const char* name;
        const char* remove;
        int samples;
        int kept;
    };
    const Case cases[] = {
        {"one second off five seconds", "1", 500, 400},
        {"a short record keeps one sample", "1", 50, 1},
        {"one sample more than the second", "1", 101, 1},
        {"two samples more than the second", "1", 102, 2},
        {"nothing off: the press on Stop stays, marked up at its end", "0", 500, 500},
        {"a negative setting removes nothing", "-1", 500, 500},
        {"whole seconds first: 2.5 is 3", "2.5", 1000, 700},
        {"-2.5 is -3 and removes nothing", "-2.5", 1000, 1000},
        {"text that is no number removes nothing", "abc", 500, 500},
        {"an empty record stays empty", "1", 0, 0},
        {"a record of one sample", "1", 1, 1},
        {"two million seconds", "2000000", 3, 1},
        {"seconds beyond 32 bits saturate, not wrap", "1e12", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRemove(QString::fromLatin1(c.remove));
        std::vector<Snapshot> states;
        for (int i = 0; i < c.samples; ++i) {
            states.push_back(pressedAt(i));
        }
        // The cases share one window. The end of each wait clears what the case before left, which
        // is why the case with no samples ends with an empty record.
        record(states);
        clickRecord();

        EXPECT_EQ(display(), "idle");
        expectTimersOff();
        ASSERT_EQ(window->sampleCount(), c.kept);
        for (int i = 0; i < c.kept; ++i) {
            const Sample sample = window->record().at(i);
            ASSERT_EQ(sample.x, i) << "trimmed from the end";
            // With 400 samples kept, 0 to 398 still have the button down and 399 has it up.
            ASSERT_EQ(sample.buttonDown, i < c.kept - 1) << "at " << i;
        }
    }
}

TEST_F(RecordingTest, WaitPeriodIsTheWholeSecondsAtTheClick)
{
    struct Case {
        const char* wait;
        int period;
    };
    // The leading number is rounded to whole seconds and turned into milliseconds, so " 7x" gives
    // 7000. 3000000 seconds would be 3000000000 ms, more than an int holds, so the period stops at
    // the largest int, and the negative one at the smallest.
    const Case cases[] = {
        {"1", 1000},   {"0", 0},   {"-2", -2000},           {"2.5", 3000},
        {" 7x", 7000}, {"abc", 0}, {"3000000", 2147483647}, {"-3000000", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        settings->WaitRecordTextField()->setText(QString::fromLatin1(c.wait));
        clickRecord();
        // Typing 9 after the click proves that the period was fixed by then; a later read would
        // give 9000.
        settings->WaitRecordTextField()->setText(QStringLiteral("9"));
        EXPECT_EQ(display(), "recording");
        EXPECT_EQ(window->WaitRecordTimer()->mode(), Timer::Mode::Single);
        EXPECT_EQ(window->WaitRecordTimer()->period(), c.period);
        EXPECT_EQ(window->RecordTimer()->mode(), Timer::Mode::Off);
        // Stops the wait, so that the next case's click starts a new one.
        clickRecord();
    }
    EXPECT_TRUE(takeDesktopCalls().isEmpty());
}

TEST_F(RecordingTest, EndOfTheWaitBeepsByTheSettingThenEmptiesAndSamples)
{
    for (bool atClick : {false, true}) {
        for (bool atEnd : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "beep at the click " << atClick << ", at the end " << atEnd);
            window->replaceRecord(recordOf({{.x = 1}, {.x = 2}}));
            settings->BeepRecordCheckBox()->setChecked(atClick);
            clickRecord();
            EXPECT_EQ(window->sampleCount(), 2) << "the record waits for the wait to end";
            // In the two rounds where the values differ, the beep can match only if the box is
            // read at the end of the wait and not at the click.
            settings->BeepRecordCheckBox()->setChecked(atEnd);
            clickPlay(); // the dimmed Play button puts up the idle display
            endRecordWait();

            EXPECT_EQ(display(), "recording");
            EXPECT_EQ(takeDesktopCalls(), atEnd ? QStringList{"beep"} : QStringList{});
            EXPECT_EQ(window->sampleCount(), 0);
            EXPECT_EQ(window->RecordTimer()->mode(), Timer::Mode::Multiple);
            EXPECT_EQ(window->RecordTimer()->period(), 10);
            // Stops sampling, so that the next round's click starts a wait.
            clickRecord();
        }
    }
}

TEST_F(RecordingTest, StopDuringTheWaitTrimsTheRecordFromBefore)
{
    // The wait is cut off before its end, so the old record is not emptied, yet the stop trims it
    // like a new one: 300 samples lose 100, and sample 199, now the last, gets its button up.
    std::vector<Sample> samples;
    for (int i = 0; i < 300; ++i) {
        samples.push_back({.x = i, .buttonDown = true});
    }
    for (const auto& [before, after] : {std::pair{300, 200}, std::pair{0, 0}}) {
        SCOPED_TRACE(before);
        window->replaceRecord(recordOf({samples.begin(), samples.begin() + before}));
        clickRecord();
        clickRecord();

        EXPECT_EQ(display(), "idle");
        expectTimersOff();
        EXPECT_TRUE(takeDesktopCalls().isEmpty());
        EXPECT_EQ(input->snapshotsTaken, 0);
        ASSERT_EQ(window->sampleCount(), after);
        if (after > 0) {
            EXPECT_EQ(window->record().at(after - 1).x, after - 1);
            EXPECT_FALSE(window->record().at(after - 1).buttonDown);
            EXPECT_TRUE(window->record().at(after - 2).buttonDown);
        }
    }
}

TEST_F(RecordingTest, WaitOfZeroStartsSamplingAtTheNextTurn)
{
    settings->WaitRecordTextField()->setText(QStringLiteral("0"));
    window->replaceRecord(recordOf({{.x = 1}}));
    clickCanvas(window->RecordCanvas());
    EXPECT_EQ(display(), "recording");
    // Queued before the event loop runs, so the first tick already finds them.
    input->queued.assign(3, holding({12}));

    // At least three, not exactly three, since the repeating timer may tick again before the
    // condition is checked.
    ASSERT_TRUE(waitUntil([&] { return window->sampleCount() >= 3; }));
    EXPECT_EQ(takeDesktopCalls(), QStringList{"beep"});
    EXPECT_EQ(window->record().at(0).key, 12) << "the record was emptied first";
    EXPECT_EQ(window->WaitRecordTimer()->mode(), Timer::Mode::Off);
    EXPECT_EQ(window->RecordTimer()->mode(), Timer::Mode::Multiple);
}

} // namespace
