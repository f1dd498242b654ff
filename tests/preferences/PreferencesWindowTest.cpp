/*
 * Checks the preferences sheet from the outside: how it is built, what its controls hold, how it
 * is shown and dismissed, and whether its texts are translated and fit. The sheet comes from a
 * single accessor and the options live in static fields, so state would leak from one test to the
 * next; the fixture therefore resets the options and deletes both windows around the tests. A test
 * usually takes a new sheet, shows it on the main window if it needs a visible one, drives it with
 * clicks, setters or hand-made events, and reads the widgets back. The accessor replaces a deleted
 * sheet, so a pointer to the earlier one must not be used after a new sheet is asked for. Event
 * delivery is synchronous here, and posted events are flushed by hand where a check depends on
 * them.
 */
#include "preferences/PreferencesWindow.h"

#include "platform/Bundle.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "preferences/PreferencesModule.h"
#include "preferences/ResetPreferencesContainerControl.h"
#include "recorder/MainWindow.h"
#include "recorder/Pictures.h"
#include "shell/App.h"
#include "shell/CheckForUpdateContainerControl.h"
#include "support/RecordingDesktop.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts from no sheet, no main window and both options off.
class PreferencesWindowTest : public testing::Test {
protected:
    void SetUp() override { resetOptions(); }
    void TearDown() override
    {
        // A sheet shown on the main window goes with it.
        delete MainWindow::existing();
        // instance() builds a sheet when there is none, so this line may create one only to delete
        // it. Either way none is left. It comes after the main window's deletion, which may
        // already have taken the sheet along.
        delete PreferencesWindow::instance();
        // The options are static and outlive both windows, so a test that clicked the boxes would
        // otherwise pass its choice on.
        resetOptions();
    }

    static void resetOptions()
    {
        PreferencesModule::checkforUpdate_ = false;
        PreferencesModule::resetPreferences_ = false;
    }

    // Returns a sheet with its design values and with texts in the language installed at the
    // moment of the call. Any pointer to an earlier sheet or to its controls dangles afterwards.
    static PreferencesWindow* freshSheet()
    {
        delete PreferencesWindow::instance();
        return PreferencesWindow::instance();
    }

    // The order matters: tests pair this list by index with a list of texts, so index 0 is the
    // record wait and index 3 the loop count.
    static QList<QLineEdit*> fields(const PreferencesWindow* sheet)
    {
        return {sheet->WaitRecordTextField(), sheet->RemoveTextField(), sheet->WaitPlayTextField(),
                sheet->TimesTextField()};
    }
};

// Reads the visible text of whichever kind of control it gets; check boxes and push buttons both
// go through QAbstractButton. A slider or a container panel gives a null string, which compares
// equal to an empty one, so the tests can treat it as having no text.
QString textOf(const QWidget* control)
{
    if (auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (auto* field = qobject_cast<const QLineEdit*>(control)) {
        return field->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

// Sends a press and a release straight to the receiver, without needing keyboard focus. A key that
// the receiver ignores is passed on by Qt to its parents up to the window, which is how a key sent
// to a field can reach the sheet.
void sendKey(QWidget* receiver, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &release);
}

// Imitates a left click inside the canvas. The last button argument is the state after the event:
// the left button is held after the press and none is held after the release.
void clickCanvas(Canvas* canvas)
{
    const QPointF at(3, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release);
}

} // namespace

TEST_F(PreferencesWindowTest, AccessorCreatesOneHiddenSheet)
{
    PreferencesWindow* sheet = freshSheet();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(sheet->isWindow());
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_EQ(PreferencesWindow::instance(), sheet);
    EXPECT_EQ(PreferencesWindow::instance(), sheet);

    // A sheet that is gone is replaced, not handed out dangling.
    delete sheet;
    PreferencesWindow* next = PreferencesWindow::instance();
    // The new sheet is not compared with the old pointer, because the allocator may hand out the
    // same address again. It is recognised by being hidden and having its controls.
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isVisible());
    EXPECT_NE(next->RecorderGroupBox(), nullptr);
}

