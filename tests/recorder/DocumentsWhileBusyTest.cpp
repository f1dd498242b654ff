/*
 * Puts the recorder window into one of five activities, brings it a document by an open event or
 * by its Load or Save button, and compares the outcome with a table. Each row goes through enter,
 * act and goOn in that order: enter starts over with a known record and clears the synthesiser's
 * log, act delivers the document, and goOn drives the timers further. The checks run twice, right
 * after act and again after goOn, on the display, the record and, by turns, the timer modes, the
 * saved file and the synthesiser's calls. Records are compared as lists of strings, so a failure
 * prints the x values.
 */
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "recorder/RecordDocument.h"
#include "shell/App.h"
#include "support/CanvasClicks.h"
#include "support/FakePresskeyFactory.h"
#include "support/QueuedFileDialogs.h"
#include "support/RecorderFixture.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Mode = Timer::Mode;
// The modes of RecordTimer, WaitRecordTimer, PlayTimer and WaitPlayTimer.
using Modes = std::array<Mode, 4>;

// The positions must match the order in which modes() reads the timers, since the arrays are
// compared element by element.
constexpr Modes allOff = {Mode::Off, Mode::Off, Mode::Off, Mode::Off};
// A wait shows as a Single timer, a running pass or recording as a Multiple one, so these four
// states differ in both the position and the mode that is on.
constexpr Modes waitingToPlay = {Mode::Off, Mode::Off, Mode::Off, Mode::Single};
constexpr Modes playing = {Mode::Off, Mode::Off, Mode::Multiple, Mode::Off};
constexpr Modes waitingToRecord = {Mode::Off, Mode::Single, Mode::Off, Mode::Off};
constexpr Modes recording = {Mode::Multiple, Mode::Off, Mode::Off, Mode::Off};

// What the window is doing when the document comes.
enum class State { Idle, WaitingToPlay, Playing, WaitingToRecord, Recording };

// How the document comes: opened from the desktop, or through the Load or Save button, whose
// dialog answers with the file.
enum class Act { Open, OpenMissing, Load, LoadShort, LoadDrag, Save };

// What the timers do next, driven by hand.
enum class Next { Nothing, PlayToTheEnd, PlayTick, EndRecordWait, RecordTick, RecordTickThenStop };

// A record described by its samples' x, with " down" where the button is held.
using Samples = QStringList;

// Counts up from first: xs(301, 3, " down") gives "301 down", "302 down", "303 down". The suffix
// must be the one that described() adds, space included.
Samples xs(int first, int count, const char* suffix = "")
{
    Samples samples;
    for (int x = first; x < first + count; ++x) {
        samples << QString::number(x) + QLatin1String(suffix);
    }
    return samples;
}

// Keeps x and the button alone, so samples that differ in y or in another field compare as equal.
Samples described(const Record& record)
{
    Samples samples;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const Sample sample = record.at(i);
        samples << QString::number(sample.x) + (sample.buttonDown ? " down" : "");
    }
    return samples;
}

// Writes one line per sample with y 0; button is the word in the third field, so documentOf(201,
// 1, "Up") gives "201;0;Up;Up;Up;Up;Up;-1" and a newline.
QByteArray documentOf(int first, int count, const char* button)
{
    QByteArray bytes;
    for (int x = first; x < first + count; ++x) {
        bytes += QByteArray::number(x) + ";0;" + button + ";Up;Up;Up;Up;-1\n";
    }
    return bytes;
}

// Takes y as 0, which holds for the records this test plays. The samples must be bare numbers, as
// a " down" suffix would end up inside the call's text.
QStringList moves(const Samples& samples)
{
    QStringList calls;
    for (const QString& x : samples) {
        calls << QStringLiteral("MouseMove %1 0").arg(x);
    }
    return calls;
}

