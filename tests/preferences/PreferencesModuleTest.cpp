/*
 * Exercises loading and saving of the preferences, from a plain round trip to paths that hold
 * something other than a preferences file. The settings live in three places: static variables of
 * PreferencesModule, the fields of the preferences window, called the sheet here, and the file
 * Mimorix in the folder that XDG_CONFIG_HOME names. A test usually prepares the file, loads,
 * changes the sheet or the variables, saves, and then compares the file and the calls recorded by
 * the test desktop. The fixture's relaunch() resets the state kept in memory, so one test can play
 * several launches.
 */
#include "preferences/PreferencesModule.h"

#include "platform/Events.h"
#include "platform/Files.h"
#include "preferences/CommonPreferencesModule.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/ResetPreferencesContainerControl.h"
#include "recorder/MainWindow.h"
#include "shell/App.h"
#include "support/DeviceLinks.h"
#include "support/RecordingDesktop.h"
#include "support/SaveFolder.h"
#include "support/ScratchMount.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QString folderMessage = QStringLiteral("The \"Preferences\" folder does not exist.");

// A plain copy of the sheet's fields. The numbers stay texts because the sheet keeps and saves
// whatever was typed, "abc" or nothing included.
struct Settings {
    QString waitRecord, remove, waitPlay, times;
    bool beepRecord, beepPlay;
};

Settings settingsInSheet()
{
    PreferencesWindow* s = PreferencesWindow::instance();
    return {s->WaitRecordTextField()->text(),     s->RemoveTextField()->text(),
            s->WaitPlayTextField()->text(),       s->TimesTextField()->text(),
            s->BeepRecordCheckBox()->isChecked(), s->BeepPlayCheckBox()->isChecked()};
}

void putInSheet(const Settings& settings)
{
    PreferencesWindow* s = PreferencesWindow::instance();
    s->WaitRecordTextField()->setText(settings.waitRecord);
    s->RemoveTextField()->setText(settings.remove);
    s->WaitPlayTextField()->setText(settings.waitPlay);
    s->TimesTextField()->setText(settings.times);
    s->BeepRecordCheckBox()->setChecked(settings.beepRecord);
    s->BeepPlayCheckBox()->setChecked(settings.beepPlay);
}

// Compares field by field, so a failure names the setting that differs.
void expectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.waitRecord, expected.waitRecord);
    EXPECT_EQ(actual.remove, expected.remove);
    EXPECT_EQ(actual.waitPlay, expected.waitPlay);
    EXPECT_EQ(actual.times, expected.times);
    EXPECT_EQ(actual.beepRecord, expected.beepRecord);
    EXPECT_EQ(actual.beepPlay, expected.beepPlay);
}

// What the sheet must show for keys that are missing or empty in the file, and after a load that
// failed.
const Settings defaults{"1", "1", "1", "1", true, true};

// What a load must overwrite: anything but the defaults, in the variables and in the sheet.
void presetNonDefaults()
{
    PreferencesModule::mainWindowLeft_ = 77;
    PreferencesModule::mainWindowTop_ = 88;
    PreferencesModule::checkforUpdate_ = true;
    putInSheet({"9", "9", "9", "9", false, false});
}

// Each test is one launch: its own Preferences folder, no sheet yet, no dictionary, fresh
// variables.
class PreferencesModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The variable belongs to the whole process, so its value is kept here and put back in
        // TearDown.
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        useConfigFolder(home_.filePath(QStringLiteral("config")));
        relaunch();
    }
    void TearDown() override
    {
        relaunch();
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    }

    // What a new launch starts from.
    static void relaunch()
    {
        // Deleting null does nothing, so this also works when no main window was made. Pointers to
        // the sheet or its fields taken before this call are dangling after it.
        delete MainWindow::existing();
        delete PreferencesWindow::instance();
        CommonPreferencesModule::release();
        // -1 is also what a load gives when the file holds no position, which is why
        // presetNonDefaults() exists: without other values set first, a load that did nothing
        // would pass.
        PreferencesModule::mainWindowLeft_ = -1;
        PreferencesModule::mainWindowTop_ = -1;
        PreferencesModule::checkforUpdate_ = false;
        PreferencesModule::resetPreferences_ = false;
    }

    static void useConfigFolder(const QString& folder)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }

    // Holds only while the folder set in SetUp is in use; tests that call useConfigFolder() with
    // another folder build their own path.
    QString prefsPath() const { return home_.filePath(QStringLiteral("config/Mimorix")); }

    void writePrefs(const QByteArray& content) const
    {
        ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("config"))));
        QFile file(prefsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readPrefs() const
    {
        QFile file(prefsPath());
        // A missing or unreadable file gives the same empty array as an empty one, so tests that
        // care about the difference ask QFile::exists().
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static PreferencesWindow* sheet() { return PreferencesWindow::instance(); }

    QTemporaryDir home_;
    QByteArray savedConfigHome_;
};

} // namespace

