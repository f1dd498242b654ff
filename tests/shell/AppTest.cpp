/*
 * Drives the application object through what it has to answer (unhandled exceptions, messages,
 * Apple events, menu items, signals and the open event) and compares what reaches the recording
 * desktop with the expected calls. The App instance, the main window, the preferences and the
 * recorded calls are shared by the whole process, so loops clear the calls before a case and tests
 * that open a window delete it at their end. Tests that quit run the real event loop through
 * runUntilExit, start the quit from inside it and check the exit code it returns.
 */
#include "shell/App.h"

#include "platform/Bundle.h"
#include "platform/Exceptions.h"
#include "platform/QuitSignals.h"
#include "preferences/PreferencesModule.h"
#include "recorder/MainWindow.h"
#include "shell/AppStartup.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// An exception whose message, number and stack the test chooses.
class FakeException : public RuntimeException {
public:
    // Message and number go to the base class. The stack stays here, because Stack() is the one
    // method overridden.
    FakeException(QString message, qint32 number, QStringList stack)
        : RuntimeException(std::move(message), number), stack_(std::move(stack))
    {
    }
    QStringList Stack() const override { return stack_; }

private:
    QStringList stack_;
};

// Numbered entries ("s0", "s1" and so on) let a report line show which entry it came from. Zero
// entries give an empty list.
QStringList stackOf(int entries)
{
    QStringList stack;
    for (int i = 0; i < entries; ++i) {
        stack << QStringLiteral("s%1").arg(i);
    }
    return stack;
}

// One row of the report test. expectedLines leaves out the heading "Unhandled exception", which is
// put in front at the comparison.
struct ReportCase {
    const char* name;
    QString message;
    qint32 number;
    int stackEntries;
    QStringList expectedLines;
};

class AppTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The tests that call runMenuHandler depend on
    // it.
    static void SetUpTestSuite() { AppStartup::ApplicationAddMenuHandlers(); }
};

} // namespace

TEST_F(AppTest, NilExceptionReportsOneLine)
{
    // A null exception still counts as handled and gives the heading alone, without type or
    // number.
    EXPECT_TRUE(App::instance()->Event_UnhandledException(nullptr));
    EXPECT_EQ(testDesktop().messages(), QStringList{QStringLiteral("Unhandled exception")});
}

