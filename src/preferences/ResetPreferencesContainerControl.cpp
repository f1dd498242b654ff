/*
 * Keeps one check box and the static flag PreferencesModule::resetPreferences_ in step. The
 * constructor sizes the panel and then adds the box. From there the two overridden hooks carry the
 * value: boxOpened() copies the flag into the box, and boxClicked() copies the box back into the
 * flag. The flag is the only state, so nothing is kept in the panel itself.
 */
#include "ResetPreferencesContainerControl.h"

#include "PreferencesModule.h"

#include <QCheckBox>
#include <QCoreApplication>

ResetPreferencesContainerControl::ResetPreferencesContainerControl(QWidget* parent)
    : OptionPanel(parent)
{
    Layout();
    CreateControls();
}

void ResetPreferencesContainerControl::Layout()
{
    applyPanelDesign(QSize(400, 20));
}

void ResetPreferencesContainerControl::CreateControls()
{
    CreateControls0();
}

void ResetPreferencesContainerControl::CreateControls0()
{
    addCheckBox(QStringLiteral("ResetCheckBox"), ResetCheckBoxCaption());
}

void ResetPreferencesContainerControl::boxClicked(QCheckBox* box)
{
    ResetCheckBox_Action(box);
}

void ResetPreferencesContainerControl::boxOpened(QCheckBox* box)
{
    ResetCheckBox_Open(box);
}

void ResetPreferencesContainerControl::ResetCheckBox_Action(QCheckBox* box)
{
    // Written straight to the module on the click; there is no separate apply step.
    PreferencesModule::resetPreferences_ = box->isChecked();
}

void ResetPreferencesContainerControl::ResetCheckBox_Open(QCheckBox* box)
{
    box->setChecked(PreferencesModule::resetPreferences_);
}

QString ResetPreferencesContainerControl::ResetCheckBoxCaption()
{
    return QCoreApplication::translate("ResetPreferencesContainerControl",
                                       "Reset the preferences at next launch.",
                                       "ResetCheckBoxCaption");
}
