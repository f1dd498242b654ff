/*
 * Builds the Preferences sheet, whose controls are themselves the store for several settings.
 * PreferencesModule fills them through instance() at load and reads them back at save, so
 * dismissing the sheet hides it and keeps its contents. The OK button, a close and a minimise all
 * end in OKPushButton_Action. The constructor sets up the window first, then creates the controls
 * at fixed window coordinates, which place() converts to those of each control's parent.
 */
#include "PreferencesWindow.h"

#include "ResetPreferencesContainerControl.h"
#include "platform/KeepPastParents.h"
#include "platform/SystemFont.h"
#include "shell/App.h"
#include "shell/CheckForUpdateContainerControl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <limits>

SharedInstance<PreferencesWindow> PreferencesWindow::shared_;

PreferencesWindow* PreferencesWindow::instance()
{
    return shared_.get([] { return new PreferencesWindow; });
}

// Gives shared_ no way to make a window, so asking here creates none, unlike instance().
PreferencesWindow* PreferencesWindow::existing()
{
    return shared_.existing();
}

// Belongs after the last savePreferences, which reads settings from this sheet's controls.
void PreferencesWindow::release()
{
    shared_.release();
}

PreferencesWindow::PreferencesWindow() : QDialog(nullptr)
{
    // The sheet holds the settings that are saved at quit, after the main window has gone.
    keepPastParents(this);
    // The window's flags and size come first; the controls are then laid out against that fixed
    // size.
    Layout();
    CreateControls();
}

void PreferencesWindow::showOn(QWidget* parent)
{
    // Reparenting hides a widget: a sheet already on this window stays as it is.
    if (parentWidget() != parent) {
        // The flags are passed on because setParent with a parent alone clears the window type,
        // which would embed the sheet in the parent as an ordinary child widget.
        setParent(parent, windowFlags());
    }
    // Set before show(), since Qt applies a change of modality only when a window is next shown.
    setWindowModality(Qt::WindowModal);
    show();
}

void PreferencesWindow::Layout()
{
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    // The size is fixed because no layout manager moves the controls. The coordinates below assume
    // it: the OK button ends at x 380 + 50 = 430 and y 340 + 20 = 360, which leaves a margin of 10
    // on both sides.
    setFixedSize(440, 370);
}

void PreferencesWindow::CreateControls()
{
    CreateControls0();
}

