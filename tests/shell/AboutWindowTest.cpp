/*
 * Steps the About window through its life: shown invisible, faded in, held, faded out, closed and
 * deleted. One current window exists at a time: instance() supplies it, and existing() returns it
 * or null, which is also the answer once it has closed but still awaits deletion. Timer actions
 * are called by hand, and level() reads back the transparency they applied. The table from
 * states() gives points in that life, which the click and link tests replay on a new window each
 * time; other tests pin the layout, backdrop, centring, cursor and translation.
 */
#include "shell/AboutWindow.h"

#include "platform/Bundle.h"
#include "platform/Timer.h"
#include "recorder/Pictures.h"
#include "shell/App.h"
#include "support/CanvasClicks.h"
#include "support/RecordingDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTranslator>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using Mode = Timer::Mode;

// The timers are driven by hand: no test here runs the event loop, so none of them fires by
// itself.
class AboutWindowTest : public testing::Test {
protected:
    // qInstallMessageHandler() takes a plain function pointer, so the lambda can capture nothing
    // and reaches the former handler through a static member.
    static void SetUpTestSuite()
    {
        // The offscreen platform keeps the opacity but says, at every step, that it cannot show
        // it; the same for raising.
        previousHandler_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                // Only messages with this beginning are dropped; the others still reach the former
                // handler, so real warnings stay visible.
                if (!message.startsWith(QLatin1String("This plugin does not support"))) {
                    previousHandler_(type, context, message);
                }
            });
    }
    static void TearDownTestSuite() { qInstallMessageHandler(previousHandler_); }

    void TearDown() override
    {
        // Deleting null does nothing, so a test that left no window needs no special case. A
        // window that closed itself is missing from existing() and still waits for its deferred
        // delete, which has to be carried out by hand without an event loop.
        delete AboutWindow::existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the About item does: the window it shows.
    static AboutWindow* chooseAbout()
    {
        // A non-fatal check, since ASSERT_TRUE works only in functions that return void. The
        // caller gets null if no window was made.
        EXPECT_TRUE(App::instance()->AppleAbout_Action());
        return AboutWindow::existing();
    }

    static QtMessageHandler previousHandler_;
};

QtMessageHandler AboutWindowTest::previousHandler_ = nullptr;

// The transparency level last applied: 0 opaque, 255 invisible.
int level(const AboutWindow* window)
{
    // Without a native window the widget's own value is read. Rounding removes the error of the
    // fraction: level 215 is an opacity of about 0.157, which comes back as 215.
    const qreal opacity =
        window->windowHandle() ? window->windowHandle()->opacity() : window->windowOpacity();
    return qRound((1.0 - opacity) * 255);
}

// From a fresh window, n ticks leave level 255 - 10 * (n - 1), because the first one applies 255
// itself: 5 ticks give 215. The 27th applies nothing and starts the hold.
void fadeIn(AboutWindow* window, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        window->FadeInTimer_Action(window->FadeInTimer());
    }
}

// Here n ticks leave level 10 * (n - 1), counted from 0 whatever level the hold had: 3 ticks give
// 20. The 27th closes the window.
void fadeOut(AboutWindow* window, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        window->FadeOutTimer_Action(window->FadeOutTimer());
    }
}

// The hold's single shot goes off, as its timer does: off first, then the action.
void endHold(AboutWindow* window)
{
    window->AboutTimer()->setMode(Mode::Off);
    window->AboutTimer_Action(window->AboutTimer());
}

void press(QWidget* target)
{
    // The press alone is sent, with no release. (5, 5) is in the target's own coordinates; on the
    // window it lies above and left of the labels, which begin at (10, 10).
    sendLeftButton(target, QEvent::MouseButtonPress, QPointF(5, 5));
}

struct Modes {
    Mode fadeIn;
    Mode about;
    Mode fadeOut;
    // EXPECT_EQ needs the comparison, and the stream operator below lets a failure print the three
    // modes in a readable form.
    bool operator==(const Modes&) const = default;
};

Modes modesOf(const AboutWindow* window)
{
    return {window->FadeInTimer()->mode(), window->AboutTimer()->mode(),
            window->FadeOutTimer()->mode()};
}

std::ostream& operator<<(std::ostream& out, const Modes& modes)
{
    return out << int(modes.fadeIn) << '/' << int(modes.about) << '/' << int(modes.fadeOut);
}

// A state of the fade, reached from a freshly shown window.
struct State {
    const char* name;
    std::function<void(AboutWindow*)> reach;
    Modes modes;
    // The level in force once reach has run. Holding has 5 here but 0 as its next level, because
    // the fade-in ends at 5 while the fade-out begins at 0.
    int level;
    // The level that the next step of the running timer applies.
    int nextLevel;
};

