/*
 * Replays the record, one sample per tick of the play timer. A run goes from startRun() through
 * the wait timer to WaitPlayTimer_Action(), which resets the replay state and starts the ticks;
 * endPass() then either starts the wait again for another pass or returns to the idle display.
 * Stopping or closing goes through endPlayback(), which works at any stage.
 */
#include "MainWindow.h"
#include "Pictures.h"
#include "Replay.h"
#include "platform/Canvas.h"
#include "platform/Desktop.h"
#include "platform/InputState.h"
#include "platform/PresskeyMBS.h"
#include "platform/TextRules.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

void MainWindow::PlayCanvas_MouseUp(Canvas*, int, int)
{
    playRecord();
}

void MainWindow::playRecord()
{
    // The backdrop is the state: any picture but PlayPicture means stop.
    if (PlayCanvas()->backdrop() == PlayPicture()) {
        startRun();
    } else {
        stopPlaying();
    }
}

void MainWindow::startRun()
{
    showPlayingDisplay();
    const PreferencesWindow* settings = PreferencesWindow::instance();
    WaitPlayTimer()->setPeriod(TextRules::millisecondsOf(settings->WaitPlayTextField()->text()));
    // Read once per run, so editing the field during playback does not change the number of
    // passes.
    numberOfRemainingLoops_ = TextRules::textToInt32(settings->TimesTextField()->text());
    WaitPlayTimer()->setMode(Timer::Mode::Single);
}

void MainWindow::stopPlaying()
{
    showIdleDisplay();
    endPlayback();
}

void MainWindow::endPlayback()
{
    WaitPlayTimer()->setMode(Timer::Mode::Off);
    PlayTimer()->setMode(Timer::Mode::Off);
    // A synthesised press stays held on the X server until something releases it, also after
    // the program has gone.
    if (isButtonDown_) {
        releaseButtons();
        isButtonDown_ = false;
    }
}

void MainWindow::WaitPlayTimer_Action()
{
    showPlayingDisplay();
    const PreferencesWindow* settings = PreferencesWindow::instance();
    if (settings->BeepPlayCheckBox()->isChecked()) {
        Desktop::instance().beep();
    }
    // Every pass starts from the first sample with no button or key counted as held.
    playStep_ = 0;
    isButtonDown_ = false;
    keyPressedCode_ = -1;
    // The slider is a divisor: a record period of 10 ms and a value of 2 give 5 ms, twice the
    // recorded speed. It is read anew for each pass.
    PlayTimer()->setPeriod(RecordTimer()->period() / settings->AccelerationSlider()->value());
    PlayTimer()->setMode(Timer::Mode::Multiple);
}

void MainWindow::PlayTimer_Action()
{
    // Escape is asked only while samples remain.
    if (playStep_ < record_.size() && !isEscapeHeld()) {
        replayStep();
    } else {
        endPass();
    }
}

void MainWindow::replayStep()
{
    if (const auto presskey = PresskeyMBS::create()) {
        // The button and key state go in with each sample and carry over to the next.
        Replay::replaySample(*presskey, record_.at(playStep_), isButtonDown_, keyPressedCode_);
    }
    // Advances even when no presskey could be made, so the pass still comes to its end.
    ++playStep_;
}

void MainWindow::endPass()
{
    PlayTimer()->setMode(Timer::Mode::Off);
    releaseButtons();
    // The count includes the pass just finished: 3 drops to 2, then to 1, and the third pass ends
    // the run. With 1 or less there is a single pass. Holding Escape ends the whole run, not just
    // the pass.
    if (numberOfRemainingLoops_ >= 2 && !isEscapeHeld()) {
        --numberOfRemainingLoops_;
        WaitPlayTimer()->setMode(Timer::Mode::Single);
    } else {
        showIdleDisplay();
    }
}

void MainWindow::releaseButtons()
{
    if (const auto presskey = PresskeyMBS::create()) {
        presskey->MouseClick(false, false);
    }
}

bool MainWindow::isEscapeHeld()
{
    return InputState::instance().isKeyDown(Replay::escapeKeyCode);
}
