#pragma once

#include <QtGlobal>

// The settings kept from one launch to the next in the preferences file.
namespace PreferencesModule {

// The main window's saved position; -1 when none is saved.
inline qint32 mainWindowLeft_ = -1;
inline qint32 mainWindowTop_ = -1;
inline bool checkforUpdate_ = false;
// Never saved: false at every launch.
inline bool resetPreferences_ = false;

// Reads the file into the variables above and six controls of the Preferences sheet, which this
// creates; missing keys take their defaults.
void loadPreferences();
// Writes the file from the same places, or deletes it when the reset option is on.
void savePreferences();
// Whether the last save ended in a message or an exception instead of writing the file.
bool saveFailed();

} // namespace PreferencesModule
