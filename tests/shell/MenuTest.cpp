/*
 * Drives the application's menu bar, the object behind Menu::instance(), through its Qt actions
 * and checks their order, drawing, enabling, effect and translation. Items are looked up by object
 * name, and opening a menu is imitated by emitting aboutToShow before an action is triggered. What
 * an item does is then read from a focused text field, from the clipboard, from the windows that
 * opened or from the calls kept by testDesktop(). The bar is shared between tests while the
 * windows are not, so the fixture deletes the windows after each test and takes the bar out of the
 * application.
 */
#include "shell/Menu.h"

#include "platform/Bundle.h"
#include "preferences/PreferencesModule.h"
#include "preferences/PreferencesWindow.h"
#include "recorder/MainWindow.h"
#include "shell/AboutWindow.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "support/RecordingDesktop.h"
#include "support/Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class MenuTest : public testing::Test {
protected:
    // Runs once for the suite, before its first test, so the handlers are not added again for each
    // test.
    static void SetUpTestSuite() { AppStartup::ApplicationAddMenuHandlers(); }
    void TearDown() override
    {
        // existing() gives null when a test opened no such window, and deleting null does nothing.
        delete AboutWindow::existing();
        delete MainWindow::existing();
        delete PreferencesWindow::existing();
        App::instance()->setMenuBar(nullptr);
    }

    // The search goes through all levels below the bar, so an item inside a menu is found as well;
    // an unknown name gives null.
    static QAction* item(const char* name)
    {
        return Menu::instance()->findChild<QAction*>(QLatin1String(name));
    }
    // A menu and its menuAction() carry the same object name, so the type asked for is what picks
    // the menu here.
    static QMenu* menu(const char* name)
    {
        return Menu::instance()->findChild<QMenu*>(QLatin1String(name));
    }
    // Object names are compared rather than texts because separators have no text to tell them
    // apart.
    static QStringList names(const QList<QAction*>& actions)
    {
        QStringList list;
        for (const QAction* action : actions) {
            list << action->objectName();
        }
        return list;
    }
};

// A window with a text field and a button, the field focused.
class FieldWindow : public QWidget {
public:
    FieldWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(button);
        show();
        // The window has to be active before focusWidget() reports one of its children, so
        // activation comes before setFocus().
        QApplication::setActiveWindow(this);
        field->setFocus();
    }
    // Both fields are initialised before the constructor body runs, so the layout can take them
    // there. They are children of the window and are deleted with it.
    QLineEdit* field = new QLineEdit(this);
    QPushButton* button = new QPushButton(this);
};

} // namespace