TEST_F(AppTest, ReportLinesFollowTheException)
{
    // The type line carries the qualified class name, so renaming FakeException or moving it out
    // of the unnamed namespace changes this text.
    const QString type = QStringLiteral("Type: (anonymous namespace)::FakeException");
    // An empty message gives no Message line and an empty stack no Stack line, while the number is
    // printed even when it is 0 or negative. Of six stack entries s0 to s3 are reported, and four
    // entries are reported in full, so the cut comes after the fourth. The first entry follows
    // "Stack: ", the later ones "- ".
    const std::vector<ReportCase> cases = {
        {"empty message, six stack entries",
         {},
         43,
         6,
         {type, "Number: 43", "Stack: s0", "- s1", "- s2", "- s3"}},
        {"no stack", "disk full", 28, 0, {type, "Number: 28", "Message: disk full"}},
        {"one stack entry", "m", 0, 1, {type, "Number: 0", "Message: m", "Stack: s0"}},
        {"four stack entries", {}, 1, 4, {type, "Number: 1", "Stack: s0", "- s1", "- s2", "- s3"}},
        {"negative number", {}, -5, 0, {type, "Number: -5"}},
        {"message with line breaks", "a\nb", 2, 0, {type, "Number: 2", "Message: a", "b"}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the size check below would count the reports of earlier rows too.
        testDesktop().calls.clear();
        const FakeException error(c.message, c.number, stackOf(c.stackEntries));
        EXPECT_TRUE(App::instance()->Event_UnhandledException(&error));
        // Ends the test when no message came, since first() needs a list that is not empty.
        ASSERT_EQ(testDesktop().messages().size(), 1);
        EXPECT_EQ(testDesktop().messages().first(),
                  QStringLiteral("Unhandled exception\n") + c.expectedLines.join(u'\n'));
    }
}

TEST_F(AppTest, DisplayMessageBringsToFrontThenBeepsThenShows)
{
    // The empty text is a case of its own: it is still shown, after the same two steps.
    for (const QString& text : {QStringLiteral("Hello"), QString()}) {
        testDesktop().calls.clear();
        App::instance()->displayMessage(text);
        // Compares the whole list of calls rather than messages(), because the order of the three
        // steps is what counts.
        EXPECT_EQ(testDesktop().calls, (QStringList{QStringLiteral("front"), QStringLiteral("beep"),
                                                    QStringLiteral("message:") + text}));
    }
}

TEST_F(AppTest, OnlyTheQuitAppleEventIsHandled)
{
    struct Case {
        const char* eventClass;
        const char* eventID;
        bool handled;
    };
    // Class and ID are compared without regard to case, and both must match: "quit" under "misc"
    // is refused, and so is "aevt" with "odoc" or with an empty ID.
    const Case cases[] = {
        {"aevt", "quit", true}, {"AEVT", "QUIT", true},  {"aevt", "odoc", false},
        {"aevt", "", false},    {"misc", "quit", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.eventClass) + "/" + c.eventID);
        // A closed main window is deleted once its close has returned.
        QPointer<MainWindow> window = MainWindow::instance();
        window->show();
        if (c.handled) {
            // The event has to be sent from inside the running loop, because handling it is what
            // ends that loop.
            const int code = runUntilExit([&] {
                EXPECT_TRUE(App::instance()->Event_HandleAppleEvent(
                    AppleEvent{}, QLatin1String(c.eventClass), QLatin1String(c.eventID)));
            });
            EXPECT_EQ(code, 0);
            // Depending on whether the deferred deletion has run yet, the pointer is null or the
            // window is still there but hidden. Both are right here.
            EXPECT_TRUE(window.isNull() || !window->isVisible());
            // If the old window is gone, data() is null and this checks that instance() gives a
            // window at all. If it still waits for its deletion, this checks that another one is
            // given.
            EXPECT_NE(MainWindow::instance(), window.data())
                << "a closed window is not handed out again";
        } else {
            EXPECT_FALSE(App::instance()->Event_HandleAppleEvent(
                AppleEvent{}, QLatin1String(c.eventClass), QLatin1String(c.eventID)));
            EXPECT_TRUE(window->isVisible());
        }
        // Removes the window this case leaves behind, so that the next one starts with a new
        // window. Without a window existing() is null, and deleting null does nothing.
        delete MainWindow::existing();
    }
}

TEST_F(AppTest, QuitItemClosesTheMainWindowThenSavesThePreferences)
{
    const QString prefs =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Mimorix"));
    // With the old file gone, the one read at the end must have been written by this quit.
    QFile::remove(prefs);
    PreferencesModule::mainWindowLeft_ = 12;
    QPointer<MainWindow> window = MainWindow::instance();
    window->show();
    // Starts as true, so that the check at the end also fails when aboutToQuit never comes.
    bool visibleAtSave = true;
    // Closing comes first: the save sees the window already hidden.
    const auto watch = QObject::connect(App::instance(), &QCoreApplication::aboutToQuit,
                                        [&] { visibleAtSave = window && window->isVisible(); });
    EXPECT_EQ(runUntilExit([] {
                  EXPECT_TRUE(App::instance()->runMenuHandler(QStringLiteral("AppleQuit")));
              }),
              0);
    // The lambda refers to local variables while App outlives the test, so the connection must be
    // cut before they go.
    QObject::disconnect(watch);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_FALSE(visibleAtSave);
    QFile saved(prefs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("APPLICATIONNAME = Mimorix\n"));
    delete MainWindow::existing();
}