TEST_F(PreferencesWindowTest, WindowIsAFixedSheetWithoutCloseOrResizeButtons)
{
    const PreferencesWindow* sheet = freshSheet();
    const Qt::WindowFlags flags = sheet->windowFlags();
    // The window type is a value spread over several bits, not a single flag, so it is compared
    // under the mask; testFlag suits only the independent hints below.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Sheet);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(sheet->size(), QSize(440, 370));
    // Equal minimum, maximum and current sizes are what keep the window from being resized.
    EXPECT_EQ(sheet->minimumSize(), QSize(440, 370));
    EXPECT_EQ(sheet->maximumSize(), QSize(440, 370));
    EXPECT_TRUE(sheet->windowTitle().isEmpty());
}

TEST_F(PreferencesWindowTest, ControlsAreBuiltInOrderWithTheirPlacesAndTexts)
{
    PreferencesWindow* sheet = freshSheet();
    // One expected control. An empty parent means the sheet itself, and inWindow is in the sheet's
    // coordinates, not the parent's: WaitRecorderLabel at 20, 30 inside a group at 10, 10 sits at
    // 10, 20 within that group. textSize12 is false for the slider and the two panels, whose font
    // size is not checked.
    struct Row {
        QWidget* control;
        const char* name;
        const char* type;
        const char* parent;
        QRect inWindow;
        QString text;
        QString helpTag;
        bool textSize12;
    };
    const QString none;
    // clang-format off
    const std::vector<Row> rows = {
        {sheet->RecorderGroupBox(), "RecorderGroupBox", "QGroupBox", "", {10, 10, 420, 110},
         "Recorder", none, true},
        {sheet->WaitRecorderLabel(), "WaitRecorderLabel", "QLabel", "RecorderGroupBox", {20, 30, 60, 20},
         "Wait", none, true},
        {sheet->WaitRecordTextField(), "WaitRecordTextField", "QLineEdit", "RecorderGroupBox",
         {90, 30, 40, 20}, "1",
         "Enter the number of seconds to wait before the recorder really starts to record", true},
        {sheet->WaitRecorderSecondsLabel(), "WaitRecorderSecondsLabel", "QLabel", "RecorderGroupBox",
         {140, 30, 280, 20}, "second(s) before really starting to record.", none, true},
        {sheet->BeepRecordCheckBox(), "BeepRecordCheckBox", "QCheckBox", "RecorderGroupBox",
         {20, 60, 400, 20}, "Beep when really starting to record.",
         "Check to play a sound when the recorder really starts to record", true},
        {sheet->RemoveLabel(), "RemoveLabel", "QLabel", "RecorderGroupBox", {20, 90, 140, 20},
         "Remove the last", none, true},
        {sheet->RemoveTextField(), "RemoveTextField", "QLineEdit", "RecorderGroupBox", {170, 90, 40, 20},
         "1", "Enter the number of seconds to remove at the end of the record", true},
        {sheet->RemoveSecondsLabel(), "RemoveSecondsLabel", "QLabel", "RecorderGroupBox",
         {220, 90, 200, 20}, "second(s) of the record.", none, true},
        {sheet->PlayerGroupBox(), "PlayerGroupBox", "QGroupBox", "", {10, 130, 420, 140},
         "Player", none, true},
        {sheet->WaitPlayerLabel(), "WaitPlayerLabel", "QLabel", "PlayerGroupBox", {20, 150, 60, 20},
         "Wait", none, true},
        {sheet->WaitPlayTextField(), "WaitPlayTextField", "QLineEdit", "PlayerGroupBox",
         {90, 150, 40, 20}, "1",
         "Enter the number of seconds to wait before the player really starts to play", true},
        {sheet->WaitPlayerSecondsLabel(), "WaitPlayerSecondsLabel", "QLabel", "PlayerGroupBox",
         {140, 150, 280, 20}, "second(s) before really starting to play.", none, true},
        {sheet->PlayLabel(), "PlayLabel", "QLabel", "PlayerGroupBox", {20, 180, 60, 20},
         "Play", none, true},
        {sheet->TimesTextField(), "TimesTextField", "QLineEdit", "PlayerGroupBox", {90, 180, 40, 20},
         "1", "Enter the number of times the player must play the record in loop", true},
        {sheet->TimesLabel(), "TimesLabel", "QLabel", "PlayerGroupBox", {140, 180, 280, 20},
         "time(s) the record in loop.", none, true},
        {sheet->BeepPlayCheckBox(), "BeepPlayCheckBox", "QCheckBox", "PlayerGroupBox", {20, 210, 400, 20},
         "Beep when really starting to play.",
         "Check to play a sound when the player really starts to play", true},
        {sheet->AccelerationLabel(), "AccelerationLabel", "QLabel", "PlayerGroupBox", {20, 240, 100, 20},
         "Acceleration:", none, true},
        {sheet->AccelerationSlider(), "AccelerationSlider", "QSlider", "PlayerGroupBox",
         {170, 240, 200, 20}, none, none, false},
        {sheet->AccelerationCoefficientLabel(), "AccelerationCoefficientLabel", "QLabel",
         "PlayerGroupBox", {130, 240, 30, 20}, "x 1", none, true},
        {sheet->MainCheckForUpdateContainerControl(), "MainCheckForUpdateContainerControl",
         "CheckForUpdateContainerControl", "", {10, 280, 420, 20}, none, none, false},
        {sheet->MainResetPreferencesContainerControl(), "MainResetPreferencesContainerControl",
         "ResetPreferencesContainerControl", "", {10, 310, 420, 20}, none, none, false},
        {sheet->OKPushButton(), "OKPushButton", "QPushButton", "", {380, 340, 50, 20},
         "OK", none, true},
    };
    // clang-format on

    QStringList expectedOrder;
    for (const Row& row : rows) {
        expectedOrder << QLatin1String(row.name);
    }
    QStringList createdOrder;
    // findChildren goes depth first, listing a parent before its children and siblings in the
    // order they are held, normally that of creation. The rows must follow the same order: a group
    // box, its contents, then the next group. Widgets that are not in the table, such as the check
    // boxes inside the panels, are left out.
    for (const QWidget* child : sheet->findChildren<QWidget*>()) {
        if (expectedOrder.contains(child->objectName())) {
            createdOrder << child->objectName();
        }
    }
    EXPECT_EQ(createdOrder, expectedOrder);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.control, nullptr);
        // The object name has to lead to the same widget as the accessor, since other tests and
        // the checks here look controls up by name.
        EXPECT_EQ(sheet->findChild<QWidget*>(QLatin1String(row.name)), row.control);
        EXPECT_STREQ(row.control->metaObject()->className(), row.type);
        const QWidget* expectedParent = *row.parent
                                            ? sheet->findChild<QWidget*>(QLatin1String(row.parent))
                                            : static_cast<QWidget*>(sheet);
        EXPECT_EQ(row.control->parentWidget(), expectedParent);
        // Mapping through the parents gives the place in the sheet whatever the nesting, so moving
        // a group box without its contents being adjusted shows up in the rows of its children as
        // well.
        EXPECT_EQ(QRect(row.control->mapTo(sheet, QPoint(0, 0)), row.control->size()),
                  row.inWindow);
        EXPECT_EQ(textOf(row.control), row.text);
        EXPECT_EQ(row.control->toolTip(), row.helpTag);
        if (row.textSize12) {
            EXPECT_EQ(row.control->font().pixelSize(), 12);
        }
        EXPECT_FALSE(row.control->font().bold());
        EXPECT_TRUE(row.control->isEnabled());
        // isHidden is used because the sheet has not been shown: isVisible would be false for
        // every child, whereas isHidden is true only for a widget that was never going to appear
        // with its parent.
        EXPECT_FALSE(row.control->isHidden());
    }
}

