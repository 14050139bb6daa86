// The docking manager's simple implementation: forms on the main window's panels or floating,
// their layouts saved to and restored from INI sections.
#include "ide/shell/docking/dockinglib.h"

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include "ide/shell/docking/dockform.h"
#include "platform/inifile.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

class CustomForm final : public TDockForm {
public:
    using TDockForm::TDockForm;
    // The two unnamed ints and the tag's neighbours are dropped; the values the test compares are
    // kept, and returning true is what the test then expects back from LoadFormLayout.
    bool RestoreCustomDock(int top, int left, int, int, int hostTag, bool visible) override
    {
        // The flag becomes 1 or 0 so that one vector comparison covers everything: top 5, left 6,
        // tag 500 and visible give {5, 6, 500, 1}.
        restored = {top, left, hostTag, visible ? 1 : 0};
        return true;
    }
    std::vector<int> restored;
};

class Docking : public test::ScratchTest {
protected:
    QApplication &application = test::testApplication();
    // Qt needs the application object before a widget is made, and docking binds to main, so the
    // members must stay in this order; destruction then runs the other way round.
    QMainWindow main;
    TDockingLib docking{main};
    IniFile ini{scratch.dir() + "desktops.ini"};
};

TEST_F(Docking, FormOnAPanelComesBackOnThatPanel)
{
    TDockForm output(docking, nullptr);
    main.show();
    docking.DockOnPanel(&output, DockPanel::Bottom, true);
    EXPECT_TRUE(docking.IsDockFormVisible(&output));
    docking.SaveFormLayout(ini, &output, "OutputForm");
    EXPECT_EQ(ini.ReadString("OutputForm", "Dock Host", ""), "TPanel");
    // 1 is the tag saved for the bottom panel. The default of -1 makes a missing key fail here
    // instead of passing for a tag.
    EXPECT_EQ(ini.ReadInteger("OutputForm", "Dock Host Tag", -1), 1);

    // Moving the form to another panel first means that only the saved section can bring it back
    // to the bottom.
    docking.DockOnPanel(&output, DockPanel::Left, false);
    ASSERT_TRUE(docking.LoadFormLayout(ini, &output, "OutputForm", true));
    EXPECT_EQ(docking.PanelOf(&output), static_cast<int>(DockPanel::Bottom));
    EXPECT_TRUE(docking.IsDockFormVisible(&output));

    docking.CloseDockForm(&output);
    EXPECT_FALSE(docking.IsDockFormVisible(&output));
    docking.ShowDockForm(&output);
    EXPECT_TRUE(docking.IsDockFormVisible(&output));
}

TEST_F(Docking, MissingSectionOfADockedFormIsLeftToTheCaller)
{
    TDockForm form(docking, nullptr);
    // Nothing was written to ini, so the section does not exist and the load has to report false.
    EXPECT_FALSE(docking.LoadFormLayout(ini, &form, "fzdwdebug", false));
}

TEST_F(Docking, FloatingFormAndCustomHost)
{
    TDockForm floating(docking, nullptr);
    ini.WriteBool("Floating", "Docked", false);
    ini.WriteInteger("Floating", "Left", 30);
    ini.WriteInteger("Floating", "Top", 40);
    ini.WriteBool("Floating", "Visible", false);
    ASSERT_TRUE(docking.LoadFormLayout(ini, &floating, "Floating", true));
    // PanelOf answers -1 for a form that is on no panel.
    EXPECT_EQ(docking.PanelOf(&floating), -1);
    EXPECT_FALSE(docking.IsDockFormVisible(&floating));

    CustomForm custom(docking, nullptr);
    // No Visible key is written for this section, yet the form is expected to be told it is
    // visible.
    ini.WriteString("Custom", "Dock Host", "custom");
    ini.WriteInteger("Custom", "Top", 5);
    ini.WriteInteger("Custom", "Left", 6);
    ini.WriteInteger("Custom", "Dock Host Tag", 500);
    EXPECT_TRUE(docking.LoadFormLayout(ini, &custom, "Custom", true));
    EXPECT_EQ(custom.restored, (std::vector<int>{5, 6, 500, 1}));
}

TEST_F(Docking, ShowingAFormFiresItsDockShow)
{
    TDockForm form(docking, nullptr);
    int shown = 0;
    form.OnDockShow = [&](QObject *sender) {
        EXPECT_EQ(sender, &form);
        ++shown;
    };
    docking.ShowDockForm(&form);
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace qvx
