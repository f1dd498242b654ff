#include "Menu.h"

#include "App.h"
#include "CommonMenuModule.h"
#include "platform/Events.h"
#include "platform/KeepPastParents.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

struct Menu::Item {
    // The menu the item is appended to; none for the bar's own menus.
    const char* menu;
    const char* name;
    // None for a separator.
    QString (*text)();
    QAction::MenuRole role;
    QKeySequence::StandardKey shortcut;
};

namespace {

using Item = Menu::Item;
constexpr auto none = QKeySequence::UnknownKey;

const Item items[] = {
    {nullptr, "Edit", CommonMenuModule::EditText, QAction::NoRole, none},
    {"Edit", "EditCut", CommonMenuModule::EditCutText, QAction::NoRole, QKeySequence::Cut},
    {"Edit", "EditCopy", CommonMenuModule::EditCopyText, QAction::NoRole, QKeySequence::Copy},
    {"Edit", "EditPaste", CommonMenuModule::EditPasteText, QAction::NoRole, QKeySequence::Paste},
    {"Edit", "EditClear", CommonMenuModule::EditClearText, QAction::NoRole, none},
    {"Edit", "EditSeparator", nullptr, QAction::NoRole, none},
    {"Edit", "EditSelectAll", CommonMenuModule::EditSelectAllText, QAction::NoRole,
     QKeySequence::SelectAll},
    {nullptr, "Help", CommonMenuModule::HelpText, QAction::NoRole, none},
    {"Help", "HelpWebsite", CommonMenuModule::HelpWebsiteText, QAction::NoRole, none},
    {"Help", "HelpContact", CommonMenuModule::HelpContactText, QAction::NoRole, none},
    {"Help", "HelpDocumentation", CommonMenuModule::HelpDocumentationText, QAction::NoRole, none},
    {"Help", "HelpTranslate", CommonMenuModule::HelpTranslateText, QAction::NoRole, none},
    {"Help", "HelpSeparator", nullptr, QAction::NoRole, none},
    {"Help", "AppleQuit", CommonMenuModule::AppleQuitText, QAction::QuitRole, none},
    {"Help", "AppleAbout", CommonMenuModule::AppleAboutText, QAction::AboutRole, none},
    {"Help", "ApplePreferences", CommonMenuModule::ApplePreferencesText, QAction::PreferencesRole,
     none},
};
constexpr size_t editItemCount = 7;

// What the platform's editing does for the Edit items, which have no handler of their own.
struct EditOperation {
    const char* item;
    bool (*canAct)(const QLineEdit& field);
    void (*act)(QLineEdit& field);
};

bool showsSelection(const QLineEdit& field)
{
    return field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
}

const EditOperation editOperations[] = {
    {"EditCut", [](const QLineEdit& f) { return showsSelection(f) && !f.isReadOnly(); },
     [](QLineEdit& f) { f.cut(); }},
    {"EditCopy", showsSelection, [](QLineEdit& f) { f.copy(); }},
    {"EditPaste",
     [](const QLineEdit& f) {
         return !f.isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
     },
     [](QLineEdit& f) { f.paste(); }},
    {"EditClear", [](const QLineEdit& f) { return f.hasSelectedText() && !f.isReadOnly(); },
     [](QLineEdit& f) { f.del(); }},
    {"EditSelectAll", [](const QLineEdit& f) { return !f.text().isEmpty(); },
     [](QLineEdit& f) { f.selectAll(); }},
};

const EditOperation* editOperation(const QString& item)
{
    for (const EditOperation& operation : editOperations) {
        if (item == QLatin1String(operation.item)) {
            return &operation;
        }
    }
    return nullptr;
}

bool isMenuWidget(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

} // namespace

SharedInstance<Menu> Menu::shared_;

Menu::Menu() : QMenuBar(nullptr)
{
    // Installed once at start-up and kept until exit, whichever main window it stands on.
    keepPastParents(this);
    Untitled1();
    Untitled2();
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { focusChanged(now); });
    updateEditItems();
}

Menu::~Menu()
{
    // The focus moves while the widget part is torn down, when this is no Menu any more.
    disconnect(focusWatch_);
}

Menu* Menu::instance()
{
    return shared_.get([] { return new Menu; });
}

void Menu::release()
{
    shared_.release();
}

void Menu::Untitled1()
{
    addItems(std::span(items).first(editItemCount));
}

void Menu::Untitled2()
{
    addItems(std::span(items).subspan(editItemCount));
}

void Menu::addItems(std::span<const Item> rows)
{
    for (const Item& row : rows) {
        const QString name = QLatin1String(row.name);
        if (!row.menu) {
            QMenu* menu = addMenu(row.text());
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->menuAction()->setMenuRole(row.role);
            connect(menu, &QMenu::aboutToShow, this, [this] { updateEditItems(); });
            continue;
        }
        QMenu* menu = findChild<QMenu*>(QLatin1String(row.menu), Qt::FindDirectChildrenOnly);
        auto* action = new QAction(menu);
        action->setObjectName(name);
        action->setMenuRole(row.role);
        if (!row.text) {
            // A line alone: Qt draws a separator's text as a section heading beside it.
            action->setSeparator(true);
        } else {
            action->setText(row.text());
            action->setShortcuts(row.shortcut);
            // The menu bar serves the whole application, as it does where it is global.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        connect(action, &QAction::triggered, this,
                [this, name] { Events::deliver([&] { itemChosen(name); }); });
        menu->addAction(action);
    }
}

void Menu::itemChosen(const QString& name)
{
    if (App::instance()->runMenuHandler(name)) {
        return;
    }
    const EditOperation* operation = editOperation(name);
    QLineEdit* field = focusedTextField();
    if (operation && field && operation->canAct(*field)) {
        operation->act(*field);
    }
}

void Menu::updateEditItems()
{
    const QLineEdit* field = focusedTextField();
    for (const EditOperation& operation : editOperations) {
        if (auto* action = findChild<QAction*>(QLatin1String(operation.item))) {
            action->setEnabled(field && operation.canAct(*field));
        }
    }
}

QLineEdit* Menu::focusedTextField() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && !isMenuWidget(focus)) {
        return qobject_cast<QLineEdit*>(focus);
    }
    // The menus have the focus, or nothing has: the field that had it last, while it shows.
    QLineEdit* field = lastTextField_.data();
    return field && field->isVisible() ? field : nullptr;
}

void Menu::focusChanged(QWidget* now)
{
    // Menus used from the keyboard hold the focus for a while, and a global menu bar is used
    // while the application has no focus at all: the field keeps its claim through both.
    if (now && !isMenuWidget(now)) {
        lastTextField_ = qobject_cast<QLineEdit*>(now);
    }
}