// One row of the table. The fields up to record are stated by every row; those after it have
// defaults and may be left out.
struct Case {
    const char* name;
    State state;
    Act act;
    // Right after the document came.
    const char* display;
    Modes modes;
    Samples record;
    // What the Save button wrote.
    std::optional<Samples> saved = std::nullopt;
    // These steps run after the first round of checks. Where a row leaves out recordAfter or
    // displayAfter, record or display is expected again.
    Next next = Next::Nothing;
    // After the next steps: the record, the synthesiser's calls since the document came, and
    // the display.
    std::optional<Samples> recordAfter = std::nullopt;
    // Left empty, this still checks something: the synthesiser must not have been called at all.
    QStringList played = {};
    // Null stands for the same display as before the next steps.
    const char* displayAfter = nullptr;
};

// The window holds the record of x 1, 2, 3; the recorder samples x 901, 902, ...; the document
// holds x 101 to 105, the short one x 201, the drag x 301 to 450 with the button down.
class DocumentsWhileBusyTest : public RecorderFixture {
protected:
    // The base set-up comes first. The three documents are written once and serve all the rows,
    // since a Save goes to savedPath() and leaves them as they are.
    void SetUp() override
    {
        RecorderFixture::SetUp();
        document = dir.filePath(QStringLiteral("doc.mimxd"));
        writeFile(document, documentOf(101, 5, "Up"));
        shortDocument = dir.filePath(QStringLiteral("short.mimxd"));
        writeFile(shortDocument, documentOf(201, 1, "Up"));
        drag = dir.filePath(QStringLiteral("drag.mimxd"));
        // 150 samples are more than the 100 that Stop takes off, so part of the drag is left to
        // check.
        writeFile(drag, documentOf(301, 150, "Down"));
    }

    Modes modes() const
    {
        return {window->RecordTimer()->mode(), window->WaitRecordTimer()->mode(),
                window->PlayTimer()->mode(), window->WaitPlayTimer()->mode()};
    }

    Samples record() const { return described(window->record()); }

    // Queues one snapshot and then runs the timer's action, which needs it in the queue. The
    // counter moves on with each call: the first tick after enter() gives x 901, and the tick that
    // follows the two of the Recording state gives 903.
    void recordTick()
    {
        InputState::Snapshot snapshot;
        snapshot.x = 901 + recorded++;
        input->queued.push_back(snapshot);
        window->RecordTimer_Action();
    }

    // Reaches the state by clicks and timer steps, as a user would, instead of setting it, so the
    // window's own code has set its timers and display.
    void enter(State state)
    {
        freshWindow();
        window->replaceRecord(recordOf({{.x = 1}, {.x = 2}, {.x = 3}}));
        // Starts each row at x 901 again; otherwise later rows would record other numbers than the
        // table names.
        recorded = 0;
        switch (state) {
        case State::Idle:
            break;
        case State::WaitingToPlay:
            clickPlay();
            break;
        case State::Playing:
            clickPlay();
            endPlayWait();
            // Two ticks play x 1 and 2 and leave the pass at the third sample. The next tick
            // therefore plays 3 from the old record, or 103 once the document has been loaded.
            window->PlayTimer_Action();
            window->PlayTimer_Action();
            break;
        case State::WaitingToRecord:
            clickRecord();
            break;
        case State::Recording:
            clickRecord();
            endRecordWait();
            // The end of the wait has emptied the record of 1, 2, 3, so after these two ticks it
            // holds just 901 and 902.
            recordTick();
            recordTick();
            break;
        }
        // Drops the moves of the Playing state, which would otherwise stand before the calls that
        // a row expects.
        synthesiser.log.clear();
    }

    void act(Act how)
    {
        // The answer has to be queued before the click, because the dialog asks for it while the
        // click is being handled.
        const auto answer = [](const QString& file, Canvas* button) {
            testFileDialogs().queueAnswer(file);
            clickCanvas(button);
        };
        switch (how) {
        case Act::Open:
            App::instance()->Event_OpenDocument(document);
            break;
        case Act::OpenMissing:
            // The set-up writes no file of this name.
            App::instance()->Event_OpenDocument(dir.filePath(QStringLiteral("missing.mimxd")));
            break;
        case Act::Load:
            answer(document, window->LoadCanvas());
            break;
        case Act::LoadShort:
            answer(shortDocument, window->LoadCanvas());
            break;
        case Act::LoadDrag:
            answer(drag, window->LoadCanvas());
            break;
        case Act::Save:
            answer(savedPath(), window->SaveCanvas());
            break;
        }
    }

