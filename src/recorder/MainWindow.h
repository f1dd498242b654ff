#pragma once

#include "Record.h"
#include "platform/Picture.h"
#include "platform/SharedInstance.h"

#include <QWidget>
#include <optional>
#include <utility>

class Canvas;
class Timer;

// The floating strip of five picture buttons. It holds the record, the replay state and the
// timers that record and play; what it is doing shows only in its buttons' pictures.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The open window, or a new hidden one.
    static MainWindow* instance();
    // The open window, or none; never creates one.
    static MainWindow* existing();
    // Deletes the window at exit.
    static void release();

    Timer* RecordTimer() const { return recordTimer_; }
    Canvas* LoadCanvas() const { return loadCanvas_; }
    Canvas* SaveCanvas() const { return saveCanvas_; }
    Canvas* PlayCanvas() const { return playCanvas_; }
    Canvas* RecordCanvas() const { return recordCanvas_; }
    Canvas* PreferencesCanvas() const { return preferencesCanvas_; }
    Timer* WaitRecordTimer() const { return waitRecordTimer_; }
    Timer* PlayTimer() const { return playTimer_; }
    Timer* WaitPlayTimer() const { return waitPlayTimer_; }

    bool LoadCanvas_MouseDown(Canvas* canvas, int x, int y);
    void LoadCanvas_MouseUp(Canvas* canvas, int x, int y);
    bool SaveCanvas_MouseDown(Canvas* canvas, int x, int y);
    void SaveCanvas_MouseUp(Canvas* canvas, int x, int y);
    bool PlayCanvas_MouseDown(Canvas* canvas, int x, int y);
    bool RecordCanvas_MouseDown(Canvas* canvas, int x, int y);
    bool PreferencesCanvas_MouseDown(Canvas* canvas, int x, int y);
    void PlayCanvas_MouseUp(Canvas* canvas, int x, int y);
    void RecordCanvas_MouseUp(Canvas* canvas, int x, int y);
    void PreferencesCanvas_MouseUp(Canvas* canvas, int x, int y);

    void RecordTimer_Action();
    void WaitRecordTimer_Action();
    void PlayTimer_Action();
    void WaitPlayTimer_Action();

    void Event_Open();
    void Event_Close();
    void Event_Moved();

    // Replaces the record with the samples of the document; none or a file that does not exist
    // leaves it as it was. Nothing else of the window changes.
    void loadFile(const std::optional<QString>& file);
    // The Play toggle: starts a run from the idle picture, stops the player otherwise.
    void playRecord();

    // The number of samples in the record.
    qsizetype sampleCount() const { return record_.size(); }
    const Record& record() const { return record_; }
    // Puts another record in place of this one, whole, as loading a document does.
    void replaceRecord(Record record) { record_ = std::move(record); }

    static QString RecordFileNameMessage();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow();

    void Layout();
    void CreateControls();
    void CreateControls0();
    Canvas* createCanvas(const char* name, int left, const QString& helpTag, Picture picture);

    // The three displays; each sets the five pictures in the order Load, Save, Play, Record,
    // Preferences.
    void showPictures(const Picture& load, const Picture& save, const Picture& play,
                      const Picture& record, const Picture& preferences);
    void showIdleDisplay();
    void showRecordingDisplay();
    void showPlayingDisplay();

    void startWaitingToRecord();
    void stopRecording();

    void startRun();
    void stopPlaying();
    // Switches the play timers off and lets go of the press that playback holds, if any.
    void endPlayback();
    void replayStep();
    void endPass();
    // Lets go of both buttons where the pointer is, when input can be synthesised.
    static void releaseButtons();
    static bool isEscapeHeld();

    static QString LoadCanvasHelpTag();
    static QString PlayCanvasHelpTag();
    static QString PreferencesCanvasHelpTag();
    static QString RecordCanvasHelpTag();
    static QString SaveCanvasHelpTag();

    Record record_;
    qint32 playStep_ = 0;
    bool isButtonDown_ = false;
    qint32 numberOfRemainingLoops_ = 0;
    qint32 keyPressedCode_ = 0;

    QWidget* strip_ = nullptr;
    Timer* recordTimer_ = nullptr;
    Canvas* loadCanvas_ = nullptr;
    Canvas* saveCanvas_ = nullptr;
    Canvas* playCanvas_ = nullptr;
    Canvas* recordCanvas_ = nullptr;
    Canvas* preferencesCanvas_ = nullptr;
    Timer* waitRecordTimer_ = nullptr;
    Timer* playTimer_ = nullptr;
    Timer* waitPlayTimer_ = nullptr;

    static SharedInstance<MainWindow> shared_;
};
