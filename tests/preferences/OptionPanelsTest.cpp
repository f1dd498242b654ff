/*
 * Runs the same checks on two small option panels, each a widget with one check box tied to a
 * static boolean of PreferencesModule. A table supplies a factory, the variable and the expected
 * looks of each panel. The value travels from variable to box once, at the first show, and from
 * box to variable only on a click. Since the variables are shared by the process, the fixture sets
 * them to false before and after a test.
 */
#include "preferences/PreferencesModule.h"
#include "preferences/ResetPreferencesContainerControl.h"
#include "shell/CheckForUpdateContainerControl.h"

#include <QCheckBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Panel {
    // Owns the panel, and through it the box, so the plain pointer below is good only as long as
    // this widget lives.
    std::unique_ptr<QWidget> widget;
    QCheckBox* box;
};

struct PanelCase {
    const char* name;
    std::function<Panel()> create;
    // Points at the static variable itself, so a test can set it and later see what the panel
    // wrote.
    bool* variable;
    const char* boxName;
    const char* caption;
    QSize designSize;
};

const std::vector<PanelCase>& panelCases()
{
    static const std::vector<PanelCase> cases = {
        {"update option",
         [] {
             auto panel = std::make_unique<CheckForUpdateContainerControl>();
             // Fetched before the panel pointer is moved into the result, after which it is null.
             QCheckBox* box = panel->CheckCheckBox();
             return Panel{std::move(panel), box};
         },
         &PreferencesModule::checkforUpdate_, "CheckCheckBox",
         "Automatically check for update at launch.", QSize(500, 20)},
        {"reset option",
         [] {
             auto panel = std::make_unique<ResetPreferencesContainerControl>();
             QCheckBox* box = panel->ResetCheckBox();
             return Panel{std::move(panel), box};
         },
         &PreferencesModule::resetPreferences_, "ResetCheckBox",
         "Reset the preferences at next launch.", QSize(400, 20)},
    };
    return cases;
}

class OptionPanelsTest : public testing::Test {
protected:
    void SetUp() override { resetVariables(); }
    void TearDown() override { resetVariables(); }

    static void resetVariables()
    {
        PreferencesModule::checkforUpdate_ = false;
        PreferencesModule::resetPreferences_ = false;
    }
};

} // namespace

TEST_F(OptionPanelsTest, PanelHoldsOneUntickedBoxOverItsWholeDesignSize)
{
    for (const PanelCase& c : panelCases()) {
        SCOPED_TRACE(c.name);
        const Panel panel = c.create();
        EXPECT_EQ(panel.widget->size(), c.designSize);
        EXPECT_EQ(panel.widget->focusPolicy(), Qt::NoFocus);
        // The search goes through all levels below the panel, so equality with a list of one shows
        // that the box is the only widget inside.
        EXPECT_EQ(panel.widget->findChildren<QWidget*>(), QList<QWidget*>{panel.box});
        EXPECT_EQ(panel.widget->findChild<QCheckBox*>(QLatin1String(c.boxName)), panel.box);
        EXPECT_EQ(panel.box->geometry(), QRect(QPoint(0, 0), c.designSize));
        EXPECT_EQ(panel.box->text(), QLatin1String(c.caption));
        EXPECT_EQ(panel.box->font().pixelSize(), 12);
        EXPECT_FALSE(panel.box->font().bold());
        EXPECT_FALSE(panel.box->font().italic());
        EXPECT_FALSE(panel.box->isChecked());
        // The policy is a set of flags; this asks only that the Tab key can reach the box,
        // whatever else may focus it.
        EXPECT_TRUE(panel.box->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(panel.box->toolTip().isEmpty());
    }
}

// The window holding a panel is built before the option is loaded: the box must show the
// value the variable has when the panel is first shown.
TEST_F(OptionPanelsTest, BoxOpensAtFirstShowWithTheVariableAndLeavesItAlone)
{
    for (const PanelCase& c : panelCases()) {
        for (bool value : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << ", variable " << value);
            *c.variable = !value;
            // Built while the variable holds the opposite value, so a box that read it in the
            // constructor would be caught: for value false the variable is true here, yet the box
            // must still be unticked.
            const Panel panel = c.create();
            *c.variable = value;
            EXPECT_FALSE(panel.box->isChecked());
            panel.widget->show();
            EXPECT_EQ(panel.box->isChecked(), value);
            EXPECT_EQ(*c.variable, value);
        }
    }
}

