// The docking manager over a real main window (offscreen): hosts, panels that follow their
// windows, and layouts that survive a restart.
#include <filesystem>

#include <QDockWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "ide/docking/conjoindockhost.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/tabdockhost.h"
#include "platform/inifile.h"
#include "tests/ide/docking/dockworld.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using test::DockWorld;

// Joins the name onto the data directory below QVX_TEST_SOURCE_DIR, so dataFile("layouts.ini")
// gives the path of data/layouts.ini there whatever the working directory of the test run.
std::string dataFile(const char *name)
{
    return (fs::path(QVX_TEST_SOURCE_DIR) / "data" / name).string();
}

// Searches all descendants of the main window by object name, so a shell is found whether it is
// docked or floating. The result is a reference, so the name must belong to a shell that exists at
// the time of the call.
QDockWidget &shellOf(DockWorld &world, const char *name)
{
    auto *shell = world.main.findChild<QDockWidget *>(QString::fromLatin1(name));
    EXPECT_NE(shell, nullptr) << name;
    return *shell;
}

class Docking : public test::ScratchTest {
protected:
    // One file per test, shared by all the worlds that test builds; that is how a layout outlives
    // the world that wrote it. The initializer reads scratch, which the base class has constructed
    // by then.
    IniFile desktops{scratch.dir() + "desktops.ini"};
};

// The restart is played by two worlds in turn: the first is arranged, saved and destroyed at the
// end of its block, the second starts fresh and has only the ini file to go by.
TEST_F(Docking, LayoutsSurviveARestart)
{
    // Each entry serves twice, as the object name to find the form by and as the ini section it is
    // stored in. Both halves walk the list in the same order.
    const char *sections[] = {"A", "B", "C", "D", "E", "fzdwdebug"};
    int tabNumber = 0;
    int sideNumber = 0;
    int bottomHeight = 0;
    {
        DockWorld world;
        TDockingLib &docking = world.docking;
        TTabDockHost &tab = docking.CreateTabHost();
        docking.SetHostVisible(tab, true);
        // The host goes onto the panel while it is still empty. The pages follow in the order A,
        // B, which is the order the caption "A, B" shows.
        docking.DockHostOnPanel(tab, DockPanel::Bottom);
        docking.DockInTabHost(&world.A(), tab, true);
        docking.DockInTabHost(&world.B(), tab, true);
        TConjoinDockHost &side = docking.CreateConjoinHost();
        docking.FloatHost(side, QRect(100, 100, 400, 200));
        docking.SetHostVisible(side, true);
        docking.DockInConjoinHost(&world.C(), side, DockAlign::Left, true);
        docking.DockInConjoinHost(&world.D(), side, DockAlign::Right, true);
        // The 500 comes back below as E's stored "Dock Host Tag", and on loading it leads E to the
        // debugger window's page control.
        ASSERT_TRUE(world.E().RestoreCustomDock(0, 0, 0, 0, 500, true));
        docking.DockOnPanel(world.debugger, DockPanel::Left, true);
        world.settle();
        // The user drags the left panel's splitter.
        world.main.resizeDocks({&shellOf(world, "fzdwdebug")}, {300}, Qt::Horizontal);
        world.settle();
        ASSERT_EQ(docking.PanelSize(DockPanel::Left), 300);
        // The right panel is never opened in this world, so its width is stored as 0. The end of
        // the test depends on that 0.
        EXPECT_FALSE(docking.PanelOpen(DockPanel::Right));

        // Copied as plain integers because the hosts are destroyed with this world; the numbers
        // are what finds their successors in the second one.
        tabNumber = tab.Number();
        sideNumber = side.Number();
        bottomHeight = docking.PanelSize(DockPanel::Bottom);
        EXPECT_EQ(tab.windowTitle().toStdString(), "A, B");
        EXPECT_EQ(side.windowTitle().toStdString(), "C, D");
        for (const char *section : sections) {
            auto *form = world.main.findChild<TDockForm *>(QString::fromLatin1(section));
            ASSERT_NE(form, nullptr) << section;
            docking.SaveFormLayout(desktops, form, section);
        }
        docking.SavePanels(desktops, "Dock Sites");
    }
    // The default passed to each read differs from the expected value, so a key that was never
    // written fails the check. For "Right Width" the -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(desktops.ReadString("E", "Dock Host", ""), "custom");
    EXPECT_EQ(desktops.ReadInteger("E", "Dock Host Tag", 0), 500);
    EXPECT_EQ(desktops.ReadString("A", "Dock Host", ""), "TPageControl");
    EXPECT_EQ(desktops.ReadInteger("A", "Dock Tab Host Tag", 0), 1);
    EXPECT_EQ(desktops.ReadInteger("Dock Sites", "Right Width", -1), 0);

    DockWorld world;
    TDockingLib &docking = world.docking;
    // E's section is loaded before the debugger window's own, so E must find its page control
    // before that window has been put back on the left panel.
    for (const char *section : sections) {
        auto *form = world.main.findChild<TDockForm *>(QString::fromLatin1(section));
        EXPECT_TRUE(docking.LoadFormLayout(desktops, form, section, true)) << section;
    }
    // Comes after the forms, as in saving: by now the forms and their hosts are on the panels
    // whose sizes are being restored.
    docking.LoadPanels(desktops, "Dock Sites");
    world.settle();

    // Nothing in this world created a host explicitly; loading A and B made one and gave it the
    // stored number.
    TTabDockHost *tab = docking.FindTabHost(tabNumber);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->windowTitle().toStdString(), "A, B");
    EXPECT_EQ(docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Bottom));
    EXPECT_TRUE(docking.IsDockFormVisible(&world.B()));
    TConjoinDockHost *side = docking.FindConjoinHost(sideNumber);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->windowTitle().toStdString(), "C, D");
    EXPECT_TRUE(side->isFloating());
    EXPECT_TRUE(docking.IsDockFormVisible(&world.D()));
    EXPECT_EQ(PageControlOf(&world.E()), &world.debugger->Pages());
    EXPECT_TRUE(docking.IsDockFormVisible(&world.E()));

    EXPECT_TRUE(docking.PanelOpen(DockPanel::Bottom));
    EXPECT_EQ(docking.PanelSize(DockPanel::Bottom), bottomHeight);
    // The 300 set with the splitter is checked twice, as the size the manager reports and as the
    // real width of the docked shell.
    EXPECT_EQ(docking.PanelSize(DockPanel::Left), 300);
    EXPECT_EQ(shellOf(world, "fzdwdebug").width(), 300);
    EXPECT_FALSE(docking.PanelOpen(DockPanel::Right));
    // A collapsed panel's size was stored as 0: it opens at a quarter of the client width.
    docking.ShowPanel(DockPanel::Right, true, nullptr);
    EXPECT_EQ(docking.PanelSize(DockPanel::Right), world.main.width() / 4);
}