TEST_F(PreferencesWindowTest, ControlsStartWithTheirDesignValues)
{
    PreferencesWindow* sheet = freshSheet();
    for (const QLineEdit* field : fields(sheet)) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(field->text(), QStringLiteral("1"));
        // The mask drops the vertical part of the alignment, which is not under test.
        EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_TRUE(field->hasFrame());
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        // No validator and no mask means a field accepts text that is not a number, which the
        // tests that enter such text rely on.
        EXPECT_EQ(field->validator(), nullptr);
        EXPECT_TRUE(field->inputMask().isEmpty());
        EXPECT_TRUE(field->placeholderText().isEmpty());
    }
    EXPECT_TRUE(sheet->BeepRecordCheckBox()->isChecked());
    EXPECT_TRUE(sheet->BeepPlayCheckBox()->isChecked());

    const QSlider* slider = sheet->AccelerationSlider();
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 1);
    EXPECT_TRUE(slider->hasTracking());
    EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);

    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        // The coefficient is the one label that is centred; all the others start at the left edge.
        const Qt::Alignment expected =
            label == sheet->AccelerationCoefficientLabel() ? Qt::AlignHCenter : Qt::AlignLeft;
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, expected);
        EXPECT_FALSE(label->wordWrap());
        EXPECT_FALSE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_FALSE(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }

    EXPECT_TRUE(sheet->OKPushButton()->isDefault());
    // The panels themselves take no focus, so that Tab lands on the check box inside each one
    // rather than stopping twice.
    EXPECT_EQ(sheet->MainCheckForUpdateContainerControl()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(sheet->MainResetPreferencesContainerControl()->focusPolicy(), Qt::NoFocus);
}

