#pragma once

#include "platform/SharedInstance.h"

#include <QDialog>

class CheckForUpdateContainerControl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class ResetPreferencesContainerControl;

// The Preferences sheet. Its controls are the recorder and player settings themselves: readers
// take each value from its control when they need it. There is one sheet for the whole run;
// OK only hides it, so the values outlive every showing.
class PreferencesWindow : public QDialog {
    Q_OBJECT

public:
    // The one sheet; the first call creates it, hidden.
    static PreferencesWindow* instance();
    // The sheet if there is one; never creates it.
    static PreferencesWindow* existing();
    // Deletes the sheet at exit.
    static void release();

    // Shows the sheet attached to the given window and modal to it. The sheet may have been
    // created before that window existed.
    void showOn(QWidget* parent);

    QGroupBox* RecorderGroupBox() const { return recorderGroupBox_; }
    QLabel* WaitRecorderLabel() const { return waitRecorderLabel_; }
    QLineEdit* WaitRecordTextField() const { return waitRecordTextField_; }
    QLabel* WaitRecorderSecondsLabel() const { return waitRecorderSecondsLabel_; }
    QCheckBox* BeepRecordCheckBox() const { return beepRecordCheckBox_; }
    QLabel* RemoveLabel() const { return removeLabel_; }
    QLineEdit* RemoveTextField() const { return removeTextField_; }
    QLabel* RemoveSecondsLabel() const { return removeSecondsLabel_; }
    QGroupBox* PlayerGroupBox() const { return playerGroupBox_; }
    QLabel* WaitPlayerLabel() const { return waitPlayerLabel_; }
    QLineEdit* WaitPlayTextField() const { return waitPlayTextField_; }
    QLabel* WaitPlayerSecondsLabel() const { return waitPlayerSecondsLabel_; }
    QLabel* PlayLabel() const { return playLabel_; }
    QLineEdit* TimesTextField() const { return timesTextField_; }
    QLabel* TimesLabel() const { return timesLabel_; }
    QCheckBox* BeepPlayCheckBox() const { return beepPlayCheckBox_; }
    QLabel* AccelerationLabel() const { return accelerationLabel_; }
    QSlider* AccelerationSlider() const { return accelerationSlider_; }
    QLabel* AccelerationCoefficientLabel() const { return accelerationCoefficientLabel_; }
    CheckForUpdateContainerControl* MainCheckForUpdateContainerControl() const
    {
        return mainCheckForUpdateContainerControl_;
    }
    ResetPreferencesContainerControl* MainResetPreferencesContainerControl() const
    {
        return mainResetPreferencesContainerControl_;
    }
    QPushButton* OKPushButton() const { return okPushButton_; }

    void AccelerationSlider_ValueChanged(QSlider* slider);
    void OKPushButton_Action(QPushButton* button);
    void Event_MouseEnter();

public slots:
    // Escape leaves the sheet up: OK is the sheet's way out.
    void reject() override {}

protected:
    void enterEvent(QEnterEvent* event) override;
    // Window managers may give the sheet a close box or a minimise box though it asks for none:
    // either dismisses it as OK does.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PreferencesWindow();

    void Layout();
    void CreateControls();
    void CreateControls0();

    void dismissMinimised();

    // Geometries are given in window coordinates, also inside a group box.
    void place(QWidget* control, const QRect& inWindow);
    QGroupBox* createGroupBox(const char* name, const QString& caption, const QRect& inWindow);
    QLabel* createLabel(QWidget* parent, const char* name, const QString& text,
                        const QRect& inWindow,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit* createTextField(QWidget* parent, const char* name, const QString& helpTag,
                               const QRect& inWindow);
    QCheckBox* createCheckBox(QWidget* parent, const char* name, const QString& caption,
                              const QString& helpTag, const QRect& inWindow);

    static QString RecorderGroupBoxCaption();
    static QString WaitRecorderLabelText();
    static QString WaitRecordTextFieldHelpTag();
    static QString WaitRecorderSecondsLabelText();
    static QString BeepRecordCheckBoxCaption();
    static QString BeepRecordCheckBoxHelpTag();
    static QString RemoveLabelText();
    static QString RemoveTextFieldHelpTag();
    static QString RemoveSecondsLabelText();
    static QString PlayerGroupBoxCaption();
    static QString WaitPlayerLabelText();
    static QString WaitPlayTextFieldHelpTag();
    static QString WaitPlayerSecondsLabelText();
    static QString PlayLabelText();
    static QString TimesTextFieldHelpTag();
    static QString TimesLabelText();
    static QString BeepPlayCheckBoxCaption();
    static QString BeepPlayCheckBoxHelpTag();
    static QString AccelerationLabelText();
    static QString OKPushButtonCaption();

    QGroupBox* recorderGroupBox_ = nullptr;
    QLabel* waitRecorderLabel_ = nullptr;
    QLineEdit* waitRecordTextField_ = nullptr;
    QLabel* waitRecorderSecondsLabel_ = nullptr;
    QCheckBox* beepRecordCheckBox_ = nullptr;
    QLabel* removeLabel_ = nullptr;
    QLineEdit* removeTextField_ = nullptr;
    QLabel* removeSecondsLabel_ = nullptr;
    QGroupBox* playerGroupBox_ = nullptr;
    QLabel* waitPlayerLabel_ = nullptr;
    QLineEdit* waitPlayTextField_ = nullptr;
    QLabel* waitPlayerSecondsLabel_ = nullptr;
    QLabel* playLabel_ = nullptr;
    QLineEdit* timesTextField_ = nullptr;
    QLabel* timesLabel_ = nullptr;
    QCheckBox* beepPlayCheckBox_ = nullptr;
    QLabel* accelerationLabel_ = nullptr;
    QSlider* accelerationSlider_ = nullptr;
    QLabel* accelerationCoefficientLabel_ = nullptr;
    CheckForUpdateContainerControl* mainCheckForUpdateContainerControl_ = nullptr;
    ResetPreferencesContainerControl* mainResetPreferencesContainerControl_ = nullptr;
    QPushButton* okPushButton_ = nullptr;

    static SharedInstance<PreferencesWindow> shared_;
};
