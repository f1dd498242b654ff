/*
 * Tests how the Load and Save buttons of the recorder window treat documents: the normal round
 * trip, dialogs and paths that lead to no file, and files that the system refuses to read or
 * write. Each test starts with a window that holds three samples; load and save queue the dialog's
 * answer and click the button, and the checks look at the record, the folder and the calls that
 * reached the desktop. Faults are real ones, made with permissions, FIFOs, a lowered file size
 * limit and small mounts. Cases the machine cannot set up are collected and handed over at the
 * end, so the remaining cases still run.
 */
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "preferences/PreferencesModule.h"
#include "recorder/MainWindow.h"
#include "recorder/Pictures.h"
#include "support/CanvasClicks.h"
#include "support/QueuedFileDialogs.h"
#include "support/RecordingDesktop.h"
#include "support/SaveFolder.h"
#include "support/ScratchMount.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Eight fields to a line: x, y, the button, four more Up or Down states and a number. The second
// line reads back as Sample{-5, 7, false, true, true, false, false, 12}, so Down is true.
const QByteArray twoSamples = "10;20;Down;Up;Up;Up;Up;-1\n-5;7;Up;Down;Down;Up;Up;12\n";
// Differs from twoSamples in length, so sampleCount() alone tells which of the two the window
// holds.
const QByteArray threeSamples =
    "1;1;Up;Up;Up;Up;Up;1\n2;2;Up;Up;Up;Up;Up;2\n3;3;Up;Up;Up;Up;Up;3\n";
const QString filter = QStringLiteral("Mimorix Document (*.mimxd)");

// A new window per test, holding the record of threeSamples, in a folder that an unprivileged
// user may look into.
class MainWindowDocumentsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // These fields are static and outlive a window, so they are set before the new one is
        // made; a position from an earlier test would carry over otherwise.
        PreferencesModule::mainWindowLeft_ = -1;
        PreferencesModule::mainWindowTop_ = -1;
        // A window left by an earlier test has to go first, or instance() could hand it out again
        // with its old record. Deleting null does nothing.
        delete MainWindow::existing();
        window = MainWindow::instance();
        // QTemporaryDir gives its folder to the owner alone, which would shut out the user that
        // some cases switch to.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        previous = pathOf(QStringLiteral("previous.mimxd"));
        writeFile(previous, threeSamples);
        window->loadFile(previous);
        ASSERT_EQ(window->sampleCount(), 3);
        // Calls made during the set-up must not count in the tests that expect none.
        testDesktop().calls.clear();
    }
    void TearDown() override { delete MainWindow::existing(); }

    QString pathOf(const QString& name) const { return dir.filePath(name); }

    QString document(const QString& name, const QByteArray& bytes) const
    {
        const QString path = pathOf(name);
        writeFile(path, bytes);
        return path;
    }

    // An answer of nullopt stands for a cancelled dialog. It is queued before the click, which
    // opens the dialog.
    void load(const std::optional<QString>& answer)
    {
        testFileDialogs().queueAnswer(answer);
        clickCanvas(window->LoadCanvas());
    }

    void save(const std::optional<QString>& answer)
    {
        testFileDialogs().queueAnswer(answer);
        clickCanvas(window->SaveCanvas());
    }

    // The record as a document, written by the Save button.
    QByteArray savedRecord()
    {
        // A name of its own, so that the file under test is not overwritten. The file stays in the
        // folder and the click adds a dialog request, so a test must list the folder or count the
        // requests before it calls this.
        const QString path = pathOf(QStringLiteral("saved-record.mimxd"));
        save(path);
        return readFile(path);
    }

    // Nothing of the window but the record has changed: the idle display, all timers off.
    void expectWindowUntouched() const
    {
        EXPECT_EQ(window->LoadCanvas()->backdrop(), LoadPicture());
        EXPECT_EQ(window->SaveCanvas()->backdrop(), SavePicture());
        EXPECT_EQ(window->PlayCanvas()->backdrop(), PlayPicture());
        EXPECT_EQ(window->RecordCanvas()->backdrop(), RecordPicture());
        EXPECT_EQ(window->PreferencesCanvas()->backdrop(), PreferencesPicture());
        for (Timer* timer : {window->RecordTimer(), window->WaitRecordTimer(), window->PlayTimer(),
                             window->WaitPlayTimer()}) {
            // The object name tells which of the four timers failed.
            EXPECT_EQ(timer->mode(), Timer::Mode::Off) << qPrintable(timer->objectName());
        }
    }

    // One unhandled-exception report of an IOException with errno for path.
    static void expectReported(int expectedErrno, const QString& path)
    {
        const QStringList messages = testDesktop().messages();
        // The assertion leaves this helper but not the test that called it. It is needed here
        // because first() must not be called on an empty list.
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(u'|'));
        // Compares the report only as far as the path, which leaves the wording of the cause open.
        const QString head = QStringLiteral("Unhandled exception\nType: IOException\nNumber: %1\n"
                                            "Message: %2: ")
                                 .arg(expectedErrno)
                                 .arg(path);
        EXPECT_TRUE(messages.first().startsWith(head)) << qPrintable(messages.first());
    }

    QTemporaryDir dir;
    MainWindow* window = nullptr;
    // The document that the set-up loads; it stays on disk, so a test can also save over it.
    QString previous;
};