void PreferencesWindow::CreateControls0()
{
    // Each rectangle below is in window coordinates, also for controls inside a group box. A box
    // has to be created and placed before its children, because their positions are worked out
    // from where it stands.
    recorderGroupBox_ =
        createGroupBox("RecorderGroupBox", RecorderGroupBoxCaption(), {10, 10, 420, 110});
    waitRecorderLabel_ = createLabel(recorderGroupBox_, "WaitRecorderLabel",
                                     WaitRecorderLabelText(), {20, 30, 60, 20});
    waitRecordTextField_ = createTextField(recorderGroupBox_, "WaitRecordTextField",
                                           WaitRecordTextFieldHelpTag(), {90, 30, 40, 20});
    waitRecorderSecondsLabel_ = createLabel(recorderGroupBox_, "WaitRecorderSecondsLabel",
                                            WaitRecorderSecondsLabelText(), {140, 30, 280, 20});
    beepRecordCheckBox_ =
        createCheckBox(recorderGroupBox_, "BeepRecordCheckBox", BeepRecordCheckBoxCaption(),
                       BeepRecordCheckBoxHelpTag(), {20, 60, 400, 20});
    removeLabel_ =
        createLabel(recorderGroupBox_, "RemoveLabel", RemoveLabelText(), {20, 90, 140, 20});
    removeTextField_ = createTextField(recorderGroupBox_, "RemoveTextField",
                                       RemoveTextFieldHelpTag(), {170, 90, 40, 20});
    removeSecondsLabel_ = createLabel(recorderGroupBox_, "RemoveSecondsLabel",
                                      RemoveSecondsLabelText(), {220, 90, 200, 20});

    // Boxes and rows are spaced by hand: the recorder box ends at y 10 + 110 = 120 and this one
    // starts at 130. Making a box taller means moving everything below it and enlarging the
    // window.
    playerGroupBox_ =
        createGroupBox("PlayerGroupBox", PlayerGroupBoxCaption(), {10, 130, 420, 140});
    waitPlayerLabel_ =
        createLabel(playerGroupBox_, "WaitPlayerLabel", WaitPlayerLabelText(), {20, 150, 60, 20});
    waitPlayTextField_ = createTextField(playerGroupBox_, "WaitPlayTextField",
                                         WaitPlayTextFieldHelpTag(), {90, 150, 40, 20});
    waitPlayerSecondsLabel_ = createLabel(playerGroupBox_, "WaitPlayerSecondsLabel",
                                          WaitPlayerSecondsLabelText(), {140, 150, 280, 20});
    playLabel_ = createLabel(playerGroupBox_, "PlayLabel", PlayLabelText(), {20, 180, 60, 20});
    timesTextField_ = createTextField(playerGroupBox_, "TimesTextField", TimesTextFieldHelpTag(),
                                      {90, 180, 40, 20});
    timesLabel_ = createLabel(playerGroupBox_, "TimesLabel", TimesLabelText(), {140, 180, 280, 20});
    beepPlayCheckBox_ =
        createCheckBox(playerGroupBox_, "BeepPlayCheckBox", BeepPlayCheckBoxCaption(),
                       BeepPlayCheckBoxHelpTag(), {20, 210, 400, 20});
    // This row reads from left to right as caption (x 20 to 120), coefficient (130 to 160) and
    // slider (170 to 370), although the coefficient label is created last.
    accelerationLabel_ = createLabel(playerGroupBox_, "AccelerationLabel", AccelerationLabelText(),
                                     {20, 240, 100, 20});

    accelerationSlider_ = new QSlider(Qt::Horizontal, playerGroupBox_);
    accelerationSlider_->setObjectName(QStringLiteral("AccelerationSlider"));
    place(accelerationSlider_, {170, 240, 200, 20});
    // The minimum of 1 keeps the replay period's divisor above 0.
    accelerationSlider_->setRange(1, 10);
    // Comes after the range, since a slider clamps its value to the range in force. The
    // preferences file has no line for the acceleration, so a new sheet starts at 1.
    accelerationSlider_->setValue(1);
    accelerationSlider_->setSingleStep(1);
    accelerationSlider_->setPageStep(1);
    // With tracking on, valueChanged also fires during a drag, so the coefficient follows the
    // handle and does not wait for its release.
    accelerationSlider_->setTracking(true);
    accelerationSlider_->setTickPosition(QSlider::NoTicks);
    // Bound only now, so the design value runs no handler and the label keeps its own text.
    connect(accelerationSlider_, &QSlider::valueChanged, this,
            [this] { AccelerationSlider_ValueChanged(accelerationSlider_); });

    // The slider's handler writes to this label, so the slider must not change value before the
    // label exists. The text is written out to match the slider's starting value of 1, as no
    // handler has run to set it.
    accelerationCoefficientLabel_ =
        createLabel(playerGroupBox_, "AccelerationCoefficientLabel", QStringLiteral("x 1"),
                    {130, 240, 30, 20}, Qt::AlignCenter);

    // A direct child of the window, so place() uses its rectangle unchanged.
    mainCheckForUpdateContainerControl_ = new CheckForUpdateContainerControl(this);
    mainCheckForUpdateContainerControl_->setObjectName(
        QStringLiteral("MainCheckForUpdateContainerControl"));
    place(mainCheckForUpdateContainerControl_, {10, 280, 420, 20});

    mainResetPreferencesContainerControl_ = new ResetPreferencesContainerControl(this);
    mainResetPreferencesContainerControl_->setObjectName(
        QStringLiteral("MainResetPreferencesContainerControl"));
    place(mainResetPreferencesContainerControl_, {10, 310, 420, 20});

    okPushButton_ = new QPushButton(this);
    okPushButton_->setObjectName(QStringLiteral("OKPushButton"));
    okPushButton_->setText(OKPushButtonCaption());
    applySystemFont(okPushButton_, 12);
    place(okPushButton_, {380, 340, 50, 20});
    // As the default button it also answers Enter pressed in a text field, which therefore
    // dismisses the sheet.
    okPushButton_->setDefault(true);
    connect(okPushButton_, &QPushButton::clicked, this,
            [this] { OKPushButton_Action(okPushButton_); });

    // The two containers are represented by the check boxes inside them, so that Tab lands on the
    // control that takes the input. A new control needs a place here to be reached in visual
    // order.
    QWidget* const tabOrder[] = {
        waitRecordTextField_,
        beepRecordCheckBox_,
        removeTextField_,
        waitPlayTextField_,
        timesTextField_,
        beepPlayCheckBox_,
        accelerationSlider_,
        mainCheckForUpdateContainerControl_->CheckCheckBox(),
        mainResetPreferencesContainerControl_->ResetCheckBox(),
        okPushButton_,
    };
    // Links neighbours in pairs, ten controls giving nine calls. The calls must run from first to
    // last, because each one puts its second widget right after its first in the chain as it then
    // stands.
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

// Takes a rectangle in window coordinates and subtracts the parent's offset in the window. The
// slider's {170, 240, 200, 20} in the box at (10, 130) becomes {160, 110, 200, 20}; the size stays
// the same. The control must already have a parent, which is this window or lies inside it, and
// that parent must be in its final position.
void PreferencesWindow::place(QWidget* control, const QRect& inWindow)
{
    QWidget* parent = control->parentWidget();
    control->setGeometry(parent == this ? inWindow
                                        : inWindow.translated(-parent->mapTo(this, QPoint(0, 0))));
}

// Places the box before returning it, so the caller can add children straight away.
QGroupBox* PreferencesWindow::createGroupBox(const char* name, const QString& caption,
                                             const QRect& inWindow)
{
    auto* box = new QGroupBox(this);
    box->setObjectName(QLatin1String(name));
    box->setTitle(caption);
    applySystemFont(box, 12);
    place(box, inWindow);
    return box;
}

QLabel* PreferencesWindow::createLabel(QWidget* parent, const char* name, const QString& text,
                                       const QRect& inWindow, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    applySystemFont(label, 12);
    place(label, inWindow);
    label->setAlignment(alignment);
    return label;
}

QLineEdit* PreferencesWindow::createTextField(QWidget* parent, const char* name,
                                              const QString& helpTag, const QRect& inWindow)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setToolTip(helpTag);
    applySystemFont(field, 12);
    place(field, inWindow);
    // Any text is kept as typed: no limit, no validation.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setAlignment(Qt::AlignCenter);
    // The same "1" that PreferencesModule falls back to for these fields when the file holds no
    // value. Change both together.
    field->setText(QStringLiteral("1"));
    return field;
}