TEST_F(Docking, StoredHostNumbersRaiseTheCounterUnlessDamaged)
{
    DockWorld world;
    IniFile layouts(dataFile("layouts.ini"));
    ASSERT_TRUE(world.docking.LoadFormLayout(layouts, &world.A(), "TabHost7", true));
    ASSERT_NE(world.docking.FindTabHost(7), nullptr);
    EXPECT_EQ(world.docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Bottom));
    // Loading created host 7, so the counter moved past it and the next host is 8, not the 2 that
    // a fresh world would hand out.
    EXPECT_EQ(world.docking.CreateTabHost().Number(), 8);

    // 2147483647 would overflow the counter on the next host: the form is left to its default.
    EXPECT_FALSE(world.docking.LoadFormLayout(layouts, &world.B(), "HostMax", true));
    EXPECT_FALSE(world.docking.LoadFormLayout(layouts, &world.C(), "HostNegative", true));
    // Host 8 was the last one made, so 9 shows that neither refused section moved the counter.
    // Side-by-side hosts count separately: theirs is still at the first number, 2.
    EXPECT_EQ(world.docking.CreateTabHost().Number(), 9);
    EXPECT_EQ(world.docking.CreateConjoinHost().Number(), 2);
}

TEST_F(Docking, SectionsPlaceFormsAsStored)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    IniFile layouts(dataFile("layouts.ini"));
    ASSERT_TRUE(docking.LoadFormLayout(layouts, &world.A(), "LeftPanel", true));
    ASSERT_TRUE(docking.LoadFormLayout(layouts, &world.B(), "BottomHorizontal", true));
    ASSERT_TRUE(docking.LoadFormLayout(layouts, &world.C(), "Floating", true));
    ASSERT_TRUE(docking.LoadFormLayout(layouts, &world.D(), "FloatingTabHost", true));
    world.settle();
    // A form restored onto a panel has the stored size across the panel.
    EXPECT_EQ(shellOf(world, "A").width(), 300);
    EXPECT_EQ(shellOf(world, "B").height(), 180);
    // PanelOf gives -1 for a form that is on no panel. The load succeeded although the form stays
    // hidden, so its result says nothing about visibility.
    EXPECT_EQ(docking.PanelOf(&world.C()), -1);
    EXPECT_FALSE(docking.IsDockFormVisible(&world.C()));
    TTabDockHost *floatingTab = docking.FindTabHost(4);
    ASSERT_NE(floatingTab, nullptr);
    EXPECT_TRUE(floatingTab->isFloating());
    EXPECT_EQ(floatingTab->size(), QSize(350, 250));

    ASSERT_TRUE(docking.LoadFormLayout(layouts, &world.E(), "Custom500", true));
    EXPECT_EQ(PageControlOf(&world.E()), &world.debugger->Pages());
    // The section that just worked for E is refused for A: whether a custom host can be restored
    // depends on the form as well as on the stored data.
    EXPECT_FALSE(docking.LoadFormLayout(layouts, &world.A(), "Custom500", true)) << "a form without a custom host";
    EXPECT_FALSE(docking.LoadFormLayout(layouts, &world.A(), "NoSuchSection", true));
    // A missing section returns false, but a section with an unknown host class counts as loaded
    // and leaves A on the left panel, where "LeftPanel" put it.
    EXPECT_TRUE(docking.LoadFormLayout(layouts, &world.A(), "UnknownClass", true));
    EXPECT_EQ(docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Left)) << "unchanged";
    // The form's place and its visibility are restored separately: A stays on the left panel but
    // is hidden afterwards.
    ASSERT_TRUE(docking.LoadFormLayout(layouts, &world.A(), "PanelTag7", true));
    EXPECT_EQ(docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Left)) << "keeps its parent";
    EXPECT_FALSE(docking.IsDockFormVisible(&world.A()));
}

