#pragma once

#include "platform/SharedInstance.h"

#include <QMenuBar>
#include <QPointer>
#include <span>

class QLineEdit;

// The application's menu bar, one shared instance for the whole run: an Edit menu and a Help
// menu that ends with Quit, About and Preferences. A chosen item runs the handler that App holds
// under the item's name; the Edit items have none and act on the focused text field. On desktops
// with a global menu bar Qt shows it there; elsewhere the main window puts it above its buttons.
class Menu : public QMenuBar {
    Q_OBJECT

public:
    static Menu* instance();
    static void release();

    struct Item;

    ~Menu() override;

private:
    Menu();

    // The Edit menu.
    void Untitled1();
    // The Help menu and the three application items.
    void Untitled2();
    void addItems(std::span<const Item> items);

    void itemChosen(const QString& name);
    // Enables the Edit items that can act on the focused text field as it is now.
    void updateEditItems();
    QLineEdit* focusedTextField() const;
    void focusChanged(QWidget* now);

    // The text field that had the focus before the menus took it.
    QPointer<QLineEdit> lastTextField_;
    QMetaObject::Connection focusWatch_;

    static SharedInstance<Menu> shared_;
};
