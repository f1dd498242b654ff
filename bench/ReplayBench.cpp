// Records a scripted path with the program's own recorder and replays it with its own player, on
// the X server that DISPLAY names (scripts/bench starts a private Xvfb), while a witness process
// watches what reaches the screen. The main window runs in this process with the real X11 input
// state and XTest synthesiser and its real timers; its handlers are called directly and its
// timers' actions are wrapped to time each tick on the main thread.
//
// Prints rows of the benchmark table (Figures.h): the replay's span against the recording's at
// several accelerations, the pointer's final error, the clicks and keys that arrive, the cost of
// a sampling tick and of a replay tick, the CPU used while recording and while idle, and the
// memory a sample of the record takes. The CPU of a recording tick and of a replay tick stand
// beside that of the reference poller (minimal_poller), which samples the same path at the same
// time, half a period after the program's ticks.

#include "Figures.h"
#include "PathDriver.h"
#include "ReplayRun.h"
#include "platform/Bundle.h"
#include "platform/x11/X11Input.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "recorder/Record.h"
#include "shell/App.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int memorySamples = 360'000;

// Bytes that a record of many samples takes on the heap, per sample.
double recordBytesPerSample()
{
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const double before = heap();
    Record record;
    for (int i = 0; i < memorySamples; ++i) {
        record.append({i % 1280, i % 800, i % 7 == 0, i % 11 == 0, i % 13 == 0, false, false,
                       i % 17 == 0 ? i % 50 : -1});
    }
    return (heap() - before) / memorySamples;
}

} // namespace

int main(int argc, char** argv)
{
    PathDriver::allowThreads();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "replay_bench needs an X server in DISPLAY (scripts/bench starts one)\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Nothing of the user's is read or written.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    Bundle::setResourcesFolderForTesting(QStringLiteral(MIMORIX_BUNDLE_RESOURCES));
    App app(argc, argv);
    installX11Input();
    {
        ReplayRun run;
        run.measureIdle();
        run.record();
        run.replayAll();
        run.report();
    }
    Figures::print("record memory, 360,000 samples", "bytes/sample", "≤ 17",
                   recordBytesPerSample());
    MainWindow::release();
    PreferencesWindow::release();
    return 0;
}
