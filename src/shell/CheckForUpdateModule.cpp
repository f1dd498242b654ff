/*
 * Turns the update preference into a request; the new object is not kept here because it deletes
 * itself when the check ends or at quit.
 */
#include "CheckForUpdateModule.h"

#include "App.h"
#include "CheckForUpdateThread.h"
#include "preferences/PreferencesModule.h"

namespace CheckForUpdateModule {

void checkForUpdate()
{
    if (PreferencesModule::checkforUpdate_) {
        (new CheckForUpdateThread(App::instance()))->start();
    }
}

} // namespace CheckForUpdateModule