TEST_F(PreferencesModuleTest, FirstLaunchTakesEveryDefaultSilently)
{
    presetNonDefaults();
    PreferencesModule::loadPreferences();
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, -1);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, -1);
    EXPECT_FALSE(PreferencesModule::checkforUpdate_);
    expectSettings(settingsInSheet(), defaults);
    EXPECT_EQ(sheet()->AccelerationSlider()->value(), 1);
    EXPECT_FALSE(sheet()->isVisible());
    // The recorded calls cover raising the program and beeping as well as messages, so an empty
    // list means that the load was entirely silent.
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

TEST_F(PreferencesModuleTest, SavedFileHoldsElevenLinesInOrder)
{
    PreferencesModule::loadPreferences();
    PreferencesModule::mainWindowLeft_ = 200;
    PreferencesModule::mainWindowTop_ = -15;
    PreferencesModule::checkforUpdate_ = true;
    putInSheet({"2", "", " 3 ", "abc", false, true});
    PreferencesModule::savePreferences();

    // Texts go out exactly as typed: the emptied field leaves "REMOVE = " with its blank, and " 3
    // " keeps the blanks on both sides, giving two after the equals sign.
    EXPECT_EQ(readPrefs(), QByteArray("APPLICATIONNAME = Mimorix\n"
                                      "APPLICATIONVERSION = 1.0\n"
                                      "MAINWINDOWLEFT = 200\n"
                                      "MAINWINDOWTOP = -15\n"
                                      "WAITRECORD = 2\n"
                                      "BEEPRECORD = False\n"
                                      "REMOVE = \n"
                                      "WAITPLAY =  3 \n"
                                      "TIMES = abc\n"
                                      "BEEPPLAY = True\n"
                                      "CHECKFORUPDATE = True\n"));
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

TEST_F(PreferencesModuleTest, RoundTripGivesTheSettingsBack)
{
    PreferencesModule::loadPreferences();
    PreferencesModule::mainWindowLeft_ = 321;
    PreferencesModule::mainWindowTop_ = 45;
    PreferencesModule::checkforUpdate_ = true;
    putInSheet({"10", "", "  7  ", "3.5", false, false});
    // The slider has no line in the file, so this 7 must be gone after the relaunch and the slider
    // back at 1.
    sheet()->AccelerationSlider()->setValue(7);
    PreferencesModule::savePreferences();

    relaunch();
    PreferencesModule::loadPreferences();
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, 321);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, 45);
    EXPECT_TRUE(PreferencesModule::checkforUpdate_);
    // An emptied field comes back as its default, blanks around a text come back trimmed.
    expectSettings(settingsInSheet(), {"10", "1", "7", "3.5", false, false});
    EXPECT_EQ(sheet()->AccelerationSlider()->value(), 1);
}

TEST_F(PreferencesModuleTest, UnusualValuesGoWhereTheyBelong)
{
    writePrefs("APPLICATIONNAME = Other\nAPPLICATIONVERSION = 9.9\nMAINWINDOWLEFT = 12.6\n"
               "MAINWINDOWTOP = top\nBEEPRECORD = yes\nBEEPPLAY = true\nCHECKFORUPDATE = 1\n"
               "WAITRECORD = -3\nUNKNOWN = 5\n");
    presetNonDefaults();
    PreferencesModule::loadPreferences();
    // 12.6 is rounded, not cut. The word "top" below gives 0 and not the default -1, because the
    // default stands in only for a key without a value.
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, 13);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, 0);
    EXPECT_FALSE(PreferencesModule::checkforUpdate_);
    // "yes" reads as False and "true" as True, while -3 is kept as text without a range check. The
    // three texts missing from the file take their default.
    expectSettings(settingsInSheet(), {"-3", "1", "1", "1", false, true});
}