TEST_F(PreferencesWindowTest, TabGoesThroughTheSettingsTheOptionsAndOK)
{
    PreferencesWindow* sheet = freshSheet();
    QStringList chain;
    QWidget* start = sheet->WaitRecordTextField();
    QWidget* widget = start;
    // The focus chain is a ring, so the walk ends when it comes back to the first field. It also
    // passes labels, group boxes and panels, which the test for Tab focus filters out. As the
    // sheet is not shown, isHidden stands in for isVisible.
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden()) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != start);
    EXPECT_EQ(chain, QStringList({"WaitRecordTextField", "BeepRecordCheckBox", "RemoveTextField",
                                  "WaitPlayTextField", "TimesTextField", "BeepPlayCheckBox",
                                  "AccelerationSlider", "CheckCheckBox", "ResetCheckBox",
                                  "OKPushButton"}));
    EXPECT_EQ(sheet->findChild<QCheckBox*>(QStringLiteral("CheckCheckBox")),
              sheet->MainCheckForUpdateContainerControl()->CheckCheckBox());
    EXPECT_EQ(sheet->findChild<QCheckBox*>(QStringLiteral("ResetCheckBox")),
              sheet->MainResetPreferencesContainerControl()->ResetCheckBox());
}

TEST_F(PreferencesWindowTest, PanelsShowTheirBoxesAtThePanelsSize)
{
    PreferencesWindow* sheet = freshSheet();
    // Qt holds back the resize events of a hidden widget until it is shown, so the boxes' geometry
    // is read only after this call.
    sheet->showOn(MainWindow::instance());
    for (const QCheckBox* box : {sheet->MainCheckForUpdateContainerControl()->CheckCheckBox(),
                                 sheet->MainResetPreferencesContainerControl()->ResetCheckBox()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->geometry(), QRect(0, 0, 420, 20));
    }
}

TEST_F(PreferencesWindowTest, CoefficientLabelFollowsTheSlider)
{
    PreferencesWindow* sheet = freshSheet();
    QSlider* slider = sheet->AccelerationSlider();
    const QLabel* label = sheet->AccelerationCoefficientLabel();
    // Each pair is the value set and the value expected after the slider clamps it to its range of
    // 1 to 10: 11 becomes 10, and 0 becomes 1. Setting -3 right after that leaves the value at 1,
    // so no change is signalled and the label must simply still be right.
    const std::pair<int, int> settings[] = {{5, 5}, {10, 10}, {1, 1}, {11, 10},
                                            {0, 1}, {-3, 1},  {7, 7}};
    for (const auto& [set, shown] : settings) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        slider->setValue(set);
        EXPECT_EQ(slider->value(), shown);
        EXPECT_EQ(label->text(), QStringLiteral("x %1").arg(shown));
    }
}

