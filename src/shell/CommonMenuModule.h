#pragma once

#include <QString>

// The menu items' texts, in the user's language when there is a translation.
namespace CommonMenuModule {

QString EditText();
QString EditCutText();
QString EditCopyText();
QString EditPasteText();
QString EditClearText();
QString EditSelectAllText();
QString HelpText();
QString HelpWebsiteText();
QString HelpContactText();
QString HelpDocumentationText();
QString HelpTranslateText();
QString AppleQuitText();
QString AppleAboutText();
QString ApplePreferencesText();

} // namespace CommonMenuModule