    void goOn(Next next)
    {
        switch (next) {
        case Next::Nothing:
            break;
        case Next::PlayToTheEnd:
            endPlayWait();
            // The bound turns a pass that does not end into failed checks instead of a hang. The
            // longest record played this way has 5 samples, far below 100 ticks.
            for (int tick = 0; tick < 100 && window->PlayTimer()->mode() == Mode::Multiple;
                 ++tick) {
                window->PlayTimer_Action();
            }
            break;
        case Next::PlayTick:
            window->PlayTimer_Action();
            break;
        case Next::EndRecordWait:
            endRecordWait();
            break;
        case Next::RecordTick:
            recordTick();
            break;
        case Next::RecordTickThenStop:
            // The tick adds one sample to the 150 loaded ones before the click on the Record
            // button, which stops a running recording, trims the 151.
            recordTick();
            clickRecord();
            break;
        }
    }

    QString savedPath() const { return dir.filePath(QStringLiteral("saved.mimxd")); }

    // Gives nothing when no file was written, which is not the same as a saved record without
    // samples, an empty list. The file is read back by RecordDocument, so the rows compare samples
    // and not bytes.
    std::optional<Samples> savedRecord() const
    {
        if (!QFile::exists(savedPath())) {
            return std::nullopt;
        }
        Record saved;
        RecordDocument::load(savedPath(), saved);
        return described(saved);
    }

    QTemporaryDir dir;
    QString document;
    QString shortDocument;
    QString drag;
    // The number of recordTick() calls since enter(); 901 plus this is the next x.
    int recorded = 0;
    FakePresskeyFactory synthesiser;
};