TEST_F(PreferencesWindowTest, CoefficientLabelChangesWhileTheThumbIsDragged)
{
    PreferencesWindow* sheet = freshSheet();
    sheet->showOn(MainWindow::instance());
    QSlider* slider = sheet->AccelerationSlider();
    const QLabel* label = sheet->AccelerationCoefficientLabel();
    // With the thumb held down, a new position becomes the value at once only because tracking is
    // on. Without tracking, the label would stay as it was until the release.
    slider->setSliderDown(true);
    QList<int> positions;
    // The thumb goes up from 2 to 10 and back down from 9 to 1, 18 positions in all, each
    // differing from the one before. It ends at 1, hence the final text after the release.
    for (int position = 2; position <= 10; ++position) {
        positions << position;
    }
    for (int position = 9; position >= 1; --position) {
        positions << position;
    }
    for (int position : positions) {
        SCOPED_TRACE(testing::Message() << "thumb at " << position);
        slider->setSliderPosition(position);
        ASSERT_TRUE(slider->isSliderDown());
        EXPECT_EQ(label->text(), QStringLiteral("x %1").arg(position));
    }
    slider->setSliderDown(false);
    EXPECT_EQ(label->text(), QStringLiteral("x 1"));
}

TEST_F(PreferencesWindowTest, OKHidesTheSheetAndKeepsEveryValue)
{
    PreferencesWindow* sheet = freshSheet();
    MainWindow* window = MainWindow::instance();
    sheet->showOn(window);
    // One text for each field, in the order of fields(): the loop count, for example, gets -3.5.
    // Three of the four are not usable counts on purpose, as hiding the sheet must not correct or
    // drop them.
    const QStringList texts = {"2", "abc", "", "-3.5"};
    for (int i = 0; i < texts.size(); ++i) {
        fields(sheet)[i]->setText(texts[i]);
    }
    sheet->BeepRecordCheckBox()->setChecked(false);
    sheet->BeepPlayCheckBox()->setChecked(false);
    sheet->AccelerationSlider()->setValue(7);
    // click() is used instead of setChecked() so that the boxes behave as under a user's click,
    // including the clicked signal. Both start unchecked because the fixture cleared the options,
    // so one click turns each on.
    sheet->MainCheckForUpdateContainerControl()->CheckCheckBox()->click();
    sheet->MainResetPreferencesContainerControl()->ResetCheckBox()->click();

    sheet->OKPushButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    sheet->showOn(window);

    EXPECT_EQ(PreferencesWindow::instance(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(fields(sheet)[i]->text(), texts[i]);
    }
    EXPECT_FALSE(sheet->BeepRecordCheckBox()->isChecked());
    EXPECT_FALSE(sheet->BeepPlayCheckBox()->isChecked());
    EXPECT_EQ(sheet->AccelerationSlider()->value(), 7);
    EXPECT_EQ(sheet->AccelerationCoefficientLabel()->text(), QStringLiteral("x 7"));
    EXPECT_TRUE(sheet->MainCheckForUpdateContainerControl()->CheckCheckBox()->isChecked());
    EXPECT_TRUE(sheet->MainResetPreferencesContainerControl()->ResetCheckBox()->isChecked());
    EXPECT_TRUE(PreferencesModule::checkforUpdate_);
    EXPECT_TRUE(PreferencesModule::resetPreferences_);
}

// The settings are saved at quit, after the main window has closed: the sheet shown on it must
// not go with it.
TEST_F(PreferencesWindowTest, SheetOutlivesTheWindowItWasShownOn)
{
    PreferencesWindow* sheet = freshSheet();
    sheet->TimesTextField()->setText(QStringLiteral("7"));
    sheet->BeepPlayCheckBox()->setChecked(false);
    sheet->AccelerationSlider()->setValue(4);
    // The guarded pointer becomes null when the window is destroyed, which lets the test prove the
    // deletion without touching freed memory.
    QPointer<MainWindow> window = MainWindow::instance();
    window->show();
    sheet->showOn(window);
    // The sheet is now a child of the window, and Qt deletes children with their parent. It can
    // survive the steps below only if it is detached before the window is destroyed.
    ASSERT_EQ(sheet->parentWidget(), window);

    window->close();
    // No event loop runs in the test, so a deletion postponed by closing the window has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull()) << "the closed window is deleted";

    // The closed window is gone, so this asks for a new one, and the old sheet with its edited
    // values must be able to move onto it.
    MainWindow* next = MainWindow::instance();
    EXPECT_EQ(PreferencesWindow::instance(), sheet);
    EXPECT_EQ(sheet->TimesTextField()->text(), QStringLiteral("7"));
    EXPECT_FALSE(sheet->BeepPlayCheckBox()->isChecked());
    EXPECT_EQ(sheet->AccelerationSlider()->value(), 4);
    sheet->showOn(next);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), next);
}