TEST_F(MainWindowDocumentsTest, LoadButtonAsksForARecordDocumentAndLoadsTheChoice)
{
    load(document(QStringLiteral("two.mimxd"), twoSamples));
    ASSERT_EQ(testFileDialogs().requests.size(), 1u);
    const QueuedFileDialogs::Request& request = testFileDialogs().requests.front();
    EXPECT_EQ(request.kind, QStringLiteral("open"));
    EXPECT_EQ(request.filter, filter);
    EXPECT_EQ(request.parent, window);
    ASSERT_EQ(window->sampleCount(), 2);
    EXPECT_EQ(window->record().at(1), (Sample{-5, 7, false, true, true, false, false, 12}));
    // Saving what was loaded must give the same bytes, signs and field order included. This comes
    // after the checks of the request because it opens a second dialog.
    EXPECT_EQ(savedRecord(), twoSamples);
    expectWindowUntouched();
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

// A choice that leads to no file changes nothing and reports nothing. Each case goes through the
// button and through loadFile directly, and a count of 3 after either shows that the record was
// not replaced.
TEST_F(MainWindowDocumentsTest, WhatNamesNoFileKeepsTheRecordQuietly)
{
    struct Case {
        const char* name;
        std::optional<QString> file;
    };
    const QString dangling = pathOf(QStringLiteral("dangling.mimxd"));
    // The target is not created, so the link itself exists while opening it finds no file.
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("gone.mimxd")), dangling));
    // The path through a file fails with ENOTDIR and not ENOENT, and has to be just as quiet. The
    // empty path is an answer that holds an empty string, so it is a different case from the
    // cancelled dialog.
    const std::vector<Case> cases = {
        {"cancelled dialog", std::nullopt},
        {"missing file", pathOf(QStringLiteral("missing.mimxd"))},
        {"missing folder", pathOf(QStringLiteral("none/missing.mimxd"))},
        {"path through a file", previous + QStringLiteral("/missing.mimxd")},
        {"dangling link", dangling},
        {"empty path", QString()},
    };
    for (const Case& c : cases) {
        load(c.file);
        EXPECT_EQ(window->sampleCount(), 3) << c.name;
        window->loadFile(c.file);
        EXPECT_EQ(window->sampleCount(), 3) << c.name;
    }
    EXPECT_EQ(savedRecord(), threeSamples);
    expectWindowUntouched();
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

// A file of no bytes is a valid document without samples, so it replaces the record, whereas a
// missing file keeps it. Saving that record gives an empty file again.
TEST_F(MainWindowDocumentsTest, EmptyDocumentEmptiesTheRecord)
{
    load(document(QStringLiteral("empty.mimxd"), {}));
    EXPECT_EQ(window->sampleCount(), 0);
    expectWindowUntouched();
    EXPECT_EQ(savedRecord(), QByteArray());
}

