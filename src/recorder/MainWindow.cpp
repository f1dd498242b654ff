/*
 * Builds the floating strip, keeps its position and switches its pictures. Construction lays out
 * the window, creates five canvases and four timers, then applies the saved position. Each canvas
 * passes its mouse events to a handler here, and the timers drive recording and playback. The
 * pictures are more than decoration: the Record and Play handlers compare the current backdrop to
 * decide whether a click starts or stops. Closing the window ends any playback and leaves the
 * event loop.
 */
#include "MainWindow.h"

#include "Pictures.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "preferences/PreferencesModule.h"
#include "preferences/PreferencesWindow.h"
#include "shell/App.h"
#include "shell/Menu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The strip is filled exactly: five buttons of 28 with a gap of 1 around each start at 1, 30, 59,
// 88 and 117, and the last ends at 117 + 28 = 145, leaving 1 of 146. Vertically, 1 + 30 leaves 1
// of 32. Changing a width means changing the left edges in CreateControls0() too.
constexpr int stripWidth = 146;
constexpr int stripHeight = 32;
constexpr int buttonTop = 1;
constexpr int buttonWidth = 28;
constexpr int buttonHeight = 30;

} // namespace

SharedInstance<MainWindow> MainWindow::shared_;

MainWindow* MainWindow::instance()
{
    // The constructor is private, so the creation is handed over as a lambda written inside a
    // member function.
    return shared_.get([] { return new MainWindow; });
}

MainWindow* MainWindow::existing()
{
    return shared_.existing();
}

void MainWindow::release()
{
    shared_.release();
}

MainWindow::MainWindow() : QWidget(nullptr)
{
    // The order matters: Layout() makes strip_, which the canvases need as their parent, and
    // Event_Open() comes last so that a saved position overrides the centring.
    Layout();
    CreateControls();
    Event_Open();
}

void MainWindow::Layout()
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The strip is used over other applications: its help tags show whichever one is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Ties the window to the size its layout asks for, so the user cannot stretch the strip.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Without a menu the strip simply stands alone in the window.
    if (Menu* menu = App::instance()->menuBar()) {
        layout->setMenuBar(menu);
    }
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("Strip"));
    strip_->setFixedSize(stripWidth, stripHeight);
    layout->addWidget(strip_);
    // Applies the layout now; otherwise rect() below would not yet have the final size and the
    // centring would be off.
    layout->activate();
    // The default placement: centred on the main screen. The saved position may replace either
    // edge of it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracting half the window turns the screen's centre into a top left corner. With a
        // free area of 1920 x 1080 at the origin and a window of 146 x 32, that is (959, 539) -
        // (72, 15) = (887, 524).
        move(screen->availableGeometry().center() - rect().center());
    }
}

void MainWindow::CreateControls()
{
    CreateControls0();
}

// Controls are made in the order of their tab indexes, which is why Play comes before Record
// although Record stands left of it.
void MainWindow::CreateControls0()
{
    // A period of 10 ms gives about 100 samples a second. Playback and the trimming of a recording
    // both calculate from this timer's period, so a change here carries over to them.
    recordTimer_ = Timer::create(this, "RecordTimer", 10, [this] { RecordTimer_Action(); });

    loadCanvas_ = createCanvas("LoadCanvas", 1, LoadCanvasHelpTag(), LoadPicture());
    loadCanvas_->onMouseDown(
        [this](Canvas* c, int x, int y) { return LoadCanvas_MouseDown(c, x, y); });
    loadCanvas_->onMouseUp([this](Canvas* c, int x, int y) { LoadCanvas_MouseUp(c, x, y); });

    saveCanvas_ = createCanvas("SaveCanvas", 30, SaveCanvasHelpTag(), SavePicture());
    saveCanvas_->onMouseDown(
        [this](Canvas* c, int x, int y) { return SaveCanvas_MouseDown(c, x, y); });
    saveCanvas_->onMouseUp([this](Canvas* c, int x, int y) { SaveCanvas_MouseUp(c, x, y); });

    playCanvas_ = createCanvas("PlayCanvas", 88, PlayCanvasHelpTag(), PlayPicture());
    playCanvas_->onMouseDown(
        [this](Canvas* c, int x, int y) { return PlayCanvas_MouseDown(c, x, y); });
    playCanvas_->onMouseUp([this](Canvas* c, int x, int y) { PlayCanvas_MouseUp(c, x, y); });

    recordCanvas_ = createCanvas("RecordCanvas", 59, RecordCanvasHelpTag(), RecordPicture());
    recordCanvas_->onMouseDown(
        [this](Canvas* c, int x, int y) { return RecordCanvas_MouseDown(c, x, y); });
    recordCanvas_->onMouseUp([this](Canvas* c, int x, int y) { RecordCanvas_MouseUp(c, x, y); });

    preferencesCanvas_ =
        createCanvas("PreferencesCanvas", 117, PreferencesCanvasHelpTag(), PreferencesPicture());
    preferencesCanvas_->onMouseDown(
        [this](Canvas* c, int x, int y) { return PreferencesCanvas_MouseDown(c, x, y); });
    preferencesCanvas_->onMouseUp(
        [this](Canvas* c, int x, int y) { PreferencesCanvas_MouseUp(c, x, y); });

    // The periods given to these three are only initial values. The code that starts each wait
    // first sets its period from the preferences, and WaitPlayTimer_Action() sets that of the play
    // timer.
    waitRecordTimer_ =
        Timer::create(this, "WaitRecordTimer", 1000, [this] { WaitRecordTimer_Action(); });
    playTimer_ = Timer::create(this, "PlayTimer", 10, [this] { PlayTimer_Action(); });
    waitPlayTimer_ = Timer::create(this, "WaitPlayTimer", 1000, [this] { WaitPlayTimer_Action(); });
}

