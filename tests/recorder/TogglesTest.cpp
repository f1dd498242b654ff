/*
 * Presses Play, Record and Preferences while the recorder or the player is busy, and checks the
 * display, the timers and the record afterwards. Display and timers can disagree: a click on the
 * dimmed button puts up the idle display but leaves the running timers on. Later clicks follow the
 * display, so a new wait can start beside sampling or a pass that is still going on. Comparing the
 * modes of all four timers at once also catches one that was started or stopped by mistake.
 */
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "support/FakePresskeyFactory.h"
#include "support/RecorderFixture.h"

#include <QLineEdit>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Mode = Timer::Mode;

// The modes of RecordTimer, WaitRecordTimer, PlayTimer and WaitPlayTimer.
using Modes = std::array<Mode, 4>;

class TogglesTest : public RecorderFixture {
protected:
    Modes modes() const
    {
        return {window->RecordTimer()->mode(), window->WaitRecordTimer()->mode(),
                window->PlayTimer()->mode(), window->WaitPlayTimer()->mode()};
    }

    // Distinct positions make a changed or reordered record compare unequal.
    static Record moves(int count)
    {
        std::vector<Sample> samples;
        for (int i = 0; i < count; ++i) {
            samples.push_back({.x = i});
        }
        return recordOf(samples);
    }

    FakePresskeyFactory synthesiser;
};

TEST_F(TogglesTest, DimmedPlayPutsUpTheIdleDisplayWhileTheRecorderGoesOn)
{
    clickRecord();
    clickPlay();
    EXPECT_EQ(display(), "idle");
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(modes(), (Modes{Mode::Off, Mode::Single, Mode::Off, Mode::Off}));

    endRecordWait();
    EXPECT_EQ(display(), "recording") << "the end of the wait puts the recording display back";
    for (int i = 0; i < 3; ++i) {
        window->RecordTimer_Action();
    }
    clickPlay();
    EXPECT_EQ(display(), "idle");
    EXPECT_EQ(modes(), (Modes{Mode::Multiple, Mode::Off, Mode::Off, Mode::Off}));
    window->RecordTimer_Action();
    // Three ticks before the click and one after it: sampling never stopped.
    EXPECT_EQ(window->sampleCount(), 4);

    // Record now shows its idle picture: a new wait starts while sampling goes on.
    clickRecord();
    EXPECT_EQ(display(), "recording");
    EXPECT_EQ(modes(), (Modes{Mode::Multiple, Mode::Single, Mode::Off, Mode::Off}));
    window->RecordTimer_Action();
    EXPECT_EQ(window->sampleCount(), 5);
    endRecordWait();
    // The five samples go only now, at the end of the new wait; until then sampling kept adding to
    // the old record.
    EXPECT_EQ(window->sampleCount(), 0);
    EXPECT_EQ(modes(), (Modes{Mode::Multiple, Mode::Off, Mode::Off, Mode::Off}));
    EXPECT_TRUE(synthesiser.log.isEmpty());
}

TEST_F(TogglesTest, DimmedRecordTrimsTheRecordBeingPlayedAndThePassGoesOn)
{
    for (const char* times : {"1", "2"}) {
        SCOPED_TRACE(times);
        freshWindow();
        settings->TimesTextField()->setText(QString::fromLatin1(times));
        window->replaceRecord(moves(300));
        clickPlay();
        endPlayWait();
        // 250 ticks put the pass between the new length, 200, and the old one, 300, so the trim
        // cuts away the place where it stands.
        for (int i = 0; i < 250; ++i) {
            window->PlayTimer_Action();
        }
        synthesiser.log.clear();

        clickRecord();
        EXPECT_EQ(display(), "idle");
        EXPECT_EQ(window->sampleCount(), 200);
        EXPECT_EQ(modes(), (Modes{Mode::Off, Mode::Off, Mode::Multiple, Mode::Off}));

        // The pass stands past the new end, so its next tick ends it.
        window->PlayTimer_Action();
        // The tick plays no further move and only releases the button. With one pass everything
        // then stops; with two, the wait for the next pass begins.
        EXPECT_EQ(synthesiser.log, QStringList{"MouseClick up"});
        if (QLatin1String(times) == QLatin1String("2")) {
            EXPECT_EQ(display(), "idle");
            EXPECT_EQ(modes(), (Modes{Mode::Off, Mode::Off, Mode::Off, Mode::Single}));
            endPlayWait();
            EXPECT_EQ(display(), "playing") << "the next pass puts the playing display back";
        } else {
            EXPECT_EQ(display(), "idle");
            EXPECT_EQ(modes(), (Modes{Mode::Off, Mode::Off, Mode::Off, Mode::Off}));
        }
    }
}

TEST_F(TogglesTest, PlayAfterADimmedRecordStartsARunBesideTheRunningPass)
{
    // The click on Record leaves the first pass running under an idle display, so the click on
    // Play starts another wait instead of stopping that pass.
    window->replaceRecord(moves(300));
    clickPlay();
    endPlayWait();
    window->PlayTimer_Action();
    clickRecord();
    clickPlay();
    EXPECT_EQ(display(), "playing");
    EXPECT_EQ(modes(), (Modes{Mode::Off, Mode::Off, Mode::Multiple, Mode::Single}));
}

TEST_F(TogglesTest, PreferencesButtonWhileBusyShowsTheSheetAndStopsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> enter;
        const char* display;
    };
    const Case cases[] = {
        {"waiting to record", [this] { clickRecord(); }, "recording"},
        {"recording",
         [this] {
             clickRecord();
             endRecordWait();
         },
         "recording"},
        {"waiting to play", [this] { clickPlay(); }, "playing"},
        {"playing",
         [this] {
             clickPlay();
             endPlayWait();
         },
         "playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves a timer on, so each one needs its own window.
        freshWindow();
        window->replaceRecord(moves(3));
        c.enter();
        // Taken after enter(), because the end of a recording wait empties the three moves and the
        // record to compare with is then an empty one.
        const Modes before = modes();
        const Record record = window->record();

        clickPreferences();
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(settings->parentWidget(), window);
        EXPECT_EQ(display(), c.display);
        EXPECT_EQ(modes(), before);
        EXPECT_TRUE(window->record() == record);
        settings->hide();
    }
}

} // namespace
