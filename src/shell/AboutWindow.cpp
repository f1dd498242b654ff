/*
 * Builds the About window and runs it through its life with three timers that hand over to one
 * another. The fade-in timer starts the hold timer, which starts the fade-out timer, whose last
 * tick closes the window; a click on the window can take the hold timer's place. Both fades step
 * the same counter, timerCounter_, so they must not run at the same time. Mouse and link events
 * arrive through Qt's handlers and are passed on to the event methods inside Events::deliver.
 */
#include "AboutWindow.h"

#include "App.h"
#include "platform/Bundle.h"
#include "platform/Desktop.h"
#include "platform/Events.h"
#include "platform/SystemFont.h"
#include "platform/Timer.h"
#include "recorder/Pictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int windowWidth = 300;
constexpr int windowHeight = 100;
constexpr int fadePeriod = 50;
constexpr int holdPeriod = 10000;
// 255 is no multiple of 10, so the fade-in ends at level 5 and the fade-out at 250, just short of
// the full range.
constexpr int fadeStep = 10;
constexpr int invisible = 255;

} // namespace

SharedInstance<AboutWindow> AboutWindow::shared_;

AboutWindow* AboutWindow::instance()
{
    // The constructor is private, so the function that makes the window has to be written inside a
    // member.
    return shared_.get([] { return new AboutWindow; });
}

AboutWindow* AboutWindow::existing()
{
    return shared_.existing();
}

void AboutWindow::release()
{
    shared_.release();
}

QPoint AboutWindow::centredPosition(const QSize& screen, const QSize& window)
{
    // C++ integer division truncates toward zero: a difference of -1 gives 0.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

AboutWindow::AboutWindow() : QWidget(nullptr)
{
    // The order matters: Layout fixes the size that Event_Open centres, and the controls are in
    // place before the window is positioned.
    Layout();
    CreateControls();
    Event_Open();
}

void AboutWindow::Layout()
{
    backdrop_ = AboutWindowMetalPicture();
    // As high as the strip, which stays above all windows, and shown after it: above it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString());
    setFixedSize(windowWidth, windowHeight);
}

void AboutWindow::CreateControls()
{
    CreateControls0();
}

void AboutWindow::CreateControls0()
{
    nameLabel_ = createLabel("NameLabel", 10, 12, Qt::black);
    // The copy is taken after createLabel has applied the system font, so only the weight changes.
    // The label sees the change only through setFont.
    QFont bold = nameLabel_->font();
    bold.setBold(true);
    nameLabel_->setFont(bold);
    NameLabel_Open(nameLabel_);

    developedLabel_ = createLabel("DevelopedLabel", 40, 12, Qt::black);
    developedLabel_->setText(DevelopedLabelText());

    urlLabel_ = createLabel("URLLabel", 70, 10, Qt::blue);
    QFont underlined = urlLabel_->font();
    underlined.setUnderline(true);
    urlLabel_->setFont(underlined);
    urlLabel_->setText(Bundle::info().webSiteHost);
    // The labels are plain QLabel objects, so the window watches this one from outside;
    // eventFilter turns its events into the URLLabel calls.
    urlLabel_->installEventFilter(this);

    // The lambda reads fadeInTimer_ when the timer fires, by which time this assignment is done.
    fadeInTimer_ = Timer::create(this, "FadeInTimer", fadePeriod,
                                 [this] { FadeInTimer_Action(fadeInTimer_); });
    // The fade-in runs from the window's creation.
    fadeInTimer_->setMode(Timer::Mode::Multiple);
    aboutTimer_ =
        Timer::create(this, "AboutTimer", holdPeriod, [this] { AboutTimer_Action(aboutTimer_); });
    fadeOutTimer_ = Timer::create(this, "FadeOutTimer", fadePeriod,
                                  [this] { FadeOutTimer_Action(fadeOutTimer_); });
}

QLabel* AboutWindow::createLabel(const char* name, int top, int points, const QColor& colour)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    applySystemFont(label, points);
    // 10 pixels to the left and 280 of width leave 10 to the right in a window 300 wide, so
    // centred text is centred in the window too.
    label->setGeometry(10, top, 280, 20);
    label->setAlignment(Qt::AlignCenter);
    // Without this, QLabel would guess the format and could take a text with tags for rich text.
    label->setTextFormat(Qt::PlainText);
    // With no text interaction a label ignores mouse presses, so a click on the name or the maker
    // goes on to the window and can end the hold.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void AboutWindow::NameLabel_Open(QLabel* label)
{
    const App* app = App::instance();
    label->setText(app->ApplicationNameMBS() + u' ' + app->versionText());
}

void AboutWindow::URLLabel_MouseEnter(QLabel* label)
{
    label->setCursor(Qt::PointingHandCursor);
}

void AboutWindow::URLLabel_MouseExit(QLabel* label)
{
    label->setCursor(Qt::ArrowCursor);
}

bool AboutWindow::URLLabel_MouseDown(QLabel*, int, int)
{
    Desktop::instance().openAddress(Bundle::info().webSiteHost);
    // True makes eventFilter swallow the press, so a click on the link does not also start the
    // fade-out.
    return true;
}

void AboutWindow::FadeInTimer_Action(Timer* timer)
{
    // The levels run 255, 245 and so on down to 5 in 26 ticks; the next tick finds -5 and ends the
    // fade after about 1.35 seconds.
    if (timerCounter_ >= 0) {
        setTransparencyMBS(timerCounter_);
        timerCounter_ -= fadeStep;
        return;
    }
    timer->setMode(Timer::Mode::Off);
    // The counter is below zero here, and the fade-out counts up from whatever it holds, so it is
    // set to opaque.
    timerCounter_ = 0;
    aboutTimer_->setMode(Timer::Mode::Single);
}

void AboutWindow::AboutTimer_Action(Timer*)
{
    fadeOutTimer_->setMode(Timer::Mode::Multiple);
}

void AboutWindow::FadeOutTimer_Action(Timer* timer)
{
    // The levels run from 0 to 250 in 26 ticks; the next tick finds 260, stops the timer and
    // closes the window.
    if (timerCounter_ <= invisible) {
        setTransparencyMBS(timerCounter_);
        timerCounter_ += fadeStep;
        return;
    }
    timer->setMode(Timer::Mode::Off);
    close();
}

void AboutWindow::Event_Open()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The screen's own corner is added because a primary screen need not start at 0,0. On a
        // screen of 1920 by 1080 the offset is 810,490.
        move(area.topLeft() + centredPosition(area.size(), size()));
    }
    // Set before the window is first shown, so that it does not flash up opaque ahead of the
    // fade-in.
    timerCounter_ = invisible;
    setTransparencyMBS(timerCounter_);
}

