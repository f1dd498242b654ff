#include "preferences/PreferencesModule.h"

#include "platform/Files.h"
#include "preferences/CommonPreferencesModule.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/ResetPreferencesContainerControl.h"
#include "recorder/MainWindow.h"
#include "shell/App.h"
#include "support/RecordingDesktop.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace {

const QString folderMessage = QStringLiteral("The \"Preferences\" folder does not exist.");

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

void expectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.waitRecord, expected.waitRecord);
    EXPECT_EQ(actual.remove, expected.remove);
    EXPECT_EQ(actual.waitPlay, expected.waitPlay);
    EXPECT_EQ(actual.times, expected.times);
    EXPECT_EQ(actual.beepRecord, expected.beepRecord);
    EXPECT_EQ(actual.beepPlay, expected.beepPlay);
}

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
        delete MainWindow::existing();
        delete PreferencesWindow::instance();
        CommonPreferencesModule::release();
        PreferencesModule::mainWindowLeft_ = -1;
        PreferencesModule::mainWindowTop_ = -1;
        PreferencesModule::checkforUpdate_ = false;
        PreferencesModule::resetPreferences_ = false;
    }

    static void useConfigFolder(const QString& folder)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }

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
    EXPECT_EQ(PreferencesModule::mainWindowLeft_, 13);
    EXPECT_EQ(PreferencesModule::mainWindowTop_, 0);
    EXPECT_FALSE(PreferencesModule::checkforUpdate_);
    expectSettings(settingsInSheet(), {"-3", "1", "1", "1", false, true});
}

TEST_F(PreferencesModuleTest, ResetDeletesTheFileInsteadOfWriting)
{
    writePrefs("WAITRECORD = 9\n");
    PreferencesModule::loadPreferences();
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
    EXPECT_EQ(testDesktop().calls, (QStringList{"front", "beep", "message:" + folderMessage}));
}

TEST_F(PreferencesModuleTest, FileThatCannotBeCreatedIsReportedAndNothingWritten)
{
    PreferencesModule::loadPreferences();
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    PreferencesModule::savePreferences();
    EXPECT_EQ(testDesktop().messages(),
              QStringList{QStringLiteral("The preferences file could not be created.")});
    EXPECT_TRUE(QFileInfo(prefsPath()).isDir());
    EXPECT_EQ(QDir(home_.filePath(QStringLiteral("config")))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("Mimorix")});
}

TEST_F(PreferencesModuleTest, UnreadableFileEndsInTheReportAndTheWindowStillOpens)
{
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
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
    EXPECT_TRUE(readPrefs().contains("\nTIMES = 4\n"));
    char probe[8];
    if (getxattr(QFile::encodeName(prefsPath()).constData(), "user.mac.creator", probe,
                 sizeof probe) < 0 &&
        errno == ENOTSUP) {
        GTEST_SKIP() << "no user extended attributes here";
    }
    EXPECT_EQ(Files::macCreator(prefsPath()), QStringLiteral("MIMX"));
    EXPECT_EQ(Files::macType(prefsPath()), QString());
}