TEST_F(AppTest, MenuHandlersAreRegisteredByItemName)
{
    // A name without a registered handler gives false and is no error.
    EXPECT_FALSE(App::instance()->runMenuHandler(QStringLiteral("EditCut")));

    struct Case {
        const char* item;
        const char* address;
    };
    const Case pages[] = {
        {"HelpWebsite", "mimorix.example.org"},
        {"HelpContact", "mimorix.example.org/contacts.php"},
        {"HelpDocumentation", "mimorix.example.org/contentsgrid.php"},
        {"HelpTranslate", "mimorix.example.org/translate.php"},
    };
    for (const Case& c : pages) {
        SCOPED_TRACE(c.item);
        testDesktop().calls.clear();
        EXPECT_TRUE(App::instance()->runMenuHandler(QLatin1String(c.item)));
        // The addresses go to the desktop without a scheme. As the full list of calls is compared,
        // an item that also showed a message would fail.
        EXPECT_EQ(testDesktop().calls,
                  QStringList{QStringLiteral("open:") + QLatin1String(c.address)});
    }
}

TEST_F(AppTest, ExceptionEscapingAnEventIsReportedAndTheLoopGoesOn)
{
    int after = 0;
    const int code = runUntilExit([&] {
        // The first timer throws out of its slot, the second counts and then ends the loop. Had
        // the exception ended the loop, the second would not have run and after would still be 0.
        QTimer::singleShot(0, App::instance(), [] { throw IOException(13, QStringLiteral("/x")); });
        QTimer::singleShot(0, App::instance(), [&] {
            ++after;
            QCoreApplication::exit(0);
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(testDesktop().messages().size(), 1);
    // For number 13 the system's text "Permission denied" follows the path. Only the start is
    // compared, so that stack lines may come after it.
    EXPECT_TRUE(testDesktop().messages().first().startsWith(QStringLiteral(
        "Unhandled exception\nType: IOException\nNumber: 13\nMessage: /x: Permission denied")));
}

// The built bundle's info file with other facts than the shipped ones, so that only a reading
// of the file gives them.
TEST_F(AppTest, ApplicationFactsComeFromTheBundle)
{
    // Kept in order to be set again at the end, since the resources folder is a setting of the
    // whole process that later tests read.
    const QString built = Bundle::resourcesFolder().value_or(QString());
    QFile shipped(QDir(built).filePath(QStringLiteral("Info.ini")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString info = QString::fromUtf8(shipped.readAll());
    const std::vector<std::pair<const char*, const char*>> facts = {{"Name", "Testorix"},
                                                                    {"MajorVersion", "7"},
                                                                    {"MinorVersion", "12"},
                                                                    {"CreatorCode", "TSTX"}};
    for (const auto& [key, value] : facts) {
        // With MultilineOption ^ and $ match at every line, so the key "Name" finds the line
        // beginning with "Name=" and no line that merely contains it. That line becomes
        // "Name=Testorix".
        const QRegularExpression line(QStringLiteral("^%1=.*$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        // If the key were missing, replace would change nothing and the checks below would fail
        // for an unclear reason.
        ASSERT_TRUE(info.contains(line)) << key;
        info.replace(line, QStringLiteral("%1=%2").arg(QLatin1String(key), QLatin1String(value)));
    }
    // The folder is deleted when this object goes out of scope, so the bundle must point back to
    // the built folder by then.
    QTemporaryDir resources;
    writeFile(resources.filePath(QStringLiteral("Info.ini")), info.toUtf8());
    Bundle::setResourcesFolderForTesting(resources.path());

    const App* app = App::instance();
    EXPECT_EQ(app->ApplicationNameMBS(), QStringLiteral("Testorix"));
    EXPECT_EQ(app->ApplicationCreatorCodeMBS(), QStringLiteral("TSTX"));
    EXPECT_EQ(app->MajorVersion(), 7);
    EXPECT_EQ(app->MinorVersion(), 12);
    EXPECT_EQ(app->versionText(), QStringLiteral("7.12"));
    Bundle::setResourcesFolderForTesting(built);
}

TEST_F(AppTest, WorkQueuedWhileTheOpenEventShowsAMessageWaitsForIt)
{
    // No Preferences folder can be made, so the open event shows a message.
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QString blocker = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    // The path leads through a plain file, so the folder "config" cannot be created below it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
    App* app = App::instance();
    // Must come before the signal is raised: SIGTERM without a handler would end the test process.
    app->watchQuitRequests();

    QStringList log;
    // Runs while the message is shown, which puts a quit request and turns of the loop in the
    // middle of the open event. Work let through by those turns would make a window, and the log
    // would then read "window during message".
    testDesktop().whileShown = [&log] {
        log << QStringLiteral("message");
        ::raise(SIGTERM);
        // Several turns, because an event handled in one may queue another for the next.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        log << (MainWindow::existing() ? QStringLiteral("window during message")
                                       : QStringLiteral("no window during message"));
    };
    const auto watch = QObject::connect(app, &QCoreApplication::aboutToQuit, [&log] {
        log << (MainWindow::existing() ? QStringLiteral("quit with a window")
                                       : QStringLiteral("quit"));
    });
    const int code =
        runUntilExit([] { AppStartup::openApplication({"/nonexistent/record.mimxd"}); });
    QObject::disconnect(watch);
    // Takes away the watcher that watchQuitRequests set up, so that later tests run without it.
    delete app->findChild<QuitSignals*>();
    qputenv("XDG_CONFIG_HOME", savedConfigHome);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.join(QStringLiteral(", ")).toStdString(),
              "message, no window during message, quit");
    // The save's message at a quit by signal goes to standard error.
    EXPECT_TRUE(testDesktop().calls.contains(
        QStringLiteral("print:The \"Preferences\" folder does not exist.")));
    EXPECT_FALSE(MainWindow::existing() && MainWindow::existing()->isVisible())
        << "a window shown after the quit was asked for";
    delete MainWindow::existing();
}

TEST_F(AppTest, AFailedSaveAtQuitIsShownOnlyWhereSomebodyAsked)
{
    const QString prefs =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Mimorix"));
    App* app = App::instance();
    app->watchQuitRequests();
    struct Case {
        const char* name;
        std::function<void()> quit;
        const char* shownAs;
    };
    // Somebody sits in front of the menu item and the close box and gets the message shown. A
    // signal may arrive with nobody there, so its text is printed instead.
    const Case cases[] = {
        {"Quit item", [app] { app->runMenuHandler(QStringLiteral("AppleQuit")); }, "message:"},
        {"close box", [] { MainWindow::instance()->close(); }, "message:"},
        {"SIGTERM", [] { ::raise(SIGTERM); }, "print:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefs);
        PreferencesModule::loadPreferences();
        // What cannot be replaced where the file should go.
        ASSERT_TRUE(QDir().mkpath(prefs));
        MainWindow::instance()->show();
        testDesktop().calls.clear();
        EXPECT_EQ(runUntilExit(c.quit), 0);
        // The filter leaves out the front and beep calls. Comparing with a list of one entry also
        // makes sure that the text does not come twice.
        EXPECT_EQ(testDesktop().calls.filter(QStringLiteral("could not be created")),
                  QStringList{QLatin1String(c.shownAs) +
                              QStringLiteral("The preferences file could not be created.")})
            << testDesktop().calls.join(u'|').toStdString();
        EXPECT_TRUE(PreferencesModule::saveFailed());
        // The folder must go before the next row, as QFile::remove deletes files and not folders.
        QDir(prefs).removeRecursively();
        delete MainWindow::existing();
    }
    delete app->findChild<QuitSignals*>();

    // With the folder out of the way the save works and takes back the failure mark. SIGTERM was
    // the last row, so the message below also proves that printing does not outlast that quit.
    PreferencesModule::savePreferences();
    EXPECT_FALSE(PreferencesModule::saveFailed());
    testDesktop().calls.clear();
    app->displayMessage(QStringLiteral("after"));
    EXPECT_EQ(testDesktop().messages(), QStringList{QStringLiteral("after")})
        << "messages after an unattended quit are shown again";
}