TEST_F(PreferencesWindowTest, FieldsKeepAnyText)
{
    PreferencesWindow* sheet = freshSheet();
    MainWindow* window = MainWindow::instance();
    // Empty text, words, a negative number, an exponent and surrounding spaces must all come back
    // unchanged. The last text has 100000 characters, more than the 32767 a QLineEdit holds by
    // default, so it would come back cut short if the fields kept that limit.
    const QString texts[] = {"", "abc", "-3.5", "1e99", " 12 ", QString(100000, u'7')};
    for (const QString& text : texts) {
        // Only the first 20 characters go into the trace, which keeps a failure on the longest
        // text readable.
        SCOPED_TRACE(text.left(20).toStdString());
        sheet->showOn(window);
        for (QLineEdit* field : fields(sheet)) {
            field->setText(text);
        }
        sheet->OKPushButton()->click();
        ASSERT_FALSE(sheet->isVisible());
        sheet->showOn(window);
        for (const QLineEdit* field : fields(sheet)) {
            EXPECT_EQ(field->text(), text) << field->objectName().toStdString();
        }
    }
}

// A window manager may add a close box or a minimise box that the sheet does not ask for, and
// minimise the strip along with its sheet: those dismiss it as OK does, and the strip stays.
TEST_F(PreferencesWindowTest, OnlyOKAndTheWindowManagersBoxesDismissTheSheet)
{
    // One way of trying to dismiss the sheet, with hides telling whether it should work. The
    // attempts run in turn on the same sheet, so an attempt that fails to hide it leaves it
    // visible for the next showOn.
    struct Attempt {
        const char* name;
        std::function<void(PreferencesWindow*, MainWindow*)> run;
        bool hides;
    };
    // Adds the minimised bit to the current state instead of replacing it, so other state bits
    // stay as they are.
    const auto minimise = [](QWidget* window) {
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
    };
    const std::vector<Attempt> attempts = {
        {"Escape in a field",
         [](PreferencesWindow* s, MainWindow*) {
             sendKey(s->WaitRecordTextField(), Qt::Key_Escape);
         },
         false},
        {"Escape on the sheet",
         [](PreferencesWindow* s, MainWindow*) { sendKey(s, Qt::Key_Escape); }, false},
        {"reject", [](PreferencesWindow* s, MainWindow*) { s->reject(); }, false},
        {"close box",
         [](PreferencesWindow* s, MainWindow*) {
             QCloseEvent close;
             // The event goes to the native window object, the way a close request from the window
             // system arrives, rather than through a call to close() on the widget.
             QCoreApplication::sendEvent(s->windowHandle(), &close);
         },
         true},
        {"minimise box", [&](PreferencesWindow* s, MainWindow*) { minimise(s); }, true},
        {"minimise box, the strip minimised along",
         [&](PreferencesWindow* s, MainWindow* w) {
             // The strip is minimised first and then the sheet, so that the sheet has to react
             // while its parent is already minimised. The checks below expect the strip to be
             // restored as well.
             minimise(w);
             minimise(s);
         },
         true},
        {"Return clicks the default OK",
         [](PreferencesWindow* s, MainWindow*) { sendKey(s->TimesTextField(), Qt::Key_Return); },
         true},
        {"OK", [](PreferencesWindow* s, MainWindow*) { s->OKPushButton()->click(); }, true},
    };
    PreferencesWindow* sheet = freshSheet();
    MainWindow* window = MainWindow::instance();
    window->show();
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        sheet->showOn(window);
        ASSERT_TRUE(sheet->isVisible());
        attempt.run(sheet, window);
        // Delivers calls queued for the sheet, since a reaction to a change of window state may be
        // posted rather than run at once. Without this, the checks could see the state before the
        // reaction.
        QCoreApplication::sendPostedEvents(sheet, QEvent::MetaCall);
        EXPECT_EQ(sheet->isVisible(), !attempt.hides);
        EXPECT_FALSE(sheet->isMinimized());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_EQ(PreferencesWindow::instance(), sheet);
        // Whatever the way out, the fields must keep their text and no key may have been typed
        // into them.
        EXPECT_EQ(sheet->WaitRecordTextField()->text(), QStringLiteral("1"));
    }
}

