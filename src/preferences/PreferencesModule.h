#pragma once

#include <QtGlobal>

namespace PreferencesModule {

// The main window's saved position; -1 when none is saved.
inline qint32 mainWindowLeft_ = -1;
inline qint32 mainWindowTop_ = -1;
inline bool checkforUpdate_ = false;
// Never saved: false at every launch.
inline bool resetPreferences_ = false;

} // namespace PreferencesModule
