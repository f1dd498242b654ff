/*
 * Tests the recorder's small window and the canvas used for its buttons by building real widgets,
 * sending them mouse events and reading back their state. The window is one shared object and its
 * saved position lives in static fields of PreferencesModule, so the fixture resets the position
 * before each test and deletes the window after it. Position tests set those fields first and then
 * build a window, because they are applied to a new one. Tests that quit act inside runUntilExit
 * and compare its result with 0. The canvas tests at the end use a Canvas on its own and follow a
 * press to its release.
 */
#include "recorder/MainWindow.h"

#include "platform/Bundle.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Timer.h"
#include "preferences/PreferencesModule.h"
#include "recorder/Pictures.h"
#include "shell/App.h"
#include "support/CanvasClicks.h"
#include "support/RecordingDesktop.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts from no window and no saved position.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { setSavedPosition(-1, -1); }
    void TearDown() override { delete MainWindow::existing(); }

    static void setSavedPosition(qint32 left, qint32 top)
    {
        PreferencesModule::mainWindowLeft_ = left;
        PreferencesModule::mainWindowTop_ = top;
    }

    // Set the saved position before calling this. Pointers from an earlier call or from instance()
    // dangle afterwards, because the old window is deleted first; with no old window the delete
    // does nothing.
    static MainWindow* freshWindow()
    {
        delete MainWindow::existing();
        return MainWindow::instance();
    }
};

// Sends one event of the given type, so a full click takes two calls, press and then release.
void click(Canvas* canvas, QEvent::Type type)
{
    sendLeftButton(canvas, type);
}

} // namespace

TEST_F(MainWindowTest, NewWindowHasItsControlsInCreationOrder)
{
    MainWindow* window = MainWindow::instance();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mimorix"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->sizeHint(), QSize(146, 32));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), QSize(146, 32));
    EXPECT_EQ(window->maximumSize(), QSize(146, 32));
    EXPECT_EQ(window->sampleCount(), 0);

    struct Button {
        Canvas* canvas;
        const char* name;
        QRect geometry;
        Picture picture;
        const char* helpTag;
    };
    // Rows follow creation order, not the order on screen: Record at x 59 lies left of Play at x
    // 88. Each button starts 29 pixels after its left neighbour, one more than its width, and the
    // last ends at 117 + 28 = 145, which leaves a margin of one pixel in the width of 146.
    const std::vector<Button> buttons = {
        {window->LoadCanvas(),
         "LoadCanvas",
         {1, 1, 28, 30},
         LoadPicture(),
         "Load a record from disk..."},
        {window->SaveCanvas(),
         "SaveCanvas",
         {30, 1, 28, 30},
         SavePicture(),
         "Save the record to disk..."},
        {window->PlayCanvas(),
         "PlayCanvas",
         {88, 1, 28, 30},
         PlayPicture(),
         "Play the last record recorded or loaded"},
        {window->RecordCanvas(), "RecordCanvas", {59, 1, 28, 30}, RecordPicture(), "Record"},
        {window->PreferencesCanvas(),
         "PreferencesCanvas",
         {117, 1, 28, 30},
         PreferencesPicture(),
         "Open the Preferences window..."},
    };
    // Creation order is the tab order: Load, Save, Play, Record, Preferences.
    const QList<Canvas*> created = window->findChildren<Canvas*>();
    // The loop indexes created by row number, so a different count has to end the test here.
    ASSERT_EQ(created.size(), qsizetype(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(created[qsizetype(i)], b.canvas);
        EXPECT_EQ(b.canvas->objectName(), QLatin1String(b.name));
        EXPECT_EQ(b.canvas->geometry(), b.geometry);
        // Without this check a picture that failed to load would compare equal to an empty
        // backdrop, and the next line would pass.
        ASSERT_TRUE(b.picture);
        EXPECT_EQ(b.canvas->backdrop(), b.picture);
        EXPECT_EQ(b.canvas->helpTag(), QLatin1String(b.helpTag));
        EXPECT_EQ(b.canvas->focusPolicy(), Qt::NoFocus);
    }

    struct TimerRow {
        Timer* timer;
        const char* name;
        int period;
    };
    const std::vector<TimerRow> timers = {
        {window->RecordTimer(), "RecordTimer", 10},
        {window->WaitRecordTimer(), "WaitRecordTimer", 1000},
        {window->PlayTimer(), "PlayTimer", 10},
        {window->WaitPlayTimer(), "WaitPlayTimer", 1000},
    };
    const QList<Timer*> createdTimers = window->findChildren<Timer*>();
    ASSERT_EQ(createdTimers.size(), qsizetype(timers.size()));
    for (size_t i = 0; i < timers.size(); ++i) {
        SCOPED_TRACE(timers[i].name);
        EXPECT_EQ(createdTimers[qsizetype(i)], timers[i].timer);
        EXPECT_EQ(timers[i].timer->objectName(), QLatin1String(timers[i].name));
        EXPECT_EQ(timers[i].timer->mode(), Timer::Mode::Off);
        EXPECT_EQ(timers[i].timer->period(), timers[i].period);
    }
}

// Both accessors must agree, since the fixture deletes through existing() the window that tests
// obtain from instance().
TEST_F(MainWindowTest, AccessorHandsOutOneWindow)
{
    MainWindow* window = MainWindow::instance();
    EXPECT_EQ(MainWindow::instance(), window);
    EXPECT_EQ(MainWindow::existing(), window);
}

TEST_F(MainWindowTest, SavedPositionIsAppliedPerEdgeOnlyWhenNotNegative)
{
    // Both edges are still -1 here, so this is the default placement. The point is copied because
    // the loop deletes this window.
    const QPoint placed = freshWindow()->pos();
    ASSERT_NE(placed, QPoint(0, 0)) << "the default placement must tell applied edges apart";
    const qint32 values[] = {-1, 0, 100, -20};
    // All 16 pairs are tried, so an edge that wrongly depends on the other shows up. With left 100
    // and top -20, x must be 100 while y stays at the default.
    for (qint32 left : values) {
        for (qint32 top : values) {
            SCOPED_TRACE(testing::Message() << "left " << left << ", top " << top);
            setSavedPosition(left, top);
            const MainWindow* window = freshWindow();
            EXPECT_EQ(window->x(), left >= 0 ? left : placed.x());
            EXPECT_EQ(window->y(), top >= 0 ? top : placed.y());
        }
    }
}

TEST_F(MainWindowTest, EveryMoveStoresBothEdges)
{
    MainWindow* window = MainWindow::instance();
    window->show();
    window->move(250, 80);
    QCoreApplication::processEvents();
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, 250);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, 80);
    window->move(40, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, 40);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, 5);
}