TEST_F(MainWindowDocumentsTest, SaveButtonProposesRecordWithTheExtensionAndWritesTheRecord)
{
    const QString path = pathOf(QStringLiteral("chosen.mimxd"));
    save(path);
    ASSERT_EQ(testFileDialogs().requests.size(), 1u);
    const QueuedFileDialogs::Request& request = testFileDialogs().requests.front();
    EXPECT_EQ(request.kind, QStringLiteral("save"));
    EXPECT_EQ(request.filter, filter);
    EXPECT_EQ(request.defaultName, QStringLiteral("Record.mimxd"));
    EXPECT_EQ(request.parent, window);
    EXPECT_EQ(readFile(path), threeSamples);
    // With size 0 the call only asks whether the attribute is there. Where it is not, as on a file
    // system without user attributes, the two checks are passed over.
    if (::getxattr(QFile::encodeName(path).constData(), "user.mac.type", nullptr, 0) >= 0) {
        EXPECT_EQ(Files::macType(path), QStringLiteral("MIMX"));
        EXPECT_EQ(Files::macCreator(path), QStringLiteral("MIMX"));
    }
    EXPECT_EQ(window->sampleCount(), 3);
    expectWindowUntouched();
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

TEST_F(MainWindowDocumentsTest, SaveReplacesAnExistingDocument)
{
    const QString path = document(QStringLiteral("old.mimxd"), twoSamples);
    save(path);
    EXPECT_EQ(readFile(path), threeSamples);
    // The listing shows that the save leaves no temporary or backup file beside the document.
    EXPECT_EQ(folderListing(dir.path()),
              QStringList({QStringLiteral("old.mimxd"), QStringLiteral("previous.mimxd")}));
}

TEST_F(MainWindowDocumentsTest, CancelledSaveWritesNothing)
{
    save(std::nullopt);
    // Shows that the dialog did open, so the unchanged folder comes from the cancelled answer and
    // not from a click that went nowhere.
    EXPECT_EQ(testFileDialogs().requests.size(), 1u);
    EXPECT_EQ(folderListing(dir.path()), QStringList{QStringLiteral("previous.mimxd")});
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

struct FaultCase {
    const char* name;
    // Chooses the button: Save when true, Load when false.
    bool saving;
    // Makes the file the dialog answers with.
    std::function<QString(const QString& folder)> prepare;
    int expectedErrno;
    // Root passes the permission checks, so a fault made from a file mode shows only to a user
    // without that privilege.
    bool needsUnprivileged;
};

// The mode is taken away last, since an owner without privileges could not write the content
// afterwards.
QString unreadableDocument(const QString& folder)
{
    const QString path = folder + QStringLiteral("/unreadable.mimxd");
    writeFile(path, twoSamples);
    ::chmod(QFile::encodeName(path).constData(), 0);
    return path;
}

// Returns a path inside the folder but creates no file there; with mode 0555, saving to it means
// adding an entry that the folder refuses. The name "locked" must stay as it is, because the loop
// of the test uses it to give the folder its mode back.
QString inFolderOfMode(const QString& folder, mode_t mode)
{
    const QString locked = folder + QStringLiteral("/locked");
    QDir().mkpath(locked);
    ::chmod(QFile::encodeName(locked).constData(), mode);
    return locked + QStringLiteral("/new.mimxd");
}

QString fifo(const QString& folder)
{
    const QString path = folder + QStringLiteral("/fifo.mimxd");
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
}

// A folder with a document's name, used for loading as well as saving; both end in EISDIR.
QString subfolder(const QString& folder)
{
    const QString path = folder + QStringLiteral("/folder.mimxd");
    QDir().mkpath(path);
    return path;
}

// Each fault is reported as an unhandled exception; the record, the window and the program go
// on as they were.
TEST_F(MainWindowDocumentsTest, FileThatCannotBeReadOrWrittenIsReportedAndKeepsTheRecord)
{
    const std::vector<FaultCase> cases = {
        {"unreadable file", false, unreadableDocument, EACCES, true},
        {"file in a folder that cannot be searched", false,
         [](const QString& f) {
             // The folder is open at first so that the document can be put into it, and is closed
             // only afterwards. The load then fails on the way to the file, whatever the file's
             // own mode is.
             const QString path = inFolderOfMode(f, 0700);
             writeFile(path, twoSamples);
             ::chmod(QFile::encodeName(f + QStringLiteral("/locked")).constData(), 0);
             return path;
         },
         EACCES, true},
        {"folder", false, subfolder, EISDIR, false},
        {"device", false, [](const QString&) { return QStringLiteral("/dev/null"); }, EINVAL,
         false},
        {"folder that cannot be written", true,
         [](const QString& f) { return inFolderOfMode(f, 0555); }, EACCES, true},
        {"missing folder", true, [](const QString& f) { return f + QStringLiteral("/none/x"); },
         ENOENT, false},
        {"over a folder", true, subfolder, EISDIR, false},
        {"over a FIFO", true, fifo, EINVAL, false},
        {"over a device", true, [](const QString&) { return QStringLiteral("/dev/null"); }, EINVAL,
         false},
    };
    QList<CaseNotRun> notRun;
    // The cases share one window, so a fault that changed the record would show in the checks of
    // its own case and of those after it.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        ::chmod(QFile::encodeName(caseDir.path()).constData(), 0755);
        // Prepared with the test's own rights; only the click further down runs without
        // privileges.
        const QString path = c.prepare(caseDir.path());
        // expectReported wants exactly one message, so the report of the previous case must be
        // gone.
        testDesktop().calls.clear();
        if (!runUnprivilegedIf(c.needsUnprivileged, [&] { c.saving ? save(path) : load(path); })) {
            notRun.append({QLatin1String(c.name), Unprivileged::inactiveReason()});
            continue;
        }
        expectReported(c.expectedErrno, path);
        EXPECT_EQ(window->sampleCount(), 3);
        expectWindowUntouched();
        // So that the temporary folder can be removed.
        ::chmod(QFile::encodeName(caseDir.path() + QStringLiteral("/locked")).constData(), 0755);
    }
    // Removes the last fault's report, so that the final check proves a good save and a good load
    // still go through without a message.
    testDesktop().calls.clear();
    EXPECT_EQ(savedRecord(), threeSamples);
    load(document(QStringLiteral("two.mimxd"), twoSamples));
    EXPECT_EQ(window->sampleCount(), 2);
    EXPECT_TRUE(testDesktop().calls.isEmpty());
    skipForCasesNotRun(notRun);
}

// Opens the FIFO's other end if a reader still waits after the bound, so that a reader that
// blocks fails the test instead of hanging it.
class FifoUnblocker {
public:
    // Starts the watching thread at once, so the five seconds run from here and not from the load.
    explicit FifoUnblocker(QString path) : path_(std::move(path))
    {
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            // The predicate covers both a spurious wake-up and a finish() that ran before the
            // thread got this far. A false result means that the time is up and done_ is still
            // unset.
            if (!finished_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) {
                // With O_NONBLOCK, opening a FIFO for writing fails with ENXIO when no reader has
                // it open, instead of blocking this thread as well. Success therefore proves that
                // a reader was there; the open lets it go on and the close then gives it the end
                // of the file.
                const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
                unblocked_ = fd >= 0;
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        });
    }
    // Joins the thread even when a test leaves early, since destroying a joinable std::thread ends
    // the program. After an explicit finish() there is nothing left to join.
    ~FifoUnblocker() { finish(); }

    // True when a reader had to be let go.
    bool finish()
    {
        {
            // The lock ends with this block, before the join: the thread needs the mutex to leave
            // its wait, so joining while holding it would hang.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
        // Needs no lock, as the thread that writes it has been joined.
        return unblocked_;
    }

private:
    QString path_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool unblocked_ = false;
    // Assigned in the constructor's body, when all the other members have been built, so the
    // thread can use them from its start.
    std::thread thread_;
};

// A plain open of a FIFO for reading blocks until a writer comes. The load has to refuse the file
// without such a wait and name the reason in its message.
TEST_F(MainWindowDocumentsTest, FifoIsReportedWithoutWaitingForAWriter)
{
    const QString path = fifo(dir.path());
    // Has to be there before the load, because a blocked load would not return to start it.
    FifoUnblocker unblocker(path);
    load(path);
    EXPECT_FALSE(unblocker.finish()) << "the load waited on the FIFO";
    expectReported(EINVAL, path);
    // The list is tested for being empty once more below, since a failure inside expectReported
    // does not end this test.
    const QStringList messages = testDesktop().messages();
    EXPECT_TRUE(
        !messages.isEmpty() &&
        messages.first().contains(QStringLiteral("\nMessage: %1: Not a regular file\n").arg(path)))
        << qPrintable(messages.join(u'|'));
    EXPECT_EQ(window->sampleCount(), 3);
}

// Lowers the largest file this process may write, so a write fails part way with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with EFBIG and the program can report it.
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. The hard limit keeps its value, so the destructor can
        // raise the soft one again without privileges.
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // The limit goes back before the handler, so no write can meet the lowered limit while the
    // signal would end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    // The destructor of a copy would lift the limit while the original still needs it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
    bool active_ = false;
};