TEST_F(MenuTest, ItemsStandInTheirOrderWithTheirSettings)
{
    // One expected entry. A null menu means that the row describes a menu standing in the bar
    // itself, and an empty text marks a separator.
    struct Row {
        const char* menu;
        const char* name;
        const char* text;
        QAction::MenuRole role;
        QKeySequence::StandardKey shortcut;
        const char* primaryShortcut;
    };
    // UnknownKey has no key bindings, so such a row expects an empty shortcut list and an empty
    // primary shortcut.
    constexpr auto none = QKeySequence::UnknownKey;
    // The order of the rows is part of the expectation: the lists compared below are built from
    // it.
    const Row rows[] = {
        {nullptr, "Edit", "Edit", QAction::NoRole, none, ""},
        {"Edit", "EditCut", "Cut", QAction::NoRole, QKeySequence::Cut, "Ctrl+X"},
        {"Edit", "EditCopy", "Copy", QAction::NoRole, QKeySequence::Copy, "Ctrl+C"},
        {"Edit", "EditPaste", "Paste", QAction::NoRole, QKeySequence::Paste, "Ctrl+V"},
        {"Edit", "EditClear", "Clear", QAction::NoRole, none, ""},
        {"Edit", "EditSeparator", "", QAction::NoRole, none, ""},
        {"Edit", "EditSelectAll", "Select all", QAction::NoRole, QKeySequence::SelectAll, "Ctrl+A"},
        {nullptr, "Help", "Help", QAction::NoRole, none, ""},
        {"Help", "HelpWebsite", "Go to the website...", QAction::NoRole, none, ""},
        {"Help", "HelpContact", "Contact us...", QAction::NoRole, none, ""},
        {"Help", "HelpDocumentation", "Read the documentation...", QAction::NoRole, none, ""},
        {"Help", "HelpTranslate", "Translate into another language...", QAction::NoRole, none, ""},
        {"Help", "HelpSeparator", "", QAction::NoRole, none, ""},
        {"Help", "AppleQuit", "Quit", QAction::QuitRole, none, ""},
        {"Help", "AppleAbout", "About...", QAction::AboutRole, none, ""},
        {"Help", "ApplePreferences", "Preferences...", QAction::PreferencesRole, none, ""},
    };
    // Splits the rows by where they stand: inBar becomes Edit and Help, while inMenus gets six
    // names for Edit and eight for Help, separators included.
    QStringList inBar;
    QMap<QString, QStringList> inMenus;
    for (const Row& row : rows) {
        (row.menu ? inMenus[QLatin1String(row.menu)] : inBar) << QLatin1String(row.name);
    }
    Menu* bar = Menu::instance();
    EXPECT_EQ(names(bar->actions()), inBar);
    for (const char* name : {"Edit", "Help"}) {
        ASSERT_NE(menu(name), nullptr) << name;
        EXPECT_EQ(names(menu(name)->actions()), inMenus[QLatin1String(name)]);
        EXPECT_EQ(menu(name)->menuAction()->objectName(), QLatin1String(name));
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row for the bar names a menu, whose text and settings sit on its menuAction(). Both
        // menus were asserted to exist in the loop above, so the call has an object to work on.
        const QAction* action = row.menu ? item(row.name) : menu(row.name)->menuAction();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(row.text));
        EXPECT_EQ(action->menuRole(), row.role);
        // Only the separators have no text.
        EXPECT_EQ(action->isSeparator(), QLatin1String(row.text).isEmpty());
        // The whole list of platform bindings is compared here, secondary ones included; the next
        // check pins the first of them to a fixed text.
        EXPECT_EQ(action->shortcuts(), QKeySequence::keyBindings(row.shortcut));
        EXPECT_EQ(action->shortcut().toString(), QLatin1String(row.primaryShortcut));
        // Edit items are left out because their enabled state depends on the focus, the selection
        // and the clipboard.
        if (row.menu && QLatin1String(row.menu) == u"Help") {
            EXPECT_TRUE(action->isEnabled());
        }
    }
}

