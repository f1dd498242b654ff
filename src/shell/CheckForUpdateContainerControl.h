/*
 * Declares a panel that keeps no state of its own: the private overrides take the box handed to
 * them by OptionPanel and pass it to the public Open and Action methods.
 */
#pragma once

#include "platform/OptionPanel.h"

// The update check option: one box bound to PreferencesModule::checkforUpdate_.
class CheckForUpdateContainerControl : public OptionPanel {
    Q_OBJECT

public:
    explicit CheckForUpdateContainerControl(QWidget* parent = nullptr);

    QCheckBox* CheckCheckBox() const { return checkBox(); }
    void CheckCheckBox_Open(QCheckBox* box);
    void CheckCheckBox_Action(QCheckBox* box);

    static QString CheckCheckBoxCaption();

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    void boxOpened(QCheckBox* box) override;
    void boxClicked(QCheckBox* box) override;
};