TEST_F(Docking, PanelsFollowTheirWindows)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    docking.DockOnPanel(&world.A(), DockPanel::Bottom, true);
    ASSERT_TRUE(docking.PanelOpen(DockPanel::Bottom));
    world.settle();
    world.main.resizeDocks({&shellOf(world, "A")}, {170}, Qt::Vertical);
    world.settle();
    // This size is the reference for the rest of the test: the panel must come back to 170 after
    // it has collapsed.
    ASSERT_EQ(docking.PanelSize(DockPanel::Bottom), 170);

    docking.DockOnPanel(&world.B(), DockPanel::Bottom, true, DockOrientation::Horizontal);
    world.settle();
    // There is no settle between closing and checking: the panel and the forms must report their
    // new state as soon as the call returns.
    docking.CloseDockForm(&world.B());
    EXPECT_TRUE(docking.PanelOpen(DockPanel::Bottom)) << "A is still there";
    EXPECT_FALSE(docking.IsDockFormVisible(&world.B())) << "closed beside an open neighbour";
    EXPECT_TRUE(docking.IsDockFormVisible(&world.A()));

    docking.CloseDockForm(&world.A());
    EXPECT_FALSE(docking.PanelOpen(DockPanel::Bottom));
    EXPECT_FALSE(docking.IsDockFormVisible(&world.A()));
    EXPECT_FALSE(shellOf(world, "A").isVisible());

    // Showing a form reopens the panel it was closed on, at the remembered 170. B lies on the same
    // panel but was closed by itself, so it stays hidden.
    docking.ShowDockForm(&world.A());
    world.settle();
    EXPECT_TRUE(docking.PanelOpen(DockPanel::Bottom));
    EXPECT_EQ(docking.PanelSize(DockPanel::Bottom), 170);
    EXPECT_EQ(shellOf(world, "A").height(), 170);
    EXPECT_TRUE(docking.IsDockFormVisible(&world.A()));
    EXPECT_FALSE(docking.IsDockFormVisible(&world.B()));

    // Moving the last visible client away collapses the panel.
    docking.DockOnPanel(&world.A(), DockPanel::Right, true);
    EXPECT_FALSE(docking.PanelOpen(DockPanel::Bottom));
    EXPECT_TRUE(docking.PanelOpen(DockPanel::Right));
    // The 170 belongs to the bottom panel and does not travel with A; the right panel opens at a
    // size of its own.
    EXPECT_EQ(docking.PanelSize(DockPanel::Right), 250);
}