// Qt delivers a move event at the first show for a position set while the window was hidden.
// Storing that one would turn a saved -1 into real coordinates: with 100, -1 saved, the top must
// still read -1 after the show.
TEST_F(MainWindowTest, OwnPlacementAtTheFirstShowIsNoMove)
{
    struct Case {
        qint32 left, top;
    };
    const Case saved[] = {{-1, -1}, {100, -1}, {-1, 50}, {0, 0}};
    for (const Case& c : saved) {
        SCOPED_TRACE(testing::Message() << "saved " << c.left << ", " << c.top);
        setSavedPosition(c.left, c.top);
        MainWindow* window = freshWindow();
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(PreferencesModule::mainWindowLeft_, c.left);
        EXPECT_EQ(PreferencesModule::mainWindowTop_, c.top);
    }
}

TEST_F(MainWindowTest, LaunchWithoutPositionSavesNoneUntilTheWindowMoves)
{
    // Each launch below deletes this file, so XDG_CONFIG_HOME must name a folder the test may
    // change.
    const QString prefs =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Mimorix"));
    const auto launchAndQuit = [&prefs](const std::function<void(MainWindow*)>& meanwhile) {
        QFile::remove(prefs);
        PreferencesModule::loadPreferences();
        MainWindow* window = MainWindow::instance();
        window->show();
        EXPECT_EQ(runUntilExit([window, meanwhile] {
                      meanwhile(window);
                      // Lets a move still waiting in the queue reach the window before the close.
                      QCoreApplication::processEvents();
                      window->close();
                  }),
                  0);
        QFile file(prefs);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray untouched = launchAndQuit([](MainWindow*) {});
    // The line breaks around the text make both entries match as whole lines, so a value such as
    // -10 would not pass for -1.
    EXPECT_TRUE(untouched.contains("\nMAINWINDOWLEFT = -1\nMAINWINDOWTOP = -1\n"))
        << untouched.constData();
    const QByteArray moved = launchAndQuit([](MainWindow* window) { window->move(250, 80); });
    EXPECT_TRUE(moved.contains("\nMAINWINDOWLEFT = 250\nMAINWINDOWTOP = 80\n"))
        << moved.constData();
}

TEST_F(MainWindowTest, ClosingTheWindowQuitsWithExitCodeZero)
{
    MainWindow* window = MainWindow::instance();
    window->show();
    EXPECT_EQ(runUntilExit([window] { window->close(); }), 0);
}

TEST_F(MainWindowTest, PressesAreClaimedAndChangeNothing)
{
    MainWindow* window = MainWindow::instance();
    struct Press {
        Canvas* canvas;
        bool (MainWindow::*press)(Canvas*, int, int);
        Picture picture;
    };
    const std::vector<Press> presses = {
        {window->LoadCanvas(), &MainWindow::LoadCanvas_MouseDown, LoadPicture()},
        {window->SaveCanvas(), &MainWindow::SaveCanvas_MouseDown, SavePicture()},
        {window->PlayCanvas(), &MainWindow::PlayCanvas_MouseDown, PlayPicture()},
        {window->RecordCanvas(), &MainWindow::RecordCanvas_MouseDown, RecordPicture()},
        {window->PreferencesCanvas(), &MainWindow::PreferencesCanvas_MouseDown,
         PreferencesPicture()},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.canvas->objectName().toStdString());
        // The direct call checks the returned claim, which a sent event does not give back; the
        // event after it goes through the canvas itself.
        EXPECT_TRUE((window->*p.press)(p.canvas, 5, 6));
        click(p.canvas, QEvent::MouseButtonPress);
    }
    // Checked after the last press, so a press that changes another button's picture is caught
    // too.
    for (const Press& p : presses) {
        EXPECT_EQ(p.canvas->backdrop(), p.picture);
    }
    for (Timer* timer : {window->RecordTimer(), window->WaitRecordTimer(), window->PlayTimer(),
                         window->WaitPlayTimer()}) {
        EXPECT_EQ(timer->mode(), Timer::Mode::Off);
    }
    EXPECT_EQ(window->sampleCount(), 0);
}

