#include "Menu.h"

namespace {

Menu* shared = nullptr;

} // namespace

Menu::Menu() : QMenuBar(nullptr)
{
}

Menu* Menu::instance()
{
    if (!shared) {
        shared = new Menu;
    }
    return shared;
}

void Menu::release()
{
    delete shared;
    shared = nullptr;
}