TEST_F(PreferencesModuleTest, ResetDeletesTheFileInsteadOfWriting)
{
    writePrefs("WAITRECORD = 9\n");
    PreferencesModule::loadPreferences();
    // The flag is read when saving, not when loading, so setting it after the load is enough to
    // have the file deleted.
    PreferencesModule::resetPreferences_ = true;
    PreferencesModule::savePreferences();
    EXPECT_FALSE(QFile::exists(prefsPath()));

    // Ticked with no file present: still nothing written, nothing shown.
    PreferencesModule::savePreferences();
    EXPECT_FALSE(QFile::exists(prefsPath()));
    EXPECT_TRUE(testDesktop().calls.isEmpty());

    relaunch();
    presetNonDefaults();
    PreferencesModule::loadPreferences();
    expectSettings(settingsInSheet(), defaults);
    EXPECT_FALSE(PreferencesModule::checkforUpdate_);
}

TEST_F(PreferencesModuleTest, ResetTickedThenClearedWritesAsUsual)
{
    PreferencesModule::loadPreferences();
    // Clicks are used because only they copy the box into resetPreferences_; the first sets the
    // flag and the second clears it.
    QCheckBox* box = sheet()->MainResetPreferencesContainerControl()->ResetCheckBox();
    box->click();
    ASSERT_TRUE(PreferencesModule::resetPreferences_);
    box->click();
    PreferencesModule::savePreferences();
    EXPECT_TRUE(readPrefs().startsWith("APPLICATIONNAME = Mimorix\n"));
}

TEST_F(PreferencesModuleTest, MissingFolderIsReportedAtOpenAndAtClose)
{
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(home_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path that leads through a regular file can neither be opened nor created, whatever rights
    // the user has.
    useConfigFolder(home_.filePath(QStringLiteral("blocker/config")));

    presetNonDefaults();
    PreferencesModule::loadPreferences();
    EXPECT_EQ(testDesktop().messages(), QStringList{folderMessage});
    expectSettings(settingsInSheet(), defaults);
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, -1);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, -1);
    EXPECT_FALSE(PreferencesModule::checkforUpdate_);

    testDesktop().calls.clear();
    PreferencesModule::savePreferences();
    // Compares the whole list and so fixes the order too: the program comes to the front and beeps
    // before the message appears.
    EXPECT_EQ(testDesktop().calls, (QStringList{"front", "beep", "message:" + folderMessage}));
}

TEST_F(PreferencesModuleTest, FileThatCannotBeCreatedIsReportedAndNothingWritten)
{
    PreferencesModule::loadPreferences();
    // A folder now takes the file's place. It is made after the load, so the load itself succeeds
    // and only the save meets it.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    PreferencesModule::savePreferences();
    EXPECT_EQ(testDesktop().messages(),
              QStringList{QStringLiteral("The preferences file could not be created.")});
    EXPECT_TRUE(QFileInfo(prefsPath()).isDir());
    // The listing shows that the failed save left no temporary file next to the folder.
    EXPECT_EQ(QDir(home_.filePath(QStringLiteral("config")))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("Mimorix")});
}

