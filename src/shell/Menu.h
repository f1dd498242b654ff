#pragma once

#include "platform/SharedInstance.h"

#include <QMenuBar>

// The application's menu bar, one shared instance for the whole run. On desktops with a global
// menu bar Qt shows it there; elsewhere the main window puts it above its buttons.
class Menu : public QMenuBar {
    Q_OBJECT

public:
    static Menu* instance();
    static void release();

private:
    Menu();

    static SharedInstance<Menu> shared_;
};
