#pragma once

#include <QString>

// Named texts: "MainWindow.LoadCanvasHelpTag" is looked up as
// QCoreApplication::translate("MainWindow", <English default>, "LoadCanvasHelpTag"), so two
// constants with the same English text still translate apart.
namespace Localization {

// Loads Resources/translations/mimorix_<language>.qm for the user's locale, when there is one.
void installTranslations();

} // namespace Localization
