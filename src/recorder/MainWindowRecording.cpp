/*
 * Records the input state at a steady rate. A click on Record starts a single wait; when it runs
 * out, the record is emptied and the repeating timer appends one snapshot per tick. A second click
 * trims the end and switches both timers off.
 */
#include "MainWindow.h"
#include "Pictures.h"
#include "Recording.h"
#include "platform/Canvas.h"
#include "platform/Desktop.h"
#include "platform/InputState.h"
#include "platform/TextRules.h"
#include "platform/Timer.h"
#include "preferences/PreferencesWindow.h"

#include <QCheckBox>
#include <QLineEdit>

void MainWindow::RecordCanvas_MouseUp(Canvas*, int, int)
{
    if (RecordCanvas()->backdrop() == RecordPicture()) {
        startWaitingToRecord();
    } else {
        stopRecording();
    }
}

void MainWindow::startWaitingToRecord()
{
    showRecordingDisplay();
    WaitRecordTimer()->setPeriod(
        TextRules::millisecondsOf(PreferencesWindow::instance()->WaitRecordTextField()->text()));
    WaitRecordTimer()->setMode(Timer::Mode::Single);
}

void MainWindow::stopRecording()
{
    showIdleDisplay();
    const qint32 removed =
        TextRules::millisecondsOf(PreferencesWindow::instance()->RemoveTextField()->text());
    // Converts time to samples by whole division: 505 ms at a period of 10 ms removes 50 samples.
    Recording::trimEnd(record_, removed / RecordTimer()->period());
    WaitRecordTimer()->setMode(Timer::Mode::Off);
    RecordTimer()->setMode(Timer::Mode::Off);
}

void MainWindow::WaitRecordTimer_Action()
{
    showRecordingDisplay();
    if (PreferencesWindow::instance()->BeepRecordCheckBox()->isChecked()) {
        Desktop::instance().beep();
    }
    // The previous record is emptied only now, when the wait is over, and before the first tick
    // can append.
    record_.clear();
    RecordTimer()->setMode(Timer::Mode::Multiple);
}

void MainWindow::RecordTimer_Action()
{
    record_.append(Recording::sampleOf(InputState::instance().snapshot()));
}
