/*
 * Checks how a document reaches the application, whether named at launch or passed on by a later
 * launch, and what happens when it cannot be read or comes at a bad moment. A launch first calls
 * handOverToRunningInstance(); if that returns false, it goes on to openApplication() with its
 * documents. The later launch is played by a second InstanceChannel of the same name on another
 * thread. Results arrive through the event loop, so the tests poll with waitUntil(), and errors
 * are read from testDesktop(). A listening channel left on App would take the next launch's
 * documents, so it has to be deleted between rounds.
 */
#include "platform/Canvas.h"
#include "platform/InstanceChannel.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "recorder/Pictures.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Names = QList<QByteArray>;

// One sample to a line; playsTheDocument() relies on there being two.
const QByteArray twoSamples = "10;20;Up;Up;Up;Up;Up;-1\n30;40;Up;Up;Up;Up;Up;-1\n";

// Documents reach the application the way the desktop hands them over: named at launch or by a
// later launch, each opened once the application has opened.
class OpenDocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        closeWindows();
        document = dir.filePath(QStringLiteral("two.mimxd"));
        writeFile(document, twoSamples);
        // Without this folder the open event shows a message, which only one test here wants.
        QDir().mkpath(configHome());
    }
    void TearDown() override
    {
        closeWindows();
        QFile::remove(preferencesFile());
        // The channel is a child of App and would go on listening in the next test. If there is
        // none, null is deleted, which does nothing.
        delete App::instance()->findChild<InstanceChannel*>();
    }

    static void closeWindows()
    {
        delete MainWindow::existing();
        delete PreferencesWindow::existing();
    }
    static QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }
    static QString preferencesFile()
    {
        return QDir(configHome()).filePath(QStringLiteral("Mimorix"));
    }

    // The window is waiting to play the document it loaded.
    static bool playsTheDocument()
    {
        // A missing window counts as not yet playing, so this can be polled before the window has
        // been made.
        const MainWindow* window = MainWindow::existing();
        return window && window->sampleCount() == 2 &&
               window->WaitPlayTimer()->mode() == Timer::Mode::Single;
    }

    // The two roads by which a document comes from the desktop.
    struct Road {
        const char* name;
        bool namedAtLaunch;
    };
    static constexpr Road roads[] = {{"named at launch", true},
                                     {"handed over by a later launch", false}};
    // On the second road the launch starts with no document, and the path follows through
    // handedOverByALaterLaunch().
    static Names namedAtLaunch(const Road& road, const QByteArray& document)
    {
        return road.namedAtLaunch ? Names{document} : Names{};
    }

    // A later launch hands the path over, on a thread of its own while this one serves the
    // running instance.
    static bool handedOverByALaterLaunch(const QByteArray& path)
    {
        const InstanceChannel later(App::instance()->ApplicationNameMBS(), {});
        // One path is given, so a count of 1 means that it was taken.
        return runBlocking([&] { return later.handOver({path}); }) == 1;
    }

    QTemporaryDir dir;
    QString document;
};