// A folder where the file cannot be replaced keeps the previous file byte for byte, with nothing
// beside it; the save says the file could not be created and counts as failed.
TEST_F(PreferencesModuleTest, FolderThatCannotBeWrittenKeepsThePreviousFile)
{
    struct Case {
        const char* name;
        bool mounted; // on a small file system of the test's own, then made read-only
        bool needsUnprivileged;
    };
    const std::vector<Case> cases = {
        {"folder that cannot be written", false, true},
        {"read-only file system", true, false},
    };
    const QByteArray previous = "WAITRECORD = 4\nTIMES = 2\n";
    // So that the user nobody can reach the folders.
    ASSERT_EQ(::chmod(QFile::encodeName(home_.path()).constData(), 0755), 0);
    // Cases the machine cannot run are collected with their reason and reported after the loop, so
    // one of them does not keep the others from running.
    QList<CaseNotRun> notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        const QString folder = home_.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(folder));
        useConfigFolder(folder);
        std::optional<ScratchMount> mount;
        if (c.mounted) {
            // Mounted before the file is written, so that the file lies on the small file system
            // and not in the folder hidden beneath it.
            mount.emplace(folder, "64k");
            if (!mount->active()) {
                notRun.append({QLatin1String(c.name), mount->reason()});
                continue;
            }
        }
        const QString file = folder + QStringLiteral("/Mimorix");
        writeFile(file, previous);
        PreferencesModule::loadPreferences();
        sheet()->TimesTextField()->setText(QStringLiteral("6"));
        // Done only after the file is written and loaded, as the setup itself needs a writable
        // folder. The case without a mount takes the write permission from the folder instead.
        ASSERT_TRUE(mount ? mount->makeReadOnly()
                          : ::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        testDesktop().calls.clear();
        // Root is not held back by permission bits, so the 0555 folder needs an ordinary user. A
        // read-only file system refuses root as well, so that case can run as it is.
        if (!runUnprivilegedIf(c.needsUnprivileged, PreferencesModule::savePreferences)) {
            notRun.append({QLatin1String(c.name), Unprivileged::inactiveReason()});
            continue;
        }
        EXPECT_EQ(testDesktop().messages(),
                  QStringList{QStringLiteral("The preferences file could not be created.")});
        EXPECT_TRUE(PreferencesModule::saveFailed());
        EXPECT_EQ(readFile(file), previous);
        EXPECT_EQ(folderListing(folder), QStringList{QStringLiteral("Mimorix")});
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    skipForCasesNotRun(notRun);
}

// The Preferences folder removed while the program runs is made again by the save.
TEST_F(PreferencesModuleTest, FolderRemovedWhileRunningIsMadeAgainBySave)
{
    writePrefs("TIMES = 2\n");
    PreferencesModule::loadPreferences();
    sheet()->TimesTextField()->setText(QStringLiteral("6"));
    // Removed after the load, so the settings to be saved exist only in memory at this point.
    ASSERT_TRUE(QDir(home_.filePath(QStringLiteral("config"))).removeRecursively());
    PreferencesModule::savePreferences();
    EXPECT_FALSE(PreferencesModule::saveFailed());
    EXPECT_TRUE(testDesktop().calls.isEmpty());
    EXPECT_TRUE(readPrefs().contains("\nTIMES = 6\n")) << readPrefs().constData();
}

TEST_F(PreferencesModuleTest, UnreadableFileEndsInTheReportAndTheWindowStillOpens)
{
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    // Goes through the application's open event and not loadPreferences(), because the point is
    // that the exception ends in a report and the rest of the launch still takes place.
    App::instance()->Event_Open();
    ASSERT_EQ(testDesktop().messages().size(), 1);
    EXPECT_TRUE(testDesktop().messages().first().startsWith(
        QStringLiteral("Unhandled exception\nType: IOException\nNumber: %1\n").arg(EISDIR)));
    expectSettings(settingsInSheet(), defaults);
    ASSERT_TRUE(MainWindow::existing());
    EXPECT_TRUE(MainWindow::existing()->isVisible());
}

TEST_F(PreferencesModuleTest, CloseEventSavesWithTheCreatorCode)
{
    PreferencesModule::loadPreferences();
    sheet()->TimesTextField()->setText(QStringLiteral("4"));
    App::instance()->Event_Close();
    // Checked before the probe below, so the saved content is tested even where the file system
    // has no user attributes.
    EXPECT_TRUE(readPrefs().contains("\nTIMES = 4\n"));
    char probe[8];
    // Only ENOTSUP leads to the skip. A missing attribute fails with another error and goes on to
    // the checks, where it counts as a failure.
    if (getxattr(QFile::encodeName(prefsPath()).constData(), "user.mac.creator", probe,
                 sizeof probe) < 0 &&
        errno == ENOTSUP) {
        GTEST_SKIP() << "no user extended attributes here";
    }
    EXPECT_EQ(Files::macCreator(prefsPath()), QStringLiteral("MIMX"));
    EXPECT_EQ(Files::macType(prefsPath()), QString());
}