QCheckBox* PreferencesWindow::createCheckBox(QWidget* parent, const char* name,
                                             const QString& caption, const QString& helpTag,
                                             const QRect& inWindow)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(caption);
    box->setToolTip(helpTag);
    applySystemFont(box, 12);
    place(box, inWindow);
    // Matches the fallback of true that PreferencesModule has for both beep settings.
    box->setChecked(true);
    return box;
}

void PreferencesWindow::AccelerationSlider_ValueChanged(QSlider* slider)
{
    accelerationCoefficientLabel_->setText(QStringLiteral("x ") + QString::number(slider->value()));
}

// Shared by every way of dismissing the sheet. It saves nothing: the values stay in the hidden
// controls until savePreferences reads them.
void PreferencesWindow::OKPushButton_Action(QPushButton*)
{
    hide();
}

// Runs each time the pointer enters the sheet, not just when it is first shown.
void PreferencesWindow::Event_MouseEnter()
{
    App::instance()->setFrontmostMBS(true);
}

void PreferencesWindow::enterEvent(QEnterEvent* event)
{
    QDialog::enterEvent(event);
    Event_MouseEnter();
}

// Does not call QDialog::closeEvent, which would go through reject(); a close is treated like the
// OK button instead. Accepting the event does not delete the sheet, since Qt does that only for
// windows with WA_DeleteOnClose, which is not set here.
void PreferencesWindow::closeEvent(QCloseEvent* event)
{
    OKPushButton_Action(okPushButton_);
    event->accept();
}

void PreferencesWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event type also reports a restore or a maximise, so the state itself has to be checked.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // After the window manager's own handling of the event, which may name the strip too.
        QMetaObject::invokeMethod(this, &PreferencesWindow::dismissMinimised, Qt::QueuedConnection);
    }
}

void PreferencesWindow::dismissMinimised()
{
    // The call was queued, so the window may have been restored meanwhile, or an earlier queued
    // call may have dealt with it already.
    if (!isMinimized()) {
        return;
    }
    // Restored before it hides, as Qt maps a window whose minimised state it clears; and so the
    // next showing is a whole sheet.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    OKPushButton_Action(okPushButton_);
    // Some window managers (openbox) minimise a window together with the one it belongs to: the
    // strip stays on the screen.
    if (QWidget* strip = parentWidget(); strip && strip->isMinimized()) {
        strip->setWindowState(strip->windowState() & ~Qt::WindowMinimized);
    }
}

// The text methods run while the controls are being created, so a translator has to be installed
// before the first instance() call. One installed later leaves the texts of an existing sheet as
// they are.
QString PreferencesWindow::RecorderGroupBoxCaption()
{
    return QCoreApplication::translate("PreferencesWindow", "Recorder", "RecorderGroupBoxCaption");
}

