#pragma once

#include "PathDriver.h"
#include "WitnessProcess.h"

#include <vector>

class MainWindow;
class PreferencesWindow;

// One run of the replay benchmark on the main window of this process: idle for a while, record
// the driven path, replay it at each acceleration, then print the figures. The reference poller
// runs beside the recording and beside the replay at acceleration 1, sampling the same path.
class ReplayRun {
public:
    ReplayRun();

    void measureIdle();
    void record();
    void replayAll();
    void report() const;

private:
    struct Strokes {
        double spanSeconds = 0;
        int clicks = 0;
        int keys = 0;
    };
    static Strokes strokesOf(const std::vector<WitnessProcess::Event>& events);
    // The presses and key strokes that a replay of the record sends.
    Strokes strokesInRecord() const;

    void clickRecord();
    // Drives the whole path from the given time on while the event loop runs, then lets the
    // pointer rest a while.
    void drivePath(long long originNanos);

    PathDriver driver_;
    WitnessProcess witness_;
    PreferencesWindow* settings_ = nullptr;
    MainWindow* window_ = nullptr;
    std::vector<double> sampleCosts_;
    std::vector<double> replayCosts_;
    long long firstSampleNanos_ = 0;
    bool runEnded_ = false;
    Strokes recorded_; // as the witness saw them while the path was driven
    Strokes inRecord_;
    int fewestClicks_ = 1 << 30;
    int fewestKeys_ = 1 << 30;
    double pointerError_ = 0;
    double recordingCpu_ = 0;
    // CPU per tick in µs, of the program and of the reference poller beside it
    double recordingTickCpu_ = 0;
    double pollerRecordingTickCpu_ = 0;
    double replayTickCpu_ = 0; // at acceleration 1
    double pollerReplayTickCpu_ = 0;
    double idleCpu_ = 0;
};