// A form counts as visible only if what holds it is visible too, so each kind of holder is tried:
// its own floating shell, a tab host, a side-by-side host and a panel.
TEST_F(Docking, VisibilityWhereverTheFormIs)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    docking.FloatForm(&world.A(), QRect(10, 10, 200, 100), true);
    EXPECT_TRUE(docking.IsDockFormVisible(&world.A()));
    docking.CloseDockForm(&world.A());
    EXPECT_FALSE(docking.IsDockFormVisible(&world.A()));

    TTabDockHost &tab = docking.CreateTabHost();
    docking.FloatHost(tab, QRect(50, 50, 300, 200));
    // B is docked as a shown page while its host is still hidden. Showing the host is then enough
    // to make B visible, with no further call on B.
    docking.DockInTabHost(&world.B(), tab, true);
    EXPECT_FALSE(docking.IsDockFormVisible(&world.B())) << "page of a hidden tab host";
    docking.SetHostVisible(tab, true);
    EXPECT_TRUE(docking.IsDockFormVisible(&world.B())) << "page of a visible tab host";

    TConjoinDockHost &side = docking.CreateConjoinHost();
    docking.SetHostVisible(side, true);
    docking.DockInConjoinHost(&world.C(), side, DockAlign::Top, true);
    EXPECT_TRUE(docking.IsDockFormVisible(&world.C()));

    docking.DockOnPanel(&world.D(), DockPanel::Right, true);
    EXPECT_TRUE(docking.IsDockFormVisible(&world.D())) << "open panel";
    // Only the panel is collapsed and D itself is not closed, yet D is reported hidden.
    // ShowDockForm has to open the panel again to show it.
    docking.ShowPanel(DockPanel::Right, false, nullptr);
    EXPECT_FALSE(docking.IsDockFormVisible(&world.D())) << "collapsed panel";
    docking.ShowDockForm(&world.D());
    EXPECT_TRUE(docking.IsDockFormVisible(&world.D()));
}

TEST_F(Docking, HostsCloseWithTheirLastClients)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    TTabDockHost &tab = docking.CreateTabHost();
    // Kept as a copy because the host is gone after the second settle, when it is looked up again;
    // the reference must not be used from there on.
    const int number = tab.Number();
    EXPECT_EQ(number, 2);
    docking.FloatHost(tab, QRect(50, 50, 300, 200));
    docking.SetHostVisible(tab, true);
    docking.DockInTabHost(&world.A(), tab, true);
    docking.DockInTabHost(&world.B(), tab, true);
    world.settle();
    // Taking the second-to-last page out of a floating tab host floats the other one.
    docking.DockOnPanel(&world.B(), DockPanel::Right, true);
    EXPECT_NE(docking.FindTabHost(number), nullptr) << "the close request is queued";
    // Runs the queued close request. Only then is the host gone and A back in its own shell.
    world.settle();
    EXPECT_EQ(docking.FindTabHost(number), nullptr);
    EXPECT_EQ(world.A().parentWidget(), &shellOf(world, "A"));
    EXPECT_TRUE(shellOf(world, "A").isFloating());
    EXPECT_TRUE(docking.IsDockFormVisible(&world.A()));
    EXPECT_EQ(docking.CreateTabHost().Number(), 3) << "numbers are not reused";

    TConjoinDockHost &side = docking.CreateConjoinHost();
    docking.SetHostVisible(side, true);
    docking.DockInConjoinHost(&world.C(), side, DockAlign::Left, true);
    docking.DockInConjoinHost(&world.D(), side, DockAlign::Right, true);
    // Closing hides a client but leaves it in the host, unlike docking it elsewhere. The caption
    // names just the visible clients, so it goes from D alone to empty, and the host hides with
    // the last one.
    docking.CloseDockForm(&world.C());
    EXPECT_EQ(side.windowTitle().toStdString(), "D");
    EXPECT_TRUE(side.Shown);
    docking.CloseDockForm(&world.D());
    EXPECT_EQ(side.windowTitle().toStdString(), "");
    EXPECT_FALSE(side.Shown);
    EXPECT_FALSE(docking.IsDockFormVisible(&world.D()));
    // The hidden host still holds D, so showing D brings the host back with its caption.
    docking.ShowDockForm(&world.D());
    EXPECT_TRUE(docking.IsDockFormVisible(&world.D()));
    EXPECT_EQ(side.windowTitle().toStdString(), "D");

    // A tab host alone on a panel: closing its last page collapses the panel and hides it.
    TTabDockHost &bottom = docking.CreateTabHost();
    docking.SetHostVisible(bottom, true);
    docking.DockHostOnPanel(bottom, DockPanel::Bottom);
    docking.DockInTabHost(&world.E(), bottom, true);
    ASSERT_TRUE(docking.PanelOpen(DockPanel::Bottom));
    docking.CloseDockForm(&world.E());
    world.settle();
    EXPECT_FALSE(docking.PanelOpen(DockPanel::Bottom));
    EXPECT_FALSE(bottom.Shown);
    // The collapse freed neither host nor page, so one call on E reopens the panel, the host and
    // the form.
    docking.ShowDockForm(&world.E());
    EXPECT_TRUE(docking.PanelOpen(DockPanel::Bottom));
    EXPECT_TRUE(docking.IsDockFormVisible(&world.E()));
}