TEST_F(DocumentsWhileBusyTest, DocumentReplacesTheRecordWhateverTheWindowIsDoing)
{
    const Samples old = xs(1, 3);
    const Samples doc = xs(101, 5);
    // A pass ends by letting the button go, even if the record did not press it.
    const QStringList end = {"MouseClick up"};
    // An open during a wait to record or a recording turns the display to idle while the record
    // timer stays on, so the display and the modes are stated separately.
    const Case cases[] = {
        // From the desktop: the record is replaced, then the Play toggle runs.
        {.name = "opened while idle waits to play it",
         .state = State::Idle,
         .act = Act::Open,
         .display = "playing",
         .modes = waitingToPlay,
         .record = doc,
         .next = Next::PlayToTheEnd,
         .recordAfter = doc,
         .played = moves(doc) + end,
         .displayAfter = "idle"},
        {.name = "a missing file while idle plays the old record",
         .state = State::Idle,
         .act = Act::OpenMissing,
         .display = "playing",
         .modes = waitingToPlay,
         .record = old,
         .next = Next::PlayToTheEnd,
         .recordAfter = old,
         .played = moves(old) + end,
         .displayAfter = "idle"},
        {.name = "opened while waiting to play stops the player",
         .state = State::WaitingToPlay,
         .act = Act::Open,
         .display = "idle",
         .modes = allOff,
         .record = doc},
        {.name = "opened while playing stops the pass",
         .state = State::Playing,
         .act = Act::Open,
         .display = "idle",
         .modes = allOff,
         .record = doc},
        {.name = "a missing file while playing keeps the record and stops the pass",
         .state = State::Playing,
         .act = Act::OpenMissing,
         .display = "idle",
         .modes = allOff,
         .record = old},
        {.name = "opened while waiting to record: the wait goes on and empties it",
         .state = State::WaitingToRecord,
         .act = Act::Open,
         .display = "idle",
         .modes = waitingToRecord,
         .record = doc,
         .next = Next::EndRecordWait,
         .recordAfter = Samples{},
         .displayAfter = "recording"},
        {.name = "opened while recording: the recording appends to it",
         .state = State::Recording,
         .act = Act::Open,
         .display = "idle",
         .modes = recording,
         .record = doc,
         .next = Next::RecordTick,
         .recordAfter = doc + Samples{"903"},
         .displayAfter = "idle"},
        // The dimmed Save button writes what the record holds and stops nothing.
        {.name = "Save while waiting to record writes the previous record",
         .state = State::WaitingToRecord,
         .act = Act::Save,
         .display = "recording",
         .modes = waitingToRecord,
         .record = old,
         .saved = old,
         .next = Next::EndRecordWait,
         .recordAfter = Samples{},
         .displayAfter = "recording"},
        {.name = "Save while recording writes the samples so far",
         .state = State::Recording,
         .act = Act::Save,
         .display = "recording",
         .modes = recording,
         .record = {"901", "902"},
         .saved = Samples{"901", "902"},
         .next = Next::RecordTick,
         .recordAfter = Samples{"901", "902", "903"},
         .displayAfter = "recording"},
        {.name = "Save while playing writes the record and the pass goes on",
         .state = State::Playing,
         .act = Act::Save,
         .display = "playing",
         .modes = playing,
         .record = old,
         .saved = old,
         .next = Next::PlayTick,
         .recordAfter = old,
         .played = {"MouseMove 3 0"},
         .displayAfter = "playing"},
        // The dimmed Load button replaces the record under the running activity.
        {.name = "Load while recording: the recording appends after it and Stop trims",
         .state = State::Recording,
         .act = Act::LoadDrag,
         .display = "recording",
         .modes = recording,
         .record = xs(301, 150, " down"),
         .next = Next::RecordTickThenStop,
         // 151 samples less the last second's 100, the last one let go.
         .recordAfter = xs(301, 50, " down") + Samples{"351"},
         .displayAfter = "idle"},
        {.name = "Load while waiting to record is emptied when the wait ends",
         .state = State::WaitingToRecord,
         .act = Act::Load,
         .display = "recording",
         .modes = waitingToRecord,
         .record = doc,
         .next = Next::EndRecordWait,
         .recordAfter = Samples{},
         .displayAfter = "recording"},
        {.name = "Load while playing goes on at the same index",
         .state = State::Playing,
         .act = Act::Load,
         .display = "playing",
         .modes = playing,
         .record = doc,
         .next = Next::PlayTick,
         .recordAfter = doc,
         .played = {"MouseMove 103 0"},
         .displayAfter = "playing"},
        {.name = "Load of a shorter record while playing ends the pass at its next tick",
         .state = State::Playing,
         .act = Act::LoadShort,
         .display = "playing",
         .modes = playing,
         .record = {"201"},
         .next = Next::PlayTick,
         .recordAfter = Samples{"201"},
         .played = end,
         .displayAfter = "idle"},
        {.name = "Load while waiting to play: the pass plays the loaded record",
         .state = State::WaitingToPlay,
         .act = Act::Load,
         .display = "playing",
         .modes = waitingToPlay,
         .record = doc,
         .next = Next::PlayToTheEnd,
         .recordAfter = doc,
         .played = moves(doc) + end,
         .displayAfter = "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a row that saves nothing would find the file of an earlier Save row.
        QFile::remove(savedPath());
        enter(c.state);
        act(c.act);
        EXPECT_EQ(display(), c.display);
        EXPECT_EQ(modes(), c.modes);
        EXPECT_EQ(record(), c.record);
        EXPECT_EQ(savedRecord(), c.saved);

        goOn(c.next);
        EXPECT_EQ(record(), c.recordAfter.value_or(c.record));
        EXPECT_EQ(synthesiser.log, c.played);
        EXPECT_EQ(display(), c.displayAfter ? c.displayAfter : c.display);
        // Holds for the rows with a missing file too: they go on without a message.
        EXPECT_TRUE(testDesktop().messages().isEmpty());
    }
}

} // namespace