TEST_F(PreferencesWindowTest, PointerEnteringTheSheetBringsTheApplicationToTheFront)
{
    PreferencesWindow* sheet = freshSheet();
    const QPointF at(20, 20);
    // The record of desktop calls grows: it must hold one entry after the first pass and two after
    // the second. This shows that each entry of the pointer counts, and that building the sheet
    // records nothing. The sheet is never shown, as the event is sent to it directly.
    for (int entries = 1; entries <= 2; ++entries) {
        QEnterEvent event(at, at, sheet->mapToGlobal(at));
        QCoreApplication::sendEvent(sheet, &event);
        EXPECT_EQ(testDesktop().calls, QStringList(entries, QStringLiteral("front")));
    }
}

// The preferences load builds the sheet before the main window exists and loads the update
// option after that: both callers must attach it to the main window, and the update box must
// show the option loaded late.
TEST_F(PreferencesWindowTest, CallersShowTheSheetModalOnTheMainWindow)
{
    // One route to the sheet. The first clicks the button as a user would, the second calls its
    // handler directly, and the menu item goes through the application and does not use the window
    // it is given.
    struct Caller {
        const char* name;
        std::function<void(MainWindow*)> show;
    };
    const std::vector<Caller> callers = {
        {"Preferences button", [](MainWindow* w) { clickCanvas(w->PreferencesCanvas()); }},
        {"Preferences button handler",
         [](MainWindow* w) { w->PreferencesCanvas_MouseUp(w->PreferencesCanvas(), 5, 6); }},
        {"Preferences menu item",
         [](MainWindow*) { EXPECT_TRUE(App::instance()->ApplePreferences_Action()); }},
    };
    for (const Caller& caller : callers) {
        for (bool option : {false, true}) {
            SCOPED_TRACE(testing::Message() << caller.name << ", update option " << option);
            // The order of these steps recreates the start of the program: the sheet is built
            // first, then the option is set, then the window appears. The option keeps its value
            // between rounds, so the sheet is also built while it is true and then shown with it
            // false, and the box has to follow in both directions.
            delete MainWindow::existing();
            PreferencesWindow* sheet = freshSheet();
            // Taken before the sheet is attached, because giving a widget a new parent in Qt can
            // reset its window flags. The comparison after showing catches flags lost that way.
            const Qt::WindowFlags flags = sheet->windowFlags();
            PreferencesModule::checkforUpdate_ = option;
            MainWindow* window = MainWindow::instance();
            window->show();

            caller.show(window);
            EXPECT_EQ(PreferencesWindow::instance(), sheet);
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_TRUE(sheet->isWindow());
            EXPECT_EQ(sheet->parentWidget(), window);
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            EXPECT_EQ(sheet->windowFlags(), flags);
            EXPECT_EQ(sheet->MainCheckForUpdateContainerControl()->CheckCheckBox()->isChecked(),
                      option);
            // Bringing the box up to date must not write back to the option.
            EXPECT_EQ(PreferencesModule::checkforUpdate_, option);

            // Asked again while up, it stays up on the same window.
            caller.show(window);
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(sheet->parentWidget(), window);

            // Opening the preferences must leave the strip idle: every button shows its normal
            // picture again and no timer runs.
            EXPECT_EQ(window->LoadCanvas()->backdrop(), LoadPicture());
            EXPECT_EQ(window->SaveCanvas()->backdrop(), SavePicture());
            EXPECT_EQ(window->PlayCanvas()->backdrop(), PlayPicture());
            EXPECT_EQ(window->RecordCanvas()->backdrop(), RecordPicture());
            EXPECT_EQ(window->PreferencesCanvas()->backdrop(), PreferencesPicture());
            for (const Timer* timer : window->findChildren<Timer*>()) {
                EXPECT_EQ(timer->mode(), Timer::Mode::Off) << timer->objectName().toStdString();
            }
        }
    }
}