// A separator shows as a line alone: its row draws as the platform's plain separator does.
TEST_F(MenuTest, SeparatorsShowAsALineOnly)
{
    // The menu gets its full size first, so that the action's rectangle lies inside it, and grab()
    // then renders that row without the menu being on screen.
    const auto row = [](QMenu* menu, QAction* action) {
        menu->resize(menu->sizeHint());
        return menu->grab(menu->actionGeometry(action)).toImage();
    };
    for (const char* name : {"EditSeparator", "HelpSeparator"}) {
        SCOPED_TRACE(name);
        QAction* separator = item(name);
        ASSERT_NE(separator, nullptr);
        ASSERT_TRUE(separator->isSeparator());
        QMenu* shown = qobject_cast<QMenu*>(separator->parent());
        ASSERT_NE(shown, nullptr);
        const QImage drawn = row(shown, separator);

        // The reference separator stands between two items because QMenu by default hides
        // separators at the start or end of a menu.
        QMenu plain;
        plain.addAction(QStringLiteral("Item"));
        QAction* line = plain.addSeparator();
        plain.addAction(QStringLiteral("Item"));
        // Both rows must be equally wide, or the images would differ in size whatever is drawn in
        // them.
        plain.setMinimumWidth(shown->sizeHint().width());
        const QImage expected = row(&plain, line);
        // Two null images would compare equal, so an empty grab has to fail here.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(MenuTest, EditItemsAreEnabledWhereTheyCanAct)
{
    struct Case {
        const char* name;
        bool fieldFocused;
        const char* text;
        int selectionStart;
        int selectionLength;
        bool readOnly;
        bool password;
        const char* clipboard;
        // Cut, Copy, Paste, Clear, Select all.
        std::array<bool, 5> enabled;
    };
    // Where enabled is {}, all five values are false. In the last three cases setSelection(1, 1)
    // marks the "b" of "abc": an ordinary field then allows everything, a read-only one just Copy
    // and Select all, and a password field everything except Cut and Copy.
    const Case cases[] = {
        {"no field focused", false, "abc", 0, 3, false, false, "x", {}},
        {"empty field, empty clipboard", true, "", 0, 0, false, false, "", {}},
        {"empty field, text to paste", true, "", 0, 0, false, false, "x", {0, 0, 1, 0, 0}},
        {"text, no selection", true, "abc", 0, 0, false, false, "", {0, 0, 0, 0, 1}},
        {"selection", true, "abc", 1, 1, false, false, "x", {1, 1, 1, 1, 1}},
        {"read-only selection", true, "abc", 1, 1, true, false, "x", {0, 1, 0, 0, 1}},
        {"password selection", true, "abc", 1, 1, false, true, "x", {0, 0, 1, 1, 1}},
    };
    // Same order as the columns of enabled, since both are read with the same index.
    const char* editItems[] = {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldWindow window;
        window.field->setText(QLatin1String(c.text));
        // The selection is made after setText(), which would drop it.
        window.field->setSelection(c.selectionStart, c.selectionLength);
        window.field->setReadOnly(c.readOnly);
        window.field->setEchoMode(c.password ? QLineEdit::Password : QLineEdit::Normal);
        if (!c.fieldFocused) {
            // The field keeps its text, but the focus is now on a widget that the Edit items
            // cannot act on.
            window.button->setFocus();
        }
        ASSERT_EQ(QApplication::focusWidget(),
                  c.fieldFocused ? static_cast<QWidget*>(window.field) : window.button);
        QGuiApplication::clipboard()->setText(QLatin1String(c.clipboard));
        // Stands for the user opening the menu, with no popup shown. The states are read straight
        // afterwards, so they must be up to date when the signal returns.
        emit menu("Edit")->aboutToShow();
        for (size_t i = 0; i < std::size(editItems); ++i) {
            EXPECT_EQ(item(editItems[i])->isEnabled(), c.enabled[i]) << editItems[i];
        }
    }
}

TEST_F(MenuTest, EditItemsActOnTheFocusedField)
{
    // Where the focus is when the item is chosen.
    enum class Focus { Field, MenuBar, Nowhere };
    // The last three members are what the field and the clipboard must hold after the item has
    // run.
    struct Case {
        const char* item;
        Focus focus;
        const char* text;
        const char* selected;
        const char* clipboard;
    };
    // "hello world" with "world" selected and "X" on the clipboard.
    const Case cases[] = {
        {"EditCut", Focus::Field, "hello ", "", "world"},
        {"EditCopy", Focus::Field, "hello world", "world", "world"},
        {"EditPaste", Focus::Field, "hello X", "", "X"},
        {"EditClear", Focus::Field, "hello ", "", "X"},
        {"EditSelectAll", Focus::Field, "hello world", "hello world", "X"},
        // Using the menus from the keyboard gives the menu bar the focus for a while (and the
        // field loses its selection).
        {"EditPaste", Focus::MenuBar, "hello worldX", "", "X"},
        {"EditSelectAll", Focus::MenuBar, "hello world", "hello world", "X"},
        // A global menu bar is used while the application has no focus at all.
        {"EditPaste", Focus::Nowhere, "hello worldX", "", "X"},
        {"EditSelectAll", Focus::Nowhere, "hello world", "hello world", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " with the focus " << int(c.focus));
        FieldWindow window;
        // Puts the bar into the same window as the field, so that the focus can move from one to
        // the other without leaving the window.
        window.layout()->setMenuBar(Menu::instance());
        window.field->setText(QStringLiteral("hello world"));
        // Index 6 is just past "hello ", and five characters cover "world". Cut therefore leaves
        // "hello ", and Paste replaces the selection to give "hello X". Once the selection is lost
        // the cursor still stands at the end, so Paste gives "hello worldX".
        window.field->setSelection(6, 5);
        QGuiApplication::clipboard()->setText(QStringLiteral("X"));
        if (c.focus == Focus::MenuBar) {
            // A child added to a window that is already visible stays hidden until it is shown,
            // and a hidden widget cannot take the focus.
            Menu::instance()->show();
            Menu::instance()->setFocus(Qt::MenuBarFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), Menu::instance());
        } else if (c.focus == Focus::Nowhere) {
            // Unlike in the test of a field out of sight, the window stays visible here, so the
            // field is still one to act on.
            window.field->clearFocus();
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
        }
        emit menu("Edit")->aboutToShow();
        item(c.item)->trigger();
        EXPECT_EQ(window.field->text(), QLatin1String(c.text));
        EXPECT_EQ(window.field->selectedText(), QLatin1String(c.selected));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(c.clipboard));
    }
    // Editing needs nothing from the desktop: no message, no opened page.
    EXPECT_TRUE(testDesktop().calls.isEmpty());
}