bool AboutWindow::Event_MouseDown(int, int)
{
    // Only the hold can be cut short; a click while fading changes nothing.
    if (aboutTimer_->mode() == Timer::Mode::Single) {
        aboutTimer_->setMode(Timer::Mode::Off);
        fadeOutTimer_->setMode(Timer::Mode::Multiple);
    }
    return true;
}

void AboutWindow::setTransparencyMBS(int level)
{
    // The level counts transparency and Qt wants opacity, so the scale is turned round: 255 gives
    // 0.0 and 5 gives about 0.98.
    setWindowOpacity(1.0 - level / 255.0);
    // Qt's X11 plugin hands the new opacity to the X server only with its next flush, which a
    // repaint makes; without one the change would wait for the next X event.
    update();
}

void AboutWindow::paintEvent(QPaintEvent*)
{
    if (backdrop_) {
        QPainter(this).drawPixmap(0, 0, *backdrop_);
    }
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    Events::deliver([&] { Event_MouseDown(at.x(), at.y()); });
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != urlLabel_) {
        return QWidget::eventFilter(watched, event);
    }
    // Stays false for Enter, Leave and other buttons, so the label still gets those events itself.
    bool handled = false;
    switch (event->type()) {
    case QEvent::Enter:
        Events::deliver([&] { URLLabel_MouseEnter(urlLabel_); });
        break;
    case QEvent::Leave:
        Events::deliver([&] { URLLabel_MouseExit(urlLabel_); });
        break;
    case QEvent::MouseButtonPress:
        if (const auto* press = static_cast<QMouseEvent*>(event);
            press->button() == Qt::LeftButton) {
            const QPoint at = press->position().toPoint();
            Events::deliver([&] { handled = URLLabel_MouseDown(urlLabel_, at.x(), at.y()); });
        }
        break;
    default:
        break;
    }
    return handled;
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A closed About window is done with: the next About makes a new one.
    shared_.retire();
}

QString AboutWindow::DevelopedLabelText()
{
    return QCoreApplication::translate("AboutWindow", "Developed by \"Velmora Software\"",
                                       "DevelopedLabelText");
}
