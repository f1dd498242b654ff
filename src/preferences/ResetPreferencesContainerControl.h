/*
 * Declares a panel that adds no fields to its base: the private overrides of the base's hooks pass
 * the box on to the public Action and Open methods, which move the value.
 */
#pragma once

#include "platform/OptionPanel.h"

// The reset option: one box bound to PreferencesModule::resetPreferences_.
class ResetPreferencesContainerControl : public OptionPanel {
    Q_OBJECT

public:
    explicit ResetPreferencesContainerControl(QWidget* parent = nullptr);

    QCheckBox* ResetCheckBox() const { return checkBox(); }
    void ResetCheckBox_Action(QCheckBox* box);
    void ResetCheckBox_Open(QCheckBox* box);

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    void boxClicked(QCheckBox* box) override;
    void boxOpened(QCheckBox* box) override;

    static QString ResetCheckBoxCaption();
};