// A field that went out of sight with its window (the sheet dismissed) is never edited.
TEST_F(MenuTest, EditItemsLeaveAFieldThatIsNoLongerShown)
{
    FieldWindow window;
    window.field->setText(QStringLiteral("hello"));
    window.field->clearFocus();
    window.hide();
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    emit menu("Edit")->aboutToShow();
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    }
    // The clipboard holds "X", so a paste that reached the hidden field would show as a changed
    // text.
    item("EditPaste")->trigger();
    EXPECT_EQ(window.field->text(), QStringLiteral("hello"));
}

TEST_F(MenuTest, HelpItemsRunTheirHandlers)
{
    struct Page {
        const char* item;
        const char* address;
    };
    const Page pages[] = {
        {"HelpWebsite", "mimorix.example.org"},
        {"HelpContact", "mimorix.example.org/contacts.php"},
        {"HelpDocumentation", "mimorix.example.org/contentsgrid.php"},
        {"HelpTranslate", "mimorix.example.org/translate.php"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.item);
        // Each item starts from an empty list, so the comparison also catches a second call made
        // by the same item.
        testDesktop().calls.clear();
        item(page.item)->trigger();
        EXPECT_EQ(testDesktop().calls,
                  QStringList{QStringLiteral("open:") + QLatin1String(page.address)});
    }

    item("AppleAbout")->trigger();
    ASSERT_NE(AboutWindow::existing(), nullptr);
    EXPECT_TRUE(AboutWindow::existing()->isVisible());

    item("ApplePreferences")->trigger();
    PreferencesWindow* sheet = PreferencesWindow::existing();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), MainWindow::existing());
    // The sheet blocks its parent window alone, not every window of the application.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
}

TEST_F(MenuTest, QuitClosesTheMainWindowAndSaves)
{
    const QString prefs =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Mimorix"));
    // An old file would satisfy the last check, so the file has to be gone before quitting.
    QFile::remove(prefs);
    // A closed main window is deleted once its close has returned.
    QPointer<MainWindow> window = MainWindow::instance();
    window->show();
    EXPECT_EQ(runUntilExit([] { item("AppleQuit")->trigger(); }), 0);
    // The QPointer turns null if the window has been deleted by now; a window that is merely
    // closed must be invisible.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(QFile::exists(prefs));
}

TEST_F(MenuTest, MainWindowShowsTheMenuBarAboveTheStrip)
{
    // The bar is handed to the application before the main window is made, and the window then has
    // to have it as its child.
    App::instance()->setMenuBar(Menu::instance());
    MainWindow* window = MainWindow::instance();
    window->show();
    Menu* bar = Menu::instance();
    ASSERT_EQ(bar->parentWidget(), window);
    EXPECT_TRUE(bar->isVisible());
    // The height depends on the style and font, so it is read from the bar, and the other
    // positions follow from it. A bar 22 high would put the strip at y 22 and make the window 54
    // high.
    ASSERT_GT(bar->height(), 0);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 146, bar->height()));
    const QWidget* strip = window->findChild<QWidget*>(QStringLiteral("Strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->geometry(), QRect(0, bar->height(), 146, 32));
    EXPECT_EQ(window->size(), QSize(146, bar->height() + 32));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // The bar outlives the window it stood on.
    delete window;
    // Deleting a widget deletes its children, so the window must have let go of the bar before
    // that point.
    EXPECT_EQ(Menu::instance(), bar);
    EXPECT_EQ(bar->parentWidget(), nullptr);
}

TEST_F(MenuTest, EveryTextIsTranslated)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral("mimorix_fr"),
                            QDir(*Bundle::resourcesFolder()).filePath("translations")));
    QCoreApplication::installTranslator(&french);
    // Lets the next instance() build its texts with the translator in place. Pointers to the old
    // bar or its actions must not be used after this.
    Menu::release();
    QStringList texts;
    for (const QAction* action : Menu::instance()->findChildren<QAction*>()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    // The translator is removed before the second release, so the bar built next, which later
    // tests also use, is in English.
    QCoreApplication::removeTranslator(&french);
    Menu::release();

    QStringList english;
    for (const QAction* action : Menu::instance()->findChildren<QAction*>()) {
        if (!action->isSeparator()) {
            english << action->text();
        }
    }
    // Five Edit items, seven Help items and the actions of the two menus themselves make 14; the
    // separators are skipped.
    ASSERT_EQ(english.size(), 14);
    ASSERT_EQ(texts.size(), english.size());
    // Texts are paired by index, which works because both bars are built in the same order.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].isEmpty());
        EXPECT_NE(texts[i], english[i]) << english[i].toStdString() << " has no French text";
    }
}