namespace {

// What the unhandled-exception report of an I/O error begins with.
QString ioReport(int error)
{
    // Only the beginning of the report, so it is compared with startsWith(); what follows the
    // number is left open.
    return QStringLiteral("Unhandled exception\nType: IOException\nNumber: %1\n").arg(error);
}

// What a case put at the preferences path. The check runs long after prepare has returned, so the
// closures hold copies of what they need.
struct Target {
    QString description;
    std::function<void()> expectUnchanged;
};

struct BadFileCase {
    const char* name;
    // Puts what the case is about at the preferences path, inside the given folder.
    std::function<Target(const QString& folder, const QString& path)> prepare;
    int loadError; // 0: the load reports nothing
    int saveError; // 0: the save reports nothing
    // Loaded and saved as an ordinary user, for whom permissions bite.
    bool needsUnprivileged = false;
};

// A regular file of these bytes that must come through the run byte for byte.
Target keptFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    {
        // The inner block closes the file, and so writes out its buffer, before the mode is
        // changed.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ::chmod(QFile::encodeName(path).constData(), mode);
    return {QStringLiteral("a regular file"), [path, bytes, mode] {
                struct stat info {};
                // lstat does not follow links, so a link put in place of the file would fail the
                // next check.
                ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
                EXPECT_TRUE(S_ISREG(info.st_mode));
                // The mask drops the file type bits and leaves the permission bits, which must
                // equal the mode the file was given.
                EXPECT_EQ(info.st_mode & 07777, mode);
                ::chmod(QFile::encodeName(path).constData(), 0600);
                // A file of mode 0 could not be opened by an ordinary owner, hence the change to
                // 0600 just before and the return to the old mode afterwards.
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // Comparing inside EXPECT_TRUE keeps a failure from printing both contents, which
                // can be over 2 MiB.
                EXPECT_TRUE(file.readAll() == bytes) << "the file changed";
                ::chmod(QFile::encodeName(path).constData(), mode);
            }};
}

Target deviceLink(const QString& folder, const QString& path, const char* name, unsigned minor)
{
    const DeviceLink link = linkToMemoryDevice(folder, name, minor);
    // Renames the link and not the device. The copy below records the new path, since the later
    // check has to look where the link now is.
    EXPECT_TRUE(QFile::rename(link.path, path));
    DeviceLink moved = link;
    moved.path = path;
    return {QStringLiteral("a link to a device"), [moved] { expectDeviceUntouched(moved); }};
}

// WAITRECORD differs from its default of 1, so a load that took anything from a refused file would
// show up when the sheet is compared with the defaults.
const QByteArray somePrefs = "WAITRECORD = 4\nMAINWINDOWLEFT = 30\n";

// The messages are one report of the given I/O error, or none for 0.
void expectReport(const QStringList& messages, int error, const char* when)
{
    const std::string shown = messages.join(QStringLiteral("\n---\n")).toStdString();
    if (!error) {
        EXPECT_TRUE(messages.isEmpty()) << when << ": " << shown;
        // Returns here because the checks below expect exactly one message.
        return;
    }
    EXPECT_EQ(messages.size(), 1) << when << ": " << shown;
    // The count check above does not end the function, so the list may still be empty here;
    // first() must not be called on it then.
    EXPECT_TRUE(!messages.isEmpty() && messages.first().startsWith(ioReport(error)))
        << when << ": " << shown;
}

} // namespace

