/*
 * Supplies the menu captions, looked up afresh on each call through the translators installed at
 * that moment. Menu's item table holds these functions as pointers and calls them while the bar is
 * built, so the translations must be installed before Menu::instance() first runs, as
 * NewAppInstance does. A translator added later does not change captions already set.
 */
#include "CommonMenuModule.h"

#include <QCoreApplication>

namespace CommonMenuModule {

QString EditText()
{
    // The context and the English text are part of the lookup key: if either is changed here
    // alone, the existing translation is no longer found and the English text is shown.
    return QCoreApplication::translate("CommonMenuModule", "Edit", "EditText");
}

QString EditCutText()
{
    return QCoreApplication::translate("CommonMenuModule", "Cut", "EditCutText");
}

QString EditCopyText()
{
    return QCoreApplication::translate("CommonMenuModule", "Copy", "EditCopyText");
}

QString EditPasteText()
{
    return QCoreApplication::translate("CommonMenuModule", "Paste", "EditPasteText");
}

QString EditClearText()
{
    return QCoreApplication::translate("CommonMenuModule", "Clear", "EditClearText");
}

QString EditSelectAllText()
{
    return QCoreApplication::translate("CommonMenuModule", "Select all", "EditSelectAllText");
}

QString HelpText()
{
    return QCoreApplication::translate("CommonMenuModule", "Help", "HelpText");
}

QString HelpWebsiteText()
{
    return QCoreApplication::translate("CommonMenuModule", "Go to the website...",
                                       "HelpWebsiteText");
}

QString HelpContactText()
{
    return QCoreApplication::translate("CommonMenuModule", "Contact us...", "HelpContactText");
}

QString HelpDocumentationText()
{
    return QCoreApplication::translate("CommonMenuModule", "Read the documentation...",
                                       "HelpDocumentationText");
}

QString HelpTranslateText()
{
    return QCoreApplication::translate("CommonMenuModule", "Translate into another language...",
                                       "HelpTranslateText");
}

QString AppleQuitText()
{
    // This item, About and Preferences stand in the Help menu, but Menu gives them roles that let
    // Qt move them on platforms with an application menu.
    return QCoreApplication::translate("CommonMenuModule", "Quit", "AppleQuitText");
}

QString AppleAboutText()
{
    return QCoreApplication::translate("CommonMenuModule", "About...", "AppleAboutText");
}

QString ApplePreferencesText()
{
    return QCoreApplication::translate("CommonMenuModule", "Preferences...",
                                       "ApplePreferencesText");
}

} // namespace CommonMenuModule