TEST_F(OpenDocumentTest, DocumentThatCannotBeReadIsReportedAndThePlayerStaysIdle)
{
    // The folder has a document's suffix and does exist, so the failure comes from reading it and
    // not from a missing file.
    const QString folder = dir.filePath(QStringLiteral("folder.mimxd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    AppStartup::openApplication({QFile::encodeName(folder)});
    ASSERT_TRUE(waitUntil([] { return !testDesktop().messages().isEmpty(); }));
    EXPECT_TRUE(testDesktop().messages().first().startsWith(
        QStringLiteral("Unhandled exception\nType: IOException\nNumber: 21\nMessage: ") + folder))
        << qPrintable(testDesktop().messages().first());
    const MainWindow* window = MainWindow::existing();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // An idle player shows the play picture and has no wait running.
    EXPECT_EQ(window->PlayCanvas()->backdrop(), PlayPicture());
    EXPECT_EQ(window->WaitPlayTimer()->mode(), Timer::Mode::Off);
}

TEST_F(OpenDocumentTest, NameThatIsNotUtf8IsReportedAndNothingIsPlayed)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray name = folder + "/\xff" + "name.mimxd";
    // The byte 0xFF cannot occur in UTF-8, and a QString cannot carry it. The file is therefore
    // written under its decoded name and renamed to the raw bytes. The second file takes the
    // decoded name, so code that opened the name as text would find two samples and play them
    // instead of reporting.
    writeFile(QFile::decodeName(name), twoSamples);
    ::rename(QFile::encodeName(QFile::decodeName(name)).constData(), name.constData());
    // What the name turns into as text, a file of its own.
    writeFile(QFile::decodeName(name), twoSamples);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        testDesktop().calls.clear();
        Names documents = namedAtLaunch(road, name);
        // Nothing is listening yet, so this launch keeps its documents and runs on.
        ASSERT_FALSE(AppStartup::handOverToRunningInstance(documents, {}));
        AppStartup::openApplication(documents);
        ASSERT_TRUE(waitUntil([] { return MainWindow::existing() != nullptr; }));
        if (!road.namedAtLaunch) {
            EXPECT_TRUE(handedOverByALaterLaunch(name));
        }
        ASSERT_TRUE(waitUntil([] { return !testDesktop().messages().isEmpty(); }));
        // The report has to show the byte as the four characters \xFF, as there is no text for it.
        EXPECT_TRUE(testDesktop().messages().first().startsWith(
            QStringLiteral("Unhandled exception\nType: IOException\nNumber: %1\nMessage: %2/"
                           "\\xFFname.mimxd: ")
                .arg(EILSEQ)
                .arg(dir.path())))
            << qPrintable(testDesktop().messages().first());
        const MainWindow* window = MainWindow::existing();
        EXPECT_EQ(window->sampleCount(), 0);
        EXPECT_EQ(window->WaitPlayTimer()->mode(), Timer::Mode::Off);
        // With the channel gone, the next road again starts as the first instance.
        delete App::instance()->findChild<InstanceChannel*>();
        closeWindows();
    }
}

TEST_F(OpenDocumentTest, DocumentThatComesWhileTheOpenEventShowsAMessageWaitsForIt)
{
    // No Preferences folder can be made, so the open event shows a message.
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    // A plain file stands where a parent folder is needed, so no config folder can be made below
    // it.
    writeFile(blocker, {});
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));

    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Names documents = namedAtLaunch(road, QFile::encodeName(document));
        ASSERT_FALSE(AppStartup::handOverToRunningInstance(documents, {}));
        QStringList log;
        // Runs while the message is up. On the second road the document is handed over at just
        // that moment; on the first it is already waiting.
        testDesktop().whileShown = [&] {
            if (!road.namedAtLaunch) {
                EXPECT_TRUE(handedOverByALaterLaunch(QFile::encodeName(document)));
            }
            // Gives an opening that was queued too early its chance to happen, as the log would
            // prove nothing otherwise.
            runQueuedEvents();
            log << (MainWindow::existing() ? QStringLiteral("window during message")
                                           : QStringLiteral("no window during message"));
        };
        AppStartup::openApplication(documents);
        EXPECT_TRUE(waitUntil(playsTheDocument));
        // A single entry also shows that there was just one message.
        EXPECT_EQ(log, QStringList{"no window during message"});
        EXPECT_TRUE(MainWindow::existing() && MainWindow::existing()->isVisible());
        delete App::instance()->findChild<InstanceChannel*>();
        closeWindows();
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