TEST_F(Docking, DockShowFiresOnShowAndOnPageChange)
{
    DockWorld world;
    std::vector<QObject *> senders;
    world.A().OnDockShow = [&](QObject *sender) { senders.push_back(sender); };
    world.docking.ShowDockForm(&world.A());
    // Compares the whole list, so a second notification for the same show would fail. The sender
    // here is the form itself.
    ASSERT_EQ(senders, std::vector<QObject *>{&world.A()});

    TTabDockHost &tab = world.docking.CreateTabHost();
    world.docking.SetHostVisible(tab, true);
    world.docking.DockInTabHost(&world.A(), tab, true);
    world.docking.DockInTabHost(&world.B(), tab, true);
    // Drops whatever the docking calls above reported, so that only the page change is left to
    // count.
    senders.clear();
    // QTabWidget signals a change only when the index really differs, so this relies on B, docked
    // second, being the current page. The sender is now the page control, not the form.
    tab.PageControl1().setCurrentIndex(0);
    EXPECT_EQ(senders, std::vector<QObject *>{&tab.PageControl1()});
}

TEST_F(Docking, PanelDataThatIsNotHexRestoresNoOrderButThePanelOpens)
{
    // Each damaged file gets a world of its own, so a panel opened for the first cannot make the
    // second pass.
    for (const char *file : {"panels-badhex.ini", "panels-odd.ini"}) {
        DockWorld world;
        IniFile layouts(dataFile(file));
        // A is loaded from a section that does not bear its name: the section is chosen by the
        // caller, not by the form.
        ASSERT_TRUE(world.docking.LoadFormLayout(layouts, &world.A(), "OutputForm", true)) << file;
        world.docking.LoadPanels(layouts, "Dock Sites");
        world.settle();
        EXPECT_TRUE(world.docking.PanelOpen(DockPanel::Bottom)) << file;
        EXPECT_EQ(world.docking.PanelSize(DockPanel::Bottom), 170) << file;
        EXPECT_FALSE(world.docking.PanelOpen(DockPanel::Left)) << file;
    }
}

TEST_F(Docking, FitPanelHeightIsAQueuedCall)
{
    DockWorld world;
    world.docking.DockOnPanel(&world.A(), DockPanel::Bottom, true);
    world.settle();
    // Only posts the request; the settle that follows delivers it. A is alone on the panel, so the
    // fitted height must equal the height of its shell.
    world.docking.PostFitPanelHeight(DockPanel::Bottom);
    world.settle();
    EXPECT_EQ(world.docking.PanelSize(DockPanel::Bottom), shellOf(world, "A").height());
}

TEST_F(Docking, FloatingAndCustomSectionsOfTheFormerManagerStillLoad)
{
    DockWorld world;
    // The section is written by hand with four keys and has no host entry and no size. That must
    // be enough to load a floating, hidden form.
    desktops.WriteBool("Floating", "Docked", false);
    desktops.WriteInteger("Floating", "Left", 30);
    desktops.WriteInteger("Floating", "Top", 40);
    desktops.WriteBool("Floating", "Visible", false);
    ASSERT_TRUE(world.docking.LoadFormLayout(desktops, &world.A(), "Floating", true));
    EXPECT_EQ(world.docking.PanelOf(&world.A()), -1);
    EXPECT_FALSE(world.docking.IsDockFormVisible(&world.A()));
    // Saving under a new name shows what is written today for a floating form: "Docked" is false
    // and the host is "0". The defaults true and "" make a missing key fail.
    world.docking.SaveFormLayout(desktops, &world.A(), "Again");
    EXPECT_FALSE(desktops.ReadBool("Again", "Docked", true));
    EXPECT_EQ(desktops.ReadString("Again", "Dock Host", ""), "0");
}

} // namespace
} // namespace qvx