TEST_F(MainWindowTest, HelpTagsAndFileNameTranslateApart)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral("mimorix_fr"),
                            QDir(*Bundle::resourcesFolder()).filePath("translations")));
    QCoreApplication::installTranslator(&french);
    // The window is built while the translator is installed so that its help tags come out in
    // French. Both strings are copied before the translator is removed, and the last check then
    // sees the English text again. The same English word, Record, must give a verb for the button
    // and a noun for the file name.
    MainWindow* window = freshWindow();
    const QString helpTag = window->RecordCanvas()->helpTag();
    const QString fileName = MainWindow::RecordFileNameMessage();
    QCoreApplication::removeTranslator(&french);

    EXPECT_EQ(helpTag, QStringLiteral("Enregistrer"));
    EXPECT_EQ(fileName, QStringLiteral("Enregistrement"));
    EXPECT_EQ(MainWindow::RecordFileNameMessage(), QStringLiteral("Record"));
}

TEST(CanvasTest, ExceptionInAHandlerIsReportedAndTheCanvasGoesOn)
{
    Canvas canvas;
    int releases = 0;
    canvas.onMouseDown(
        [](Canvas*, int, int) -> bool { throw NilObjectException(QStringLiteral("press")); });
    canvas.onMouseUp([&](Canvas*, int, int) { ++releases; });
    click(&canvas, QEvent::MouseButtonPress);
    click(&canvas, QEvent::MouseButtonRelease);
    EXPECT_EQ(releases, 0) << "a press that failed claims nothing";
    ASSERT_EQ(testDesktop().messages().size(), 1);
    // Compares the start alone, leaving the stack text open.
    EXPECT_TRUE(testDesktop().messages().first().startsWith(QStringLiteral(
        "Unhandled exception\nType: NilObjectException\nNumber: 0\nMessage: press\nStack: ")));

    // Replaces the throwing handler on the same canvas, which shows that the earlier failure did
    // not stop later clicks.
    canvas.onMouseDown([](Canvas*, int, int) { return true; });
    click(&canvas, QEvent::MouseButtonPress);
    click(&canvas, QEvent::MouseButtonRelease);
    EXPECT_EQ(releases, 1);
}

TEST(CanvasTest, ReleaseReachesItsHandlerOnlyAfterAClaimedPress)
{
    for (bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "claimed" : "not claimed");
        // A new canvas for each round keeps a claim from the first round out of the second.
        Canvas canvas;
        canvas.resize(28, 30);
        QList<QPoint> presses;
        QList<QPoint> releases;
        canvas.onMouseDown([&](Canvas* c, int x, int y) {
            EXPECT_EQ(c, &canvas);
            presses << QPoint(x, y);
            return claim;
        });
        canvas.onMouseUp([&](Canvas*, int x, int y) { releases << QPoint(x, y); });
        click(&canvas, QEvent::MouseButtonPress);
        click(&canvas, QEvent::MouseButtonRelease);
        EXPECT_EQ(presses, QList<QPoint>{QPoint(3, 4)});
        // The press is recorded in both rounds, but the release at 3, 4 arrives only in the round
        // where the press handler returned true.
        EXPECT_EQ(releases, claim ? QList<QPoint>{QPoint(3, 4)} : QList<QPoint>{});
    }
}