const std::vector<State>& states()
{
    // Built once and shared. The lambdas take the window as an argument, so no entry is tied to a
    // window that has since been deleted.
    static const std::vector<State> all = {
        {"shown", [](AboutWindow*) {}, {Mode::Multiple, Mode::Off, Mode::Off}, 255, 255},
        {"fading in",
         [](AboutWindow* w) { fadeIn(w, 5); },
         {Mode::Multiple, Mode::Off, Mode::Off},
         215,
         205},
        {"holding",
         [](AboutWindow* w) { fadeIn(w, 27); },
         {Mode::Off, Mode::Single, Mode::Off},
         5,
         0},
        {"fading out",
         [](AboutWindow* w) {
             fadeIn(w, 27);
             endHold(w);
             fadeOut(w, 3);
         },
         {Mode::Off, Mode::Off, Mode::Multiple},
         20,
         30},
    };
    return all;
}

// Runs the timer that the state leaves running once, and returns the level it applied.
int nextStep(AboutWindow* window)
{
    // A fade timer that is on takes one step. With both off the window is holding, and the next
    // change of level is the first fade-out step, so the hold has to be ended before it.
    if (window->FadeInTimer()->mode() != Mode::Off) {
        window->FadeInTimer_Action(window->FadeInTimer());
    } else if (window->FadeOutTimer()->mode() != Mode::Off) {
        window->FadeOutTimer_Action(window->FadeOutTimer());
    } else {
        endHold(window);
        window->FadeOutTimer_Action(window->FadeOutTimer());
    }
    return level(window);
}

} // namespace

TEST_F(AboutWindowTest, NewWindowIsAHiddenCentredBoxOfThreeLabels)
{
    AboutWindow* window = AboutWindow::instance();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->size(), QSize(300, 100));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), QSize(300, 100));
    EXPECT_EQ(window->maximumSize(), QSize(300, 100));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // centredPosition() works on sizes alone, so the screen's origin is added; it matters when the
    // primary screen does not start at (0, 0).
    EXPECT_EQ(window->pos(),
              screen.topLeft() + AboutWindow::centredPosition(screen.size(), QSize(300, 100)));
    EXPECT_EQ(level(window), 255) << "invisible before it is first shown";

    struct Label {
        QLabel* label;
        const char* name;
        int top;
        int pixelSize;
        bool bold;
        bool underline;
        QColor colour;
        QString text;
    };
    const std::vector<Label> labels = {
        {window->NameLabel(), "NameLabel", 10, 12, true, false, Qt::black, "Mimorix 1.0"},
        {window->DevelopedLabel(), "DevelopedLabel", 40, 12, false, false, Qt::black,
         "Developed by \"Velmora Software\""},
        {window->URLLabel(), "URLLabel", 70, 10, false, true, Qt::blue, "mimorix.example.org"},
    };
    // Children come back in the order of their creation, so comparing by index pins that order,
    // and the size check rules out an extra label.
    const QList<QLabel*> created = window->findChildren<QLabel*>();
    ASSERT_EQ(created.size(), qsizetype(labels.size()));
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label& l = labels[i];
        SCOPED_TRACE(l.name);
        EXPECT_EQ(created[qsizetype(i)], l.label);
        EXPECT_EQ(l.label->objectName(), QLatin1String(l.name));
        // A width of 280 from x = 10 leaves 10 pixels on both sides of the 300 wide window, so
        // centred text is centred in the window too.
        EXPECT_EQ(l.label->geometry(), QRect(10, l.top, 280, 20));
        EXPECT_EQ(l.label->font().pixelSize(), l.pixelSize);
        EXPECT_EQ(l.label->font().bold(), l.bold);
        EXPECT_EQ(l.label->font().underline(), l.underline);
        EXPECT_FALSE(l.label->font().italic());
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), l.colour);
        EXPECT_EQ(l.label->alignment(), Qt::AlignCenter);
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_FALSE(l.label->wordWrap());
        EXPECT_EQ(l.label->textInteractionFlags(), Qt::NoTextInteraction);
    }

    struct TimerRow {
        Timer* timer;
        const char* name;
        int period;
        Mode mode;
    };
    // The fade-in timer is already on in the hidden window, while the other two start when their
    // phase comes. At 50 ms a step, the 27 steps of a fade take 1350 ms; the hold lasts 10000 ms.
    const std::vector<TimerRow> timers = {
        {window->FadeInTimer(), "FadeInTimer", 50, Mode::Multiple},
        {window->AboutTimer(), "AboutTimer", 10000, Mode::Off},
        {window->FadeOutTimer(), "FadeOutTimer", 50, Mode::Off},
    };
    const QList<Timer*> createdTimers = window->findChildren<Timer*>();
    ASSERT_EQ(createdTimers.size(), qsizetype(timers.size()));
    for (size_t i = 0; i < timers.size(); ++i) {
        SCOPED_TRACE(timers[i].name);
        EXPECT_EQ(createdTimers[qsizetype(i)], timers[i].timer);
        EXPECT_EQ(timers[i].timer->objectName(), QLatin1String(timers[i].name));
        EXPECT_EQ(timers[i].timer->period(), timers[i].period);
        EXPECT_EQ(timers[i].timer->mode(), timers[i].mode);
    }
}