// The third argument to translate() tells equal source texts apart: the player's label is also
// "Wait", yet each can have its own translation. Changing the source text or this argument
// detaches the existing translations.
QString PreferencesWindow::WaitRecorderLabelText()
{
    return QCoreApplication::translate("PreferencesWindow", "Wait", "WaitRecorderLabelText");
}

QString PreferencesWindow::WaitRecordTextFieldHelpTag()
{
    return QCoreApplication::translate(
        "PreferencesWindow",
        "Enter the number of seconds to wait before the recorder really starts to record",
        "WaitRecordTextFieldHelpTag");
}

// Ends a sentence that runs across three controls: "Wait", the field, then this text. A
// translation has to keep the number in the middle.
QString PreferencesWindow::WaitRecorderSecondsLabelText()
{
    return QCoreApplication::translate("PreferencesWindow",
                                       "second(s) before really starting to record.",
                                       "WaitRecorderSecondsLabelText");
}

QString PreferencesWindow::BeepRecordCheckBoxCaption()
{
    return QCoreApplication::translate("PreferencesWindow", "Beep when really starting to record.",
                                       "BeepRecordCheckBoxCaption");
}

QString PreferencesWindow::BeepRecordCheckBoxHelpTag()
{
    return QCoreApplication::translate(
        "PreferencesWindow", "Check to play a sound when the recorder really starts to record",
        "BeepRecordCheckBoxHelpTag");
}

// The label is 140 pixels wide and does not wrap, so a longer translation is cut off unless the
// field and the text after it move right.
QString PreferencesWindow::RemoveLabelText()
{
    return QCoreApplication::translate("PreferencesWindow", "Remove the last", "RemoveLabelText");
}

QString PreferencesWindow::RemoveTextFieldHelpTag()
{
    return QCoreApplication::translate(
        "PreferencesWindow", "Enter the number of seconds to remove at the end of the record",
        "RemoveTextFieldHelpTag");
}

QString PreferencesWindow::RemoveSecondsLabelText()
{
    return QCoreApplication::translate("PreferencesWindow", "second(s) of the record.",
                                       "RemoveSecondsLabelText");
}

QString PreferencesWindow::PlayerGroupBoxCaption()
{
    return QCoreApplication::translate("PreferencesWindow", "Player", "PlayerGroupBoxCaption");
}

QString PreferencesWindow::WaitPlayerLabelText()
{
    return QCoreApplication::translate("PreferencesWindow", "Wait", "WaitPlayerLabelText");
}

QString PreferencesWindow::WaitPlayTextFieldHelpTag()
{
    return QCoreApplication::translate(
        "PreferencesWindow",
        "Enter the number of seconds to wait before the player really starts to play",
        "WaitPlayTextFieldHelpTag");
}

QString PreferencesWindow::WaitPlayerSecondsLabelText()
{
    return QCoreApplication::translate("PreferencesWindow",
                                       "second(s) before really starting to play.",
                                       "WaitPlayerSecondsLabelText");
}

// Has only 60 pixels before the field, less than half the room of "Remove the last".
QString PreferencesWindow::PlayLabelText()
{
    return QCoreApplication::translate("PreferencesWindow", "Play", "PlayLabelText");
}

QString PreferencesWindow::TimesTextFieldHelpTag()
{
    return QCoreApplication::translate(
        "PreferencesWindow", "Enter the number of times the player must play the record in loop",
        "TimesTextFieldHelpTag");
}

// Completes "Play", the number, "time(s) the record in loop."; the three parts need translating
// together.
QString PreferencesWindow::TimesLabelText()
{
    return QCoreApplication::translate("PreferencesWindow", "time(s) the record in loop.",
                                       "TimesLabelText");
}

QString PreferencesWindow::BeepPlayCheckBoxCaption()
{
    return QCoreApplication::translate("PreferencesWindow", "Beep when really starting to play.",
                                       "BeepPlayCheckBoxCaption");
}

QString PreferencesWindow::BeepPlayCheckBoxHelpTag()
{
    return QCoreApplication::translate(
        "PreferencesWindow", "Check to play a sound when the player really starts to play",
        "BeepPlayCheckBoxHelpTag");
}

QString PreferencesWindow::AccelerationLabelText()
{
    return QCoreApplication::translate("PreferencesWindow",
                                       "Acceleration:", "AccelerationLabelText");
}

// The button is 50 pixels wide, so a translated caption has to stay very short.
QString PreferencesWindow::OKPushButtonCaption()
{
    return QCoreApplication::translate("PreferencesWindow", "OK", "OKPushButtonCaption");
}