TEST_F(PreferencesModuleTest, WhatIsNoPreferencesFileIsLeftAsItIs)
{
    // The two numbers are the errors expected at load and at save. Wherever the load fails, the
    // save is expected to be silent and to leave the target as it was, so settings that were never
    // read do not overwrite it. The devices load without an error, and there the save does write.
    const std::vector<BadFileCase> cases = {
        {"fifo",
         [](const QString&, const QString& path) {
             // An ordinary blocking open of a fifo waits until the other end is opened. The load
             // must come back with EINVAL instead of hanging.
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return Target{QStringLiteral("a fifo"), [path] {
                               struct stat info {};
                               ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
                               EXPECT_TRUE(S_ISFIFO(info.st_mode));
                           }};
         },
         EINVAL, 0},
        {"link to /dev/zero",
         [](const QString& folder, const QString& path) {
             // This device never reaches an end of file, so a load that read until the end would
             // not return.
             return deviceLink(folder, path, "zero", 5);
         },
         0, 0},
        {"link to /dev/null",
         [](const QString& folder, const QString& path) {
             return deviceLink(folder, path, "null", 3);
         },
         0, 0},
        {"2 MiB file",
         [](const QString&, const QString& path) {
             // 2 << 20 is 2 MiB, well over the 1 MiB limit. The valid lines at the start must not
             // be used either.
             return keptFile(path, somePrefs + QByteArray(2 << 20, '\0'));
         },
         EFBIG, 0},
        {"mode 000 file",
         [](const QString&, const QString& path) { return keptFile(path, somePrefs, 0); }, EACCES,
         0, true},
        {"folder",
         [](const QString&, const QString& path) {
             EXPECT_TRUE(QDir().mkpath(path));
             return Target{QStringLiteral("a folder"),
                           [path] { EXPECT_TRUE(QFileInfo(path).isDir()); }};
         },
         EISDIR, 0},
        {"full device",
         [](const QString& folder, const QString& path) {
             // On Linux this device fails writes with ENOSPC, so the load passes and the error
             // first appears at the save.
             return deviceLink(folder, path, "full", 7);
         },
         0, ENOSPC},
        {"link to itself",
         [](const QString&, const QString& path) {
             // The relative name is looked up in the link's own folder, where it is the link
             // itself, so following it ends in ELOOP.
             EXPECT_EQ(::symlink("Mimorix", QFile::encodeName(path).constData()), 0);
             return Target{QStringLiteral("a link to itself"), [path] {
                               EXPECT_EQ(QFileInfo(path).symLinkTarget(),
                                         QFileInfo(path).absoluteFilePath());
                           }};
         },
         ELOOP, 0},
    };
    // So that the user nobody can reach the folders.
    ASSERT_EQ(::chmod(QFile::encodeName(home_.path()).constData(), 0755), 0);
    QList<CaseNotRun> notRun;
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        testDesktop().calls.clear();
        const QString folder = home_.filePath(QStringLiteral("config"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::remove(prefsPath());
        // A folder beside config for whatever the case needs besides the target, so that it does
        // not turn up in the listing of config below. Names with slashes, such as "link to
        // /dev/zero", give nested folders, which mkpath creates in one go.
        const QString own = home_.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(own));
        const Target target = c.prepare(own, prefsPath());
        if (!runUnprivilegedIf(c.needsUnprivileged, [&] {
                // deliver() turns an exception into the unhandled-exception report that is
                // compared next; called directly, the load would throw out of the test.
                Events::deliver(PreferencesModule::loadPreferences);
                expectReport(testDesktop().messages(), c.loadError, "at load");
                expectSettings(settingsInSheet(), defaults);

                // Cleared so that the check after the save does not count the report of the load.
                testDesktop().calls.clear();
                sheet()->TimesTextField()->setText(QStringLiteral("6"));
                Events::deliver(PreferencesModule::savePreferences);
                expectReport(testDesktop().messages(), c.saveError, "at save");
            })) {
            notRun.append({QLatin1String(c.name), Unprivileged::inactiveReason()});
            continue;
        }
        target.expectUnchanged();
        // System makes the listing include fifos, devices and broken links, and Hidden adds names
        // with a leading dot, so a leftover temporary file would be seen too.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                         QDir::Hidden),
                  QStringList{QStringLiteral("Mimorix")})
            << "something was left beside " << qPrintable(target.description);
        // remove() takes files and links but not folders; the next line handles the folder case
        // and has nothing to do otherwise.
        QFile::remove(prefsPath());
        QDir(prefsPath()).removeRecursively();
    }
    skipForCasesNotRun(notRun);
}

