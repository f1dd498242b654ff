/*
 * Binds a single check box to PreferencesModule::checkforUpdate_. The constructor applies the
 * panel design and then adds the box. The base class's two hooks forward to CheckCheckBox_Open,
 * which copies the flag into the box, and CheckCheckBox_Action, which copies the box back into the
 * flag.
 */
#include "CheckForUpdateContainerControl.h"

#include "preferences/PreferencesModule.h"

#include <QCheckBox>
#include <QCoreApplication>

CheckForUpdateContainerControl::CheckForUpdateContainerControl(QWidget* parent)
    : OptionPanel(parent)
{
    Layout();
    CreateControls();
}

void CheckForUpdateContainerControl::Layout()
{
    applyPanelDesign(QSize(500, 20));
}

void CheckForUpdateContainerControl::CreateControls()
{
    CreateControls0();
}

void CheckForUpdateContainerControl::CreateControls0()
{
    addCheckBox(QStringLiteral("CheckCheckBox"), CheckCheckBoxCaption());
}

void CheckForUpdateContainerControl::boxOpened(QCheckBox* box)
{
    CheckCheckBox_Open(box);
}

void CheckForUpdateContainerControl::boxClicked(QCheckBox* box)
{
    CheckCheckBox_Action(box);
}

void CheckForUpdateContainerControl::CheckCheckBox_Open(QCheckBox* box)
{
    box->setChecked(PreferencesModule::checkforUpdate_);
}

void CheckForUpdateContainerControl::CheckCheckBox_Action(QCheckBox* box)
{
    // CheckForUpdateModule::checkForUpdate reads this same flag, so a click starts or stops no
    // check by itself; it counts at the next call.
    PreferencesModule::checkforUpdate_ = box->isChecked();
}

QString CheckForUpdateContainerControl::CheckCheckBoxCaption()
{
    return QCoreApplication::translate("CheckForUpdateContainerControl",
                                       "Automatically check for update at launch.",
                                       "CheckCheckBoxCaption");
}