TEST_F(PreferencesWindowTest, EveryTextIsTranslated)
{
    // Collects the words of a sheet in a fixed order, so that two sheets in different languages
    // can be compared index by index. Field texts are left out but their help tags are kept.
    const auto texts = [](const PreferencesWindow* sheet) {
        QStringList all;
        for (const QWidget* control : sheet->findChildren<QWidget*>()) {
            // The fields' texts and the coefficient are values, not words.
            if (control != sheet->AccelerationCoefficientLabel() &&
                !qobject_cast<const QLineEdit*>(control)) {
                all << textOf(control);
            }
            all << control->toolTip();
        }
        all.removeAll(QString());
        return all;
    };
    // The English list is taken before the translator is installed, and the French one needs a new
    // sheet because the texts are compared as they are built.
    const QStringList english = texts(freshSheet());

    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral("mimorix_fr"),
                            QDir(*Bundle::resourcesFolder()).filePath("translations")));
    QCoreApplication::installTranslator(&french);
    const QStringList translated = texts(freshSheet());
    QCoreApplication::removeTranslator(&french);

    ASSERT_EQ(translated.size(), english.size());
    // The count is 16 texts and 6 help tags: 13 from the two groups without the fields and the
    // coefficient, one from OK and one from each of the two panel boxes. It has to be updated when
    // a text is added or removed, and guards against a comparison of two nearly empty lists.
    EXPECT_EQ(english.size(), 22);
    for (qsizetype i = 0; i < english.size(); ++i) {
        // OK reads the same in French, so it is the one text allowed to stay unchanged.
        if (english[i] != QLatin1String("OK")) {
            EXPECT_NE(translated[i], english[i]);
        }
    }
}

namespace {

// The width the control has for its text, where it would be cut off beyond.
int roomForText(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        // The margin lies inside the contents rectangle on both sides, so it is subtracted twice.
        return label->contentsRect().width() - 2 * label->margin();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        // initFrom copies the widget's general state, such as its rectangle and font metrics, but
        // not the button's text, which is set separately.
        option.initFrom(button);
        option.text = button->text();
        // For a check box the contents exclude the indicator, and for a push button they exclude
        // the frame, so only the space left for the text is counted.
        const auto contents = qobject_cast<const QCheckBox*>(control)
                                  ? QStyle::SE_CheckBoxContents
                                  : QStyle::SE_PushButtonContents;
        return button->style()->subElementRect(contents, &option, button).width();
    }
    return control->contentsRect().width();
}

} // namespace

TEST_F(PreferencesWindowTest, EveryTextFitsItsPlaceInEveryLanguage)
{
    const QDir translations(QDir(*Bundle::resourcesFolder()).filePath("translations"));
    // The empty first entry stands for English, which needs no translation file. The size must
    // therefore exceed 1 to show that at least one translation was found; otherwise the test would
    // pass on English alone.
    QStringList languages{QString()};
    languages << translations.entryList({QStringLiteral("mimorix_*.qm")}, QDir::Files);
    ASSERT_GT(languages.size(), 1) << "no translation shipped";
    for (const QString& language : languages) {
        SCOPED_TRACE(language.isEmpty() ? "English" : qPrintable(language));
        QTranslator translator;
        if (!language.isEmpty()) {
            ASSERT_TRUE(translator.load(translations.filePath(language)));
            QCoreApplication::installTranslator(&translator);
        }
        // Built after the translator is installed, so that its texts are in the language under
        // test.
        const PreferencesWindow* sheet = freshSheet();
        for (const QWidget* control : sheet->findChildren<QWidget*>()) {
            const QString text = textOf(control);
            // Fields are skipped because a line edit scrolls text that is wider than itself; the
            // other controls would cut it off.
            if (text.isEmpty() || qobject_cast<const QLineEdit*>(control)) {
                continue;
            }
            EXPECT_LE(control->fontMetrics().horizontalAdvance(text), roomForText(control))
                << qPrintable(control->objectName()) << ": " << qPrintable(text);
        }
        // Removed at the end of the round so that the next language, or the next test, does not
        // start with this one. In the English round nothing was installed and the call has no
        // effect.
        QCoreApplication::removeTranslator(&translator);
    }
}