TEST_F(MainWindowDocumentsTest, SaveThatFailsPartWayLeavesThePreviousDocumentWhole)
{
    QByteArray many;
    for (int i = 0; i < 20000; ++i) {
        many += QByteArray::number(i) + ";" + QByteArray::number(-i) + ";Up;Down;Up;Up;Up;-1\n";
    }
    window->loadFile(document(QStringLiteral("many.mimxd"), many));
    ASSERT_EQ(window->sampleCount(), 20000);
    // The document comes to 637779 bytes against the 262144 asked for here. With the limit of
    // 65536 set below, the save therefore breaks off with most of the document still unwritten.
    ASSERT_GT(many.size(), 4 * 64 * 1024) << "the document must outgrow the write buffer";
    const QString target = previous;
    {
        // The limit lasts only for this block, so it is lifted again before the checks and before
        // the second save.
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        save(target);
    }
    expectReported(EFBIG, target);
    // The target must hold its three old lines, neither emptied nor cut short, and the listing
    // that follows must show no partial file.
    EXPECT_EQ(readFile(target), threeSamples);
    EXPECT_EQ(folderListing(dir.path()),
              QStringList({QStringLiteral("many.mimxd"), QStringLiteral("previous.mimxd")}));
    EXPECT_EQ(window->sampleCount(), 20000);
    testDesktop().calls.clear();
    // The same save without the limit succeeds, which shows that the record was still whole and
    // that the target can be written again.
    save(target);
    EXPECT_EQ(readFile(target), many);
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

// Where the file system refuses the save (full, mounted read-only, a folder the user may not
// write), the document that was there stays byte for byte, with nothing left beside it, and the
// record and the window go on as they were.
TEST_F(MainWindowDocumentsTest, SaveThatTheFileSystemRefusesLeavesThePreviousDocument)
{
    struct Case {
        const char* name;
        bool mounted; // on a small file system of the test's own
        // Makes the folder refuse the save; false when it cannot.
        std::function<bool(const QString& folder, ScratchMount* mount)> refuse;
        int expectedErrno;
        bool needsUnprivileged;
    };
    // The full file system needs nothing done in its refuse function: the 64k mount is too small
    // for the large record, yet it has room for twoSamples, which is written there first.
    const std::vector<Case> cases = {
        {"full file system", true, [](const QString&, ScratchMount*) { return true; }, ENOSPC,
         false},
        {"read-only file system", true,
         [](const QString&, ScratchMount* mount) { return mount->makeReadOnly(); }, EROFS, false},
        {"folder that cannot be written", false,
         [](const QString& folder, ScratchMount*) {
             return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
         },
         EACCES, true},
    };
    // Far more than the small file system holds.
    Record large;
    for (int i = 0; i < 20000; ++i) {
        large.append({i, -i, false, true, false, false, false, -1});
    }
    window->replaceRecord(large);
    QList<CaseNotRun> notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        ::chmod(QFile::encodeName(caseDir.path()).constData(), 0755);
        const QString folder = caseDir.filePath(QStringLiteral("folder"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Empty for the case that needs no mount. It is declared after caseDir and so destroyed
        // before it, which matters because the mount point lies inside that folder.
        std::optional<ScratchMount> mount;
        if (c.mounted) {
            mount.emplace(folder, "64k");
            if (!mount->active()) {
                notRun.append({QLatin1String(c.name), mount->reason()});
                continue;
            }
        }
        const QString path = folder + QStringLiteral("/old.mimxd");
        // The old document has to be in place before refuse runs, as the folder may take no file
        // after that.
        writeFile(path, twoSamples);
        ASSERT_TRUE(c.refuse(folder, mount ? &*mount : nullptr));
        testDesktop().calls.clear();
        if (!runUnprivilegedIf(c.needsUnprivileged, [&] { save(path); })) {
            notRun.append({QLatin1String(c.name), Unprivileged::inactiveReason()});
            continue;
        }
        expectReported(c.expectedErrno, path);
        EXPECT_EQ(readFile(path), twoSamples);
        EXPECT_EQ(folderListing(folder), QStringList{QStringLiteral("old.mimxd")});
        // Compares every sample, since a count alone would miss a change in the values.
        EXPECT_EQ(window->record(), large);
        expectWindowUntouched();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    skipForCasesNotRun(notRun);
}

// A save goes as writing the document in place would: a document the user may not write is
// refused even where its folder would let it be replaced, and one the user may write is written
// in place where its folder takes no new file.
TEST_F(MainWindowDocumentsTest, SaveGoesAsWritingTheDocumentInPlaceWould)
{
    struct Case {
        SaveFolderCase folder;
        int expectedErrno; // 0: saved
    };
    // Replacing a file by a rename asks for rights on the folder, writing in place for rights on
    // the file. So 0444 in a 0777 folder must fail with EACCES though a rename would work, and
    // 0666 in a 0555 folder must succeed though no new file can be made there.
    const std::vector<Case> cases = {
        {{"read-only document in a folder open to all", 0444, 0777, false}, EACCES},
        {{"document open to all in a read-only folder", 0666, 0555, false}, 0},
        {{"document in an immutable folder", 0644, 0755, true}, 0},
    };
    // Longer than the record's document, so that the save must also cut what it leaves.
    const QByteArray longer = twoSamples + twoSamples + twoSamples;
    QList<CaseNotRun> notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.name);
        QTemporaryDir caseDir;
        ::chmod(QFile::encodeName(caseDir.path()).constData(), 0755);
        SaveFolder folder(caseDir.filePath(QStringLiteral("folder")),
                          QStringLiteral("document.mimxd"), longer, c.folder);
        testDesktop().calls.clear();
        // The inner save is the fixture's click on the Save button, handed to folder.save to be
        // run under the conditions of the case. A false result means that the case did not run,
        // and reason() tells why.
        if (!folder.save([&] { save(folder.file()); })) {
            notRun.append({QLatin1String(c.folder.name), folder.reason()});
            continue;
        }
        if (c.expectedErrno) {
            expectReported(c.expectedErrno, folder.file());
            // A refused save must not have cut or changed any of the old content.
            EXPECT_EQ(readFile(folder.file()), longer);
        } else {
            EXPECT_TRUE(testDesktop().calls.isEmpty())
                << qPrintable(testDesktop().messages().join(u'|'));
            // The file held 159 bytes and the record's document has 63, so an equal content proves
            // that the remaining 96 bytes were cut off.
            EXPECT_EQ(readFile(folder.file()), threeSamples);
        }
        // Checked for refused and successful saves alike: the document must keep its mode, which a
        // new file put in its place might not.
        EXPECT_EQ(permissionsOf(folder.file()), c.folder.fileMode);
        EXPECT_EQ(folderListing(folder.folder()), QStringList{QStringLiteral("document.mimxd")});
        EXPECT_EQ(window->sampleCount(), 3);
        expectWindowUntouched();
    }
    skipForCasesNotRun(notRun);
}

} // namespace