TEST_F(AboutWindowTest, BackdropIsTheAboutPicture)
{
    const Picture picture = AboutWindowMetalPicture();
    ASSERT_TRUE(picture);
    // grab() renders a widget even if it was never shown. The labels are painted too, so only
    // spots clear of them can be compared with the bare picture.
    const QImage drawn = AboutWindow::instance()->grab().toImage();
    // Corners lie outside every label.
    for (const QPoint at : {QPoint(2, 2), QPoint(297, 97), QPoint(5, 35)}) {
        // pixel() returns a colour value whatever the image's format, so the two images need not
        // be stored alike. (5, 35) lies left of the labels and between the first two rows.
        EXPECT_EQ(drawn.pixel(at), picture->toImage().pixel(at)) << at.x() << "," << at.y();
    }
}

TEST_F(AboutWindowTest, CentringTruncatesTowardZero)
{
    struct Case {
        QSize screen;
        QPoint expected;
    };
    // Half the spare space with its fraction dropped: (1025 - 300) / 2 is 362.5 and gives 362.
    // Screens smaller than the window show the direction: 297 - 300 is -3, whose half gives -1,
    // where rounding down would give -2.
    const Case cases[] = {
        {{1024, 768}, {362, 334}}, {{1280, 800}, {490, 350}}, {{1025, 769}, {362, 334}},
        {{299, 99}, {0, 0}},       {{298, 98}, {-1, -1}},     {{297, 97}, {-1, -1}},
        {{100, 40}, {-100, -30}},  {{0, 0}, {-150, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        EXPECT_EQ(AboutWindow::centredPosition(c.screen, QSize(300, 100)), c.expected);
    }
}

TEST_F(AboutWindowTest, FadesInHoldsFadesOutAndCloses)
{
    AboutWindow* window = chooseAbout();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(level(window), 255);

    std::vector<int> fadeInLevels;
    // These steps apply 255, 245 and so on down to 5. The timer is still on after them, because
    // the end comes only with the step whose value, -5, would fall below 0.
    for (int i = 0; i < 26; ++i) {
        window->FadeInTimer_Action(window->FadeInTimer());
        fadeInLevels.push_back(level(window));
    }
    std::vector<int> expectedIn;
    for (int l = 255; l >= 5; l -= 10) {
        expectedIn.push_back(l);
    }
    EXPECT_EQ(fadeInLevels, expectedIn);
    EXPECT_EQ(modesOf(window), (Modes{Mode::Multiple, Mode::Off, Mode::Off}));

    // The 27th step ends the fade-in without reaching 0.
    window->FadeInTimer_Action(window->FadeInTimer());
    EXPECT_EQ(level(window), 5);
    EXPECT_EQ(modesOf(window), (Modes{Mode::Off, Mode::Single, Mode::Off}));

    endHold(window);
    EXPECT_EQ(modesOf(window), (Modes{Mode::Off, Mode::Off, Mode::Multiple}));
    // Ending the hold switches only the timers; the level stays at 5 until the first fade-out step
    // applies 0.
    EXPECT_EQ(level(window), 5);

    std::vector<int> fadeOutLevels;
    // The last of these steps applies 250. The next value would be 260, beyond 255, so the step
    // after them closes the window instead.
    for (int i = 0; i < 26; ++i) {
        window->FadeOutTimer_Action(window->FadeOutTimer());
        fadeOutLevels.push_back(level(window));
    }
    std::vector<int> expectedOut;
    for (int l = 0; l <= 250; l += 10) {
        expectedOut.push_back(l);
    }
    EXPECT_EQ(fadeOutLevels, expectedOut);
    EXPECT_TRUE(window->isVisible());

    // The 27th step closes the window at 250, never applying 255.
    const QPointer<AboutWindow> closing = window;
    window->FadeOutTimer_Action(window->FadeOutTimer());
    // The raw pointer can still be used here, since closing only schedules the deletion.
    // existing() gives null already, so a new About does not pick up the closed window.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(level(window), 250);
    EXPECT_EQ(window->FadeOutTimer()->mode(), Mode::Off);
    EXPECT_EQ(AboutWindow::existing(), nullptr);
    // Carries out the pending deletion, after which the QPointer turns null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());

    // The next About is a fresh window, centred and invisible again, fading in from the start.
    AboutWindow* next = chooseAbout();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(level(next), 255);
    EXPECT_EQ(modesOf(next), (Modes{Mode::Multiple, Mode::Off, Mode::Off}));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(next->pos(),
              screen.topLeft() + AboutWindow::centredPosition(screen.size(), next->size()));
    // The first step applies 255 again, which shows that the new window did not take over the 250
    // at which the old one closed.
    next->FadeInTimer_Action(next->FadeInTimer());
    EXPECT_EQ(level(next), 255);
}

TEST_F(AboutWindowTest, OnlyAClickDuringTheHoldCutsItShort)
{
    struct Action {
        const char* name;
        std::function<void(AboutWindow*)> act;
        // Whether a click in the hold starts the fade-out.
        bool cutsHold;
    };
    // A press on the name counts as one on the window, while the link keeps its press to itself
    // and so leaves the hold alone.
    const Action actions[] = {
        {"click on the window", [](AboutWindow* w) { press(w); }, true},
        {"click on the name", [](AboutWindow* w) { press(w->NameLabel()); }, true},
        {"click on the link", [](AboutWindow* w) { press(w->URLLabel()); }, false},
        {"second About",
         [](AboutWindow* w) { EXPECT_EQ(chooseAbout(), w) << "the same window is shown"; }, false},
    };
    for (const Action& action : actions) {
        for (const State& state : states()) {
            SCOPED_TRACE(testing::Message() << action.name << " while " << state.name);
            // Each pair of action and state starts from a window of its own, because the checks
            // below move the fade on.
            delete AboutWindow::existing();
            AboutWindow* window = chooseAbout();
            state.reach(window);
            ASSERT_EQ(modesOf(window), state.modes);
            ASSERT_EQ(level(window), state.level);
            const QPoint place = window->pos();

            action.act(window);

            EXPECT_EQ(level(window), state.level) << "nothing is applied at once";
            EXPECT_EQ(window->pos(), place);
            EXPECT_TRUE(window->isVisible());
            if (action.cutsHold && state.modes.about == Mode::Single) {
                EXPECT_EQ(modesOf(window), (Modes{Mode::Off, Mode::Off, Mode::Multiple}));
                window->FadeOutTimer_Action(window->FadeOutTimer());
                EXPECT_EQ(level(window), 0) << "the fade-out starts from opaque";
            } else {
                EXPECT_EQ(modesOf(window), state.modes);
                // One more step shows what the modes cannot: that the fade's position was not
                // reset. While fading in, 215 must be followed by 205 and not by 255.
                EXPECT_EQ(nextStep(window), state.nextLevel) << "the fade goes on where it was";
            }
        }
    }
}

TEST_F(AboutWindowTest, LinkOpensTheWebSiteAtAnyTime)
{
    for (const State& state : states()) {
        SCOPED_TRACE(state.name);
        delete AboutWindow::existing();
        AboutWindow* window = chooseAbout();
        state.reach(window);
        // Drops earlier calls, so the list compared below holds just what this press did.
        testDesktop().calls.clear();
        press(window->URLLabel());
        EXPECT_EQ(testDesktop().calls, QStringList{QStringLiteral("open:mimorix.example.org")});
        EXPECT_EQ(modesOf(window), state.modes);
    }
    // The handler also copes with a null sender. The window used is the one left by the last
    // round, since a press on the link does not close it.
    EXPECT_TRUE(AboutWindow::existing()->URLLabel_MouseDown(nullptr, 0, 0));
}

TEST_F(AboutWindowTest, PointerOverTheLinkIsAPointingFinger)
{
    QLabel* link = AboutWindow::instance()->URLLabel();
    QEvent enter(QEvent::Enter);
    // Sent straight to the label, so no real pointer is needed. The second check, after Leave,
    // rules out a label that shows the hand all the time.
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(AboutWindowTest, MakerLineIsTranslated)
{
    QTranslator french;
    // Fatal, as a translator that failed to load would leave the English text and hide the real
    // cause.
    ASSERT_TRUE(french.load(QStringLiteral("mimorix_fr"),
                            QDir(*Bundle::resourcesFolder()).filePath("translations")));
    QCoreApplication::installTranslator(&french);
    // The labels get their text when the window is made, so the translator must be installed
    // before instance(). TearDown() has removed any window made by an earlier test.
    const QString maker = AboutWindow::instance()->DevelopedLabel()->text();
    // Removed as soon as the text is copied, so that later windows get the English text again.
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(maker, QStringLiteral("Développé par « Velmora Software »"));
}