TEST_F(PreferencesModuleTest, ALineBreakInAFieldIsWrittenAsABlank)
{
    PreferencesModule::loadPreferences();
    // The first and third texts try to smuggle in a line of their own; the others put two breaks
    // in a row, which must become two blanks.
    putInSheet({"2\nMAINWINDOWLEFT = 5000", "3\r\n4", QStringLiteral("5\u2028TIMES = 9"),
                QStringLiteral("7\u2029\r8"), true, true});
    PreferencesModule::savePreferences();
    const QByteArray saved = readPrefs();
    // Eleven settings, eleven line ends: one more would mean that a break from a field got
    // through.
    EXPECT_EQ(saved.count('\n'), 11) << saved.constData();
    EXPECT_TRUE(saved.contains("\nWAITRECORD = 2 MAINWINDOWLEFT = 5000\nBEEPRECORD = True\n"
                               "REMOVE = 3  4\nWAITPLAY = 5 TIMES = 9\nTIMES = 7  8\n"))
        << saved.constData();

    relaunch();
    PreferencesModule::loadPreferences();
    // The 5000 typed into a field must not have become the window position.
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, -1);
    // The first separator in a line ends the key, so the later " = " stays part of the value and
    // the text comes back whole.
    expectSettings(settingsInSheet(),
                   {"2 MAINWINDOWLEFT = 5000", "3  4", "5 TIMES = 9", "7  8", true, true});
}

// The file is saved as writing it in place would be: one the user may not write is refused even
// where its folder would let it be replaced, and one the user may write is written in place
// where its folder takes no new file.
TEST_F(PreferencesModuleTest, SaveGoesAsWritingTheFileInPlaceWould)
{
    // The flag tells whether the save must succeed; if not, the old content must remain and the
    // message must appear.
    struct Case {
        SaveFolderCase folder;
        bool saved;
    };
    // Replacing a file needs rights on its folder, writing it needs rights on the file, and the
    // first two cases set these against each other. 0444 in a 0777 folder could be replaced but
    // must be refused; 0666 in a 0555 folder takes no new file beside it but can be written.
    const std::vector<Case> cases = {
        {{"read-only file in a folder open to all", 0444, 0777, false}, false},
        {{"file open to all in a read-only folder", 0666, 0555, false}, true},
        {{"file in an immutable folder", 0644, 0755, true}, true},
    };
    // Longer than what the save writes, so that the save must also cut what it leaves.
    const QByteArray previous = "TIMES = 2\n# " + QByteArray(2000, 'x') + "\n";
    // So that the user nobody can reach the folders.
    ASSERT_EQ(::chmod(QFile::encodeName(home_.path()).constData(), 0755), 0);
    QList<CaseNotRun> notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.name);
        relaunch();
        SaveFolder folder(home_.filePath(QString::fromLatin1(c.folder.name).replace(u' ', u'-')),
                          QStringLiteral("Mimorix"), previous, c.folder);
        useConfigFolder(folder.folder());
        PreferencesModule::loadPreferences();
        sheet()->TimesTextField()->setText(QStringLiteral("6"));
        testDesktop().calls.clear();
        // A false result means that the conditions of the case could not be set up here, so
        // nothing can be concluded from the file.
        if (!folder.save(PreferencesModule::savePreferences)) {
            notRun.append({QLatin1String(c.folder.name), folder.reason()});
            continue;
        }
        const QByteArray saved = readFile(folder.file());
        if (c.saved) {
            EXPECT_TRUE(testDesktop().calls.isEmpty())
                << qPrintable(testDesktop().messages().join(u'|'));
            EXPECT_FALSE(PreferencesModule::saveFailed());
            EXPECT_TRUE(saved.startsWith("APPLICATIONNAME = ")) << saved.constData();
            EXPECT_TRUE(saved.contains("\nTIMES = 6\n")) << saved.constData();
            // The old content is 2013 bytes and ends in a line end. If the save did not cut the
            // file, that last line end would remain and the count would be 12.
            EXPECT_EQ(saved.count('\n'), 11) << saved.constData();
        } else {
            EXPECT_EQ(testDesktop().messages(),
                      QStringList{QStringLiteral("The preferences file could not be created.")});
            EXPECT_TRUE(PreferencesModule::saveFailed());
            EXPECT_EQ(saved, previous);
        }
        // Holds for refused and successful saves alike: the file keeps the permissions it had.
        EXPECT_EQ(permissionsOf(folder.file()), c.folder.fileMode);
        EXPECT_EQ(folderListing(folder.folder()), QStringList{QStringLiteral("Mimorix")});
    }
    skipForCasesNotRun(notRun);
}