TEST_F(OptionPanelsTest, EveryClickCopiesTheBoxIntoTheVariable)
{
    for (const PanelCase& c : panelCases()) {
        for (bool value : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << ", starting " << value);
            *c.variable = value;
            const Panel panel = c.create();
            panel.widget->show();
            // click() acts like the user's click and emits clicked, which setChecked() and
            // toggle() do not; that is why it reaches the variable.
            panel.box->click();
            EXPECT_EQ(panel.box->isChecked(), !value);
            EXPECT_EQ(*c.variable, !value);
            panel.box->click();
            EXPECT_EQ(panel.box->isChecked(), value);
            EXPECT_EQ(*c.variable, value);
        }
    }
}

TEST_F(OptionPanelsTest, ValueSetFromCodeIsNotWrittenBack)
{
    for (const PanelCase& c : panelCases()) {
        SCOPED_TRACE(c.name);
        const Panel panel = c.create();
        panel.widget->show();
        panel.box->setChecked(true);
        EXPECT_FALSE(*c.variable);
        // Two toggles pass through unticked and back to ticked. A write-back on either change of
        // state would leave the variable true at the end.
        panel.box->toggle();
        panel.box->toggle();
        EXPECT_FALSE(*c.variable);
    }
}

TEST_F(OptionPanelsTest, LaterShowingDoesNotReadTheVariableAgain)
{
    for (const PanelCase& c : panelCases()) {
        SCOPED_TRACE(c.name);
        const Panel panel = c.create();
        panel.widget->show();
        panel.widget->hide();
        *c.variable = true;
        panel.widget->show();
        // The first show already took over false. Reading again here would throw away what the
        // user had ticked in between.
        EXPECT_FALSE(panel.box->isChecked());
        EXPECT_TRUE(*c.variable);
    }
}

TEST_F(OptionPanelsTest, BoxFollowsEveryEdgeOfThePanel)
{
    // Against the design sizes of 500 x 20 and 400 x 20 these grow and shrink the panel in both
    // directions. They are applied in turn to one panel, so the box must follow repeatedly.
    const QSize sizes[] = {QSize(420, 20), QSize(300, 40), QSize(600, 12)};
    for (const PanelCase& c : panelCases()) {
        const Panel panel = c.create();
        panel.widget->show();
        for (const QSize& size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", " << size.width() << " x " << size.height());
            panel.widget->resize(size);
            EXPECT_EQ(panel.box->geometry(), QRect(QPoint(0, 0), size));
        }
    }
}

// A panel placed while hidden takes its size when it is shown.
TEST_F(OptionPanelsTest, PanelPlacedWhileHiddenHasItsBoxAtThatSizeWhenShown)
{
    for (const PanelCase& c : panelCases()) {
        SCOPED_TRACE(c.name);
        QWidget window;
        Panel panel = c.create();
        // The parent set next takes over ownership and deletes the panel with the window; keeping
        // it in the unique_ptr as well would delete it twice.
        QWidget* placed = panel.widget.release();
        placed->setParent(&window);
        placed->setGeometry(10, 280, 420, 20);
        window.show();
        // The box's geometry is relative to the panel, so it starts at 0, 0 although the panel
        // sits at 10, 280.
        EXPECT_EQ(panel.box->geometry(), QRect(0, 0, 420, 20));
    }
}
