#include "Menu.h"

#include "platform/KeepPastParents.h"

SharedInstance<Menu> Menu::shared_;

Menu::Menu() : QMenuBar(nullptr)
{
    // Installed once at start-up and kept until exit, whichever main window it stands on.
    keepPastParents(this);
}

Menu* Menu::instance()
{
    return shared_.get([] { return new Menu; });
}

void Menu::release()
{
    shared_.release();
}
