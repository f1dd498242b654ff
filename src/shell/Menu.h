#pragma once

#include <QMenuBar>

// The application's menu bar, one shared instance. It has no parent: on desktops with a global
// menu bar Qt shows it there; elsewhere the main window puts it above its buttons.
class Menu : public QMenuBar {
    Q_OBJECT

public:
    static Menu* instance();
    static void release();

private:
    Menu();
};