TEST_F(OpenDocumentTest, DocumentsThatComeWhileAReportIsUpWaitForItAndNoReportNests)
{
    // Each FIFO ends in a report of its own.
    QStringList fifos;
    for (int i = 0; i < 4; ++i) {
        fifos << dir.filePath(QStringLiteral("fifo%1.mimxd").arg(i));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifos.last()).constData(), 0600), 0);
    }
    Names documents;
    ASSERT_FALSE(AppStartup::handOverToRunningInstance(documents, {}));
    AppStartup::openApplication({});
    ASSERT_TRUE(waitUntil([] { return MainWindow::existing() != nullptr; }));

    // shown counts the reports so far, depth those open at this moment, and deepest the highest
    // depth reached. A report opened from within another would raise depth to 2 before the first
    // had returned.
    int shown = 0;
    int depth = 0;
    int deepest = 0;
    testDesktop().whileShown = [&] {
        deepest = std::max(deepest, ++depth);
        // Only the first report hands over the other three, so they are all waiting while it is
        // still up.
        if (++shown == 1) {
            for (const QString& fifo : fifos.mid(1)) {
                EXPECT_TRUE(handedOverByALaterLaunch(QFile::encodeName(fifo)));
            }
        }
        runQueuedEvents();
        --depth;
    };
    EXPECT_TRUE(handedOverByALaterLaunch(QFile::encodeName(fifos.first())));
    ASSERT_TRUE(waitUntil([&] { return shown == int(fifos.size()); }));
    EXPECT_EQ(deepest, 1) << "a report opened inside another";
    const QStringList messages = testDesktop().messages();
    ASSERT_EQ(messages.size(), fifos.size());
    // The reports must follow the order in which the documents were handed over.
    for (qsizetype i = 0; i < fifos.size(); ++i) {
        EXPECT_TRUE(messages[i].contains(fifos[i])) << qPrintable(messages[i]);
    }
    EXPECT_TRUE(MainWindow::existing()->isVisible());
}

TEST_F(OpenDocumentTest, LaterLaunchHandsItsDocumentsToTheRunningInstance)
{
    // Plays the running instance by itself, without openApplication(), so that the paths can be
    // collected as they arrive.
    InstanceChannel running(App::instance()->ApplicationNameMBS(), {});
    ASSERT_EQ(running.claim(), InstanceChannel::Claim::Listening);
    QStringList received;
    running.onDocument([&](const QByteArray& path) { received << QFile::decodeName(path); });
    struct Case {
        const char* name;
        Names documents;
        bool handedOver;
        QStringList received;
    };
    // The relative name has to arrive as an absolute path, because the running instance may have
    // another current folder.
    const Case cases[] = {
        {"no document: the launch runs on its own", {}, false, {}},
        {"two documents, one named from the launch's folder",
         {QFile::encodeName(document), "relative.mimxd"},
         true,
         {document, QDir::current().absoluteFilePath(QStringLiteral("relative.mimxd"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        Names documents = c.documents;
        EXPECT_EQ(runBlocking([&] { return AppStartup::handOverToRunningInstance(documents, {}); }),
                  c.handedOver);
        // With no document both sizes are 0 and the wait ends at once.
        EXPECT_TRUE(waitUntil([&] { return received.size() == c.received.size(); }));
        EXPECT_EQ(received, c.received);
        // Documents that were handed over leave the list, so this launch has none to open;
        // otherwise the list stays as it was.
        EXPECT_EQ(documents, c.handedOver ? Names() : c.documents);
    }
    EXPECT_FALSE(MainWindow::existing()) << "the later launch opened a window";
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

TEST_F(OpenDocumentTest, WithoutAPrivateFolderForTheChannelTheLaunchRunsOn)
{
    // Serves only to learn where the channel's folder is; it never claims the channel.
    const InstanceChannel probe(App::instance()->ApplicationNameMBS(), {});
    QDir(probe.folder()).removeRecursively();
    // A plain file in the folder's place keeps the channel from getting a folder there. It is
    // removed after the call so that later tests can have theirs.
    writeFile(probe.folder(), {});
    Names documents = {QFile::encodeName(document)};
    EXPECT_FALSE(AppStartup::handOverToRunningInstance(documents, {}));
    QFile::remove(probe.folder());
    EXPECT_EQ(documents, Names{QFile::encodeName(document)});
    // The launch prints a line and shows no message, as the missing channel does not keep it from
    // running.
    EXPECT_EQ(testDesktop().calls,
              QStringList{QStringLiteral("print:Documents of later launches cannot reach this "
                                         "one: no private folder at ") +
                          probe.folder() + u'.'});
    EXPECT_FALSE(App::instance()->findChild<InstanceChannel*>());
}

} // namespace