// The left edge is in strip coordinates; top and size are the same for all the buttons. The strip
// owns the canvas as its parent.
Canvas* MainWindow::createCanvas(const char* name, int left, const QString& helpTag,
                                 Picture picture)
{
    auto* canvas = new Canvas(strip_);
    canvas->setObjectName(QLatin1String(name));
    canvas->setHelpTag(helpTag);
    canvas->setBackdrop(std::move(picture));
    canvas->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
    return canvas;
}

void MainWindow::showPictures(const Picture& load, const Picture& save, const Picture& play,
                              const Picture& record, const Picture& preferences)
{
    loadCanvas_->setBackdrop(load);
    saveCanvas_->setBackdrop(save);
    playCanvas_->setBackdrop(play);
    recordCanvas_->setBackdrop(record);
    preferencesCanvas_->setBackdrop(preferences);
}

// Also re-arms the toggles: with RecordPicture and PlayPicture back in place, the next click on
// either button starts instead of stopping.
void MainWindow::showIdleDisplay()
{
    showPictures(LoadPicture(), SavePicture(), PlayPicture(), RecordPicture(),
                 PreferencesPicture());
}

// Record now carries the stop picture, so the next click on it goes to stopRecording().
void MainWindow::showRecordingDisplay()
{
    showPictures(DimmedLoadPicture(), DimmedSavePicture(), DimmedPlayPicture(), StopPicture(),
                 DimmedPreferencesPicture());
}

// Here Play carries the stop picture, so the next click on it goes to stopPlaying().
void MainWindow::showPlayingDisplay()
{
    showPictures(DimmedLoadPicture(), DimmedSavePicture(), StopPicture(), DimmedRecordPicture(),
                 DimmedPreferencesPicture());
}

// Like the other four press handlers, this one does no work of its own: the action belongs to the
// matching MouseUp.
bool MainWindow::LoadCanvas_MouseDown(Canvas*, int, int)
{
    return true;
}

bool MainWindow::SaveCanvas_MouseDown(Canvas*, int, int)
{
    return true;
}

bool MainWindow::PlayCanvas_MouseDown(Canvas*, int, int)
{
    return true;
}

bool MainWindow::RecordCanvas_MouseDown(Canvas*, int, int)
{
    return true;
}

bool MainWindow::PreferencesCanvas_MouseDown(Canvas*, int, int)
{
    return true;
}

void MainWindow::PreferencesCanvas_MouseUp(Canvas*, int, int)
{
    // The first use may create the sheet here, unless recording, playback or another caller has
    // already done so to read a setting.
    PreferencesWindow::instance()->showOn(this);
}

void MainWindow::Event_Open()
{
    setWindowTitle(App::instance()->ApplicationNameMBS());
    // A negative value means that no position is set for that edge, and each edge is judged alone:
    // left 300 with top -1 puts the window at x = 300 and keeps the centred y.
    if (PreferencesModule::mainWindowLeft_ >= 0) {
        move(PreferencesModule::mainWindowLeft_, y());
    }
    if (PreferencesModule::mainWindowTop_ >= 0) {
        move(x(), PreferencesModule::mainWindowTop_);
    }
}

void MainWindow::Event_Close()
{
    // Every quit comes here; nothing must stay pressed once the program has gone.
    endPlayback();
    // This only asks the event loop to return, so closeEvent() can still finish normally.
    QCoreApplication::exit(0);
}

void MainWindow::Event_Moved()
{
    // Stored on every move, so the module holds the latest position whenever it is read.
    PreferencesModule::mainWindowLeft_ = x();
    PreferencesModule::mainWindowTop_ = y();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Qt hands over the placement made while the window was hidden as a move at its first show,
    // before it counts as visible; only moves after that are the window's.
    if (isVisible()) {
        Event_Moved();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A closed main window is never shown again: the next accessor call makes a new one.
    shared_.retire();
    // Runs on this same object after it has left shared_, so it must work on its own members and
    // not go through instance(), which would create a second window.
    Event_Close();
}

QString MainWindow::LoadCanvasHelpTag()
{
    return QCoreApplication::translate("MainWindow", "Load a record from disk...",
                                       "LoadCanvasHelpTag");
}

QString MainWindow::PlayCanvasHelpTag()
{
    return QCoreApplication::translate("MainWindow", "Play the last record recorded or loaded",
                                       "PlayCanvasHelpTag");
}

QString MainWindow::PreferencesCanvasHelpTag()
{
    return QCoreApplication::translate("MainWindow", "Open the Preferences window...",
                                       "PreferencesCanvasHelpTag");
}

QString MainWindow::RecordCanvasHelpTag()
{
    return QCoreApplication::translate("MainWindow", "Record", "RecordCanvasHelpTag");
}

QString MainWindow::SaveCanvasHelpTag()
{
    return QCoreApplication::translate("MainWindow", "Save the record to disk...",
                                       "SaveCanvasHelpTag");
}

QString MainWindow::RecordFileNameMessage()
{
    // The suggested file name, not a caption. It shares its English text with the Record help tag;
    // the third argument keeps the two apart for translators.
    return QCoreApplication::translate("MainWindow", "Record", "RecordFileNameMessage");
}
