/*
 * Builds the main window and the Preferences sheet around a fake input state for each test, and
 * drives them by calling their event handlers directly, without real mouse or timer events. The
 * fake is installed before the windows are made and removed only after they are deleted, so they
 * never run without it.
 */
#include "RecorderFixture.h"

#include "RecordingDesktop.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "recorder/Pictures.h"

#include <array>
#include <utility>

void RecorderFixture::SetUp()
{
    delete MainWindow::existing();
    delete PreferencesWindow::existing();
    input = &FakeInputState::install();
    window = MainWindow::instance();
    settings = PreferencesWindow::instance();
}

void RecorderFixture::TearDown()
{
    // Looks the windows up again, since a test may have replaced the one it started with.
    delete MainWindow::existing();
    delete PreferencesWindow::existing();
    FakeInputState::uninstall();
}

void RecorderFixture::freshWindow()
{
    delete window;
    window = MainWindow::instance();
}

void RecorderFixture::endRecordWait()
{
    window->WaitRecordTimer()->setMode(Timer::Mode::Off);
    window->WaitRecordTimer_Action();
}

void RecorderFixture::endPlayWait()
{
    window->WaitPlayTimer()->setMode(Timer::Mode::Off);
    window->WaitPlayTimer_Action();
}

void RecorderFixture::clickRecord()
{
    window->RecordCanvas_MouseUp(window->RecordCanvas(), 0, 0);
}

void RecorderFixture::clickPlay()
{
    window->PlayCanvas_MouseUp(window->PlayCanvas(), 0, 0);
}

void RecorderFixture::clickPreferences()
{
    window->PreferencesCanvas_MouseUp(window->PreferencesCanvas(), 0, 0);
}

// Compares all five pictures at once, in the order load, save, play, record, preferences, which
// the rows below must share. The Stop picture tells the busy states apart: it sits on the record
// button while recording and on the play button while playing. One button out of step, such as an
// undimmed Save while recording, matches no row and gives "mixed".
QString RecorderFixture::display() const
{
    using Pictures = std::array<Picture, 5>;
    const Pictures shown = {window->LoadCanvas()->backdrop(), window->SaveCanvas()->backdrop(),
                            window->PlayCanvas()->backdrop(), window->RecordCanvas()->backdrop(),
                            window->PreferencesCanvas()->backdrop()};
    const std::pair<Pictures, const char*> displays[] = {
        {{LoadPicture(), SavePicture(), PlayPicture(), RecordPicture(), PreferencesPicture()},
         "idle"},
        {{DimmedLoadPicture(), DimmedSavePicture(), DimmedPlayPicture(), StopPicture(),
          DimmedPreferencesPicture()},
         "recording"},
        {{DimmedLoadPicture(), DimmedSavePicture(), StopPicture(), DimmedRecordPicture(),
          DimmedPreferencesPicture()},
         "playing"},
    };
    for (const auto& [pictures, name] : displays) {
        if (pictures == shown) {
            return QLatin1String(name);
        }
    }
    return QStringLiteral("mixed");
}

QStringList RecorderFixture::takeDesktopCalls()
{
    // The list is left empty, so messages() finds nothing from before this call either.
    return std::exchange(testDesktop().calls, {});
}

Record RecorderFixture::recordOf(const std::vector<Sample>& samples)
{
    Record record;
    for (const Sample& sample : samples) {
        record.append(sample);
    }
    return record;
}
