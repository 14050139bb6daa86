// Docking by dragging (offscreen): grabbers and tabs dragged with synthetic mouse input, the
// drop rules called with a target and a screen point, and the grabbers' painting.
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPainter>
#include <QRubberBand>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/docking/conjoindockhost.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/editordocksite.h"
#include "ide/docking/docktitlebar.h"
#include "ide/docking/tabdockhost.h"
#include "platform/inifile.h"
#include "tests/ide/docking/dockworld.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::DockWorld;

DockShell &shellOf(DockWorld &world, const char *name)
{
    auto *shell = world.main.findChild<DockShell *>(QString::fromLatin1(name));
    EXPECT_NE(shell, nullptr) << name;
    return *shell;
}

DockTitleBar &grabberOf(QDockWidget &shell)
{
    auto *bar = qobject_cast<DockTitleBar *>(shell.titleBarWidget());
    EXPECT_NE(bar, nullptr) << shell.objectName().toStdString();
    return *bar;
}

QRect screenRect(const QWidget &widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// A point of the widget at fractions of its width and height, on the screen.
QPoint at(const QWidget &widget, double x, double y)
{
    return widget.mapToGlobal(QPoint(static_cast<int>(widget.width() * x), static_cast<int>(widget.height() * y)));
}

// Presses on a widget (a grabber or a tab bar) at local, moves in steps to the screen point and
// releases there.
void drag(QWidget &from, QPoint local, QPoint global)
{
    QTest::mousePress(&from, Qt::LeftButton, {}, local);
    const QPoint start = from.mapToGlobal(local);
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(&from, from.mapFromGlobal(start + (global - start) * step / 3));
    QTest::mouseRelease(&from, Qt::LeftButton, {}, from.mapFromGlobal(global));
    DockWorld::settle();
}

void dragGrabber(QDockWidget &shell, QPoint global)
{
    drag(grabberOf(shell), QPoint(3, 3), global);
}

QRubberBand *shownBand()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *band = qobject_cast<QRubberBand *>(widget); band && band->isVisible())
            return band;
    }
    return nullptr;
}

class DockDragging : public test::ScratchTest {
protected:
    IniFile desktops{scratch.dir() + "desktops.ini"};
};

TEST_F(DockDragging, ArrangingByMouse)
{
    int tabNumber = 0;
    int sideNumber = 0;
    {
        DockWorld world;
        TDockingLib &docking = world.docking;
        docking.FloatForm(&world.A(), QRect(100, 100, 300, 200), true);
        docking.FloatForm(&world.B(), QRect(500, 100, 240, 160), true);
        docking.FloatForm(&world.C(), QRect(100, 400, 300, 200), true);
        docking.FloatForm(&world.D(), QRect(500, 400, 240, 160), true);
        world.settle();

        // While B's grabber is over the centre of A, A's centre zone is shown on the screen.
        DockTitleBar &grabberB = grabberOf(shellOf(world, "B"));
        QTest::mousePress(&grabberB, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(&grabberB, grabberB.mapFromGlobal(at(world.A(), 0.5, 0.5)));
        QRubberBand *band = shownBand();
        ASSERT_NE(band, nullptr);
        const QRect a = screenRect(world.A());
        EXPECT_EQ(band->geometry(),
                  QRect(a.left() + a.width() / 5, a.top() + a.height() / 5, a.width() / 5 * 3, a.height() / 5 * 3));
        QTest::mouseRelease(&grabberB, Qt::LeftButton, {}, grabberB.mapFromGlobal(at(world.A(), 0.5, 0.5)));
        world.settle();
        EXPECT_EQ(shownBand(), nullptr);
        TTabDockHost *tab = docking.FindTabHost(2);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->Clients(), (std::vector<QWidget *>{&world.A(), &world.B()}));
        EXPECT_EQ(tab->windowTitle().toStdString(), "A, B");
        EXPECT_TRUE(tab->isFloating());
        EXPECT_EQ(tab->geometry(), QRect(100, 100, 300, 200)) << "the host takes the target's place";

        // D onto the left fifth of C: side by side, D on the left.
        dragGrabber(shellOf(world, "D"), at(world.C(), 0.1, 0.5));
        TConjoinDockHost *side = docking.FindConjoinHost(2);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->Clients().size(), 2u);
        EXPECT_LT(world.D().mapToGlobal(QPoint(0, 0)).x(), world.C().mapToGlobal(QPoint(0, 0)).x());
        EXPECT_EQ(side->windowTitle().toStdString(), "C, D");

        // No shell or host lets Qt move or float it behind the manager's back.
        for (DockShell *shell : world.main.findChildren<DockShell *>()) {
            EXPECT_FALSE(shell->features() & (QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable))
                << shell->objectName().toStdString();
        }

        tabNumber = tab->Number();
        sideNumber = side->Number();
        for (const char *name : {"A", "B", "C", "D"})
            docking.SaveFormLayout(desktops, world.main.findChild<TDockForm *>(name), name);
        docking.SavePanels(desktops, "Dock Sites");

        // B's tab dragged out onto empty space: B floats there, the host goes, A floats alone
        // at the size it had before it was docked.
        QTabBar &tabs = *tab->PageControl1().tabBar();
        const QPoint empty = world.main.mapToGlobal(QPoint(700, 700));
        drag(tabs, tabs.tabRect(1).center(), empty);
        EXPECT_EQ(docking.FindTabHost(2), nullptr);
        EXPECT_TRUE(shellOf(world, "B").isFloating());
        EXPECT_EQ(shellOf(world, "B").pos(), empty);
        EXPECT_TRUE(docking.IsDockFormVisible(&world.B()));
        EXPECT_TRUE(shellOf(world, "A").isFloating());
        EXPECT_EQ(shellOf(world, "A").size(), QSize(300, 200));
        EXPECT_TRUE(docking.IsDockFormVisible(&world.A()));

        // A onto the right panel: it opens at a quarter of the client width; the grabber's
        // close button collapses it again.
        dragGrabber(shellOf(world, "A"), world.main.mapToGlobal(QPoint(world.main.width() - 2, 300)));
        EXPECT_EQ(docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Right));
        EXPECT_EQ(docking.PanelSize(DockPanel::Right), world.main.width() / 4);
        EXPECT_TRUE(docking.IsDockFormVisible(&world.A()));
        DockTitleBar &grabberA = grabberOf(shellOf(world, "A"));
        QTest::mouseClick(&grabberA, Qt::LeftButton, {}, grabberA.CloseButtonRect().center());
        world.settle();
        EXPECT_FALSE(docking.PanelOpen(DockPanel::Right));
        EXPECT_FALSE(docking.IsDockFormVisible(&world.A()));

        // A form dropped on the debugger window becomes a page of its page control.
        docking.DockOnPanel(world.debugger, DockPanel::Left, true);
        world.settle();
        dragGrabber(shellOf(world, "B"), at(*world.debugger, 0.5, 0.5));
        EXPECT_EQ(PageControlOf(&world.B()), &world.debugger->Pages());
        EXPECT_EQ(world.debugger->Pages().property("tag").toInt(), 500);
    }

    // Arranged by mouse, loaded like any layout.
    DockWorld world;
    TDockingLib &docking = world.docking;
    for (const char *name : {"A", "B", "C", "D"})
        ASSERT_TRUE(docking.LoadFormLayout(desktops, world.main.findChild<TDockForm *>(name), name, true));
    docking.LoadPanels(desktops, "Dock Sites");
    world.settle();
    TTabDockHost *tab = docking.FindTabHost(tabNumber);
    TConjoinDockHost *side = docking.FindConjoinHost(sideNumber);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(tab->windowTitle().toStdString(), "A, B");
    EXPECT_EQ(side->windowTitle().toStdString(), "C, D");
    EXPECT_TRUE(docking.IsDockFormVisible(&world.B()));
    EXPECT_TRUE(docking.IsDockFormVisible(&world.D()));
}

TEST_F(DockDragging, EscapeCancelsAndNothingMoves)
{
    DockWorld world;
    world.docking.FloatForm(&world.A(), QRect(100, 100, 300, 200), true);
    world.docking.FloatForm(&world.B(), QRect(500, 100, 240, 160), true);
    world.settle();
    DockTitleBar &grabber = grabberOf(shellOf(world, "B"));
    QTest::mousePress(&grabber, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&grabber, grabber.mapFromGlobal(at(world.A(), 0.5, 0.5)));
    ASSERT_NE(shownBand(), nullptr);
    QTest::keyClick(&grabber, Qt::Key_Escape);
    EXPECT_EQ(shownBand(), nullptr);
    QTest::mouseRelease(&grabber, Qt::LeftButton, {}, grabber.mapFromGlobal(at(world.A(), 0.5, 0.5)));
    world.settle();
    EXPECT_EQ(world.docking.FindTabHost(2), nullptr);
    EXPECT_EQ(shellOf(world, "B").geometry(), QRect(500, 100, 240, 160));
}

// The rules of each site, called with a target and a screen point.
TEST_F(DockDragging, DropsOnFormsOnAPanel)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    docking.DockOnPanel(&world.A(), DockPanel::Left, true);
    docking.FloatForm(&world.B(), QRect(500, 100, 240, 160), true);
    docking.FloatForm(&world.C(), QRect(500, 400, 240, 160), true);
    world.settle();
    const DockTarget onA{DockTarget::Kind::Form, &world.A(), DockPanel::Left};
    EXPECT_EQ(docking.DockTargetAt(&world.B(), at(world.A(), 0.5, 0.5)).widget, &world.A());

    // Top fifth: B goes on the panel above A.
    ASSERT_TRUE(docking.DockDrop(&world.B(), onA, at(world.A(), 0.5, 0.05)));
    world.settle();
    EXPECT_EQ(docking.PanelOf(&world.B()), static_cast<int>(DockPanel::Left));
    EXPECT_LT(world.B().mapToGlobal(QPoint(0, 0)).y(), world.A().mapToGlobal(QPoint(0, 0)).y());

    // Centre: a tab host on the panel takes A and then C.
    ASSERT_TRUE(docking.DockDrop(&world.C(), onA, at(world.A(), 0.5, 0.5)));
    world.settle();
    TTabDockHost *tab = docking.FindTabHost(2);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Clients(), (std::vector<QWidget *>{&world.A(), &world.C()}));
    EXPECT_EQ(docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Left));
    EXPECT_EQ(docking.VisibleClientCount(DockPanel::Left), 2);
    EXPECT_TRUE(docking.IsDockFormVisible(&world.C()));

    // The page control takes D, unless the current page refuses it or it is there already.
    docking.FloatForm(&world.D(), QRect(500, 400, 240, 160), true);
    const DockTarget pages{DockTarget::Kind::PageControl, tab, DockPanel::Left};
    static_cast<test::PlainDockForm &>(world.C()).Refused = &world.D();
    EXPECT_FALSE(docking.DockOver(&world.D(), pages, at(tab->PageControl1(), 0.5, 0.5)));
    EXPECT_FALSE(docking.DockOver(&world.A(), pages, at(tab->PageControl1(), 0.5, 0.5)));
    EXPECT_TRUE(docking.DockOver(tab, {DockTarget::Kind::Panel, nullptr, DockPanel::Right}, QPoint()).has_value());
    static_cast<test::PlainDockForm &>(world.C()).Refused = nullptr;
    ASSERT_TRUE(docking.DockDrop(&world.D(), pages, at(tab->PageControl1(), 0.5, 0.5)));
    EXPECT_EQ(tab->windowTitle().toStdString(), "A, C, D");

    // The tab host moves to the right panel; the left one keeps B open.
    ASSERT_TRUE(docking.DockDrop(tab, {DockTarget::Kind::Panel, nullptr, DockPanel::Right}, QPoint()));
    world.settle();
    EXPECT_EQ(docking.PanelOf(&world.A()), static_cast<int>(DockPanel::Right));
    EXPECT_TRUE(docking.PanelOpen(DockPanel::Right));
    EXPECT_TRUE(docking.PanelOpen(DockPanel::Left));
    // B leaves the left panel by a drag to nowhere: the panel collapses.
    docking.EndDrag(&world.B(), world.main.mapToGlobal(QPoint(500, 400)), QPoint(300, 300));
    world.settle();
    EXPECT_FALSE(docking.PanelOpen(DockPanel::Left));
    EXPECT_EQ(shellOf(world, "B").pos(), QPoint(300, 300));
}

TEST_F(DockDragging, SitesRefuseWhatTheyDoNotTake)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    // A debugger window without pages (the base) takes nothing; what lies below it does.
    TDockForm plainDebugger(docking, &world.main);
    plainDebugger.setObjectName(QStringLiteral("fzdwdebug2"));
    plainDebugger.DefaultDocking = true;
    docking.DockOnPanel(&plainDebugger, DockPanel::Left, true);
    docking.FloatForm(&world.A(), QRect(500, 100, 240, 160), true);
    world.settle();
    const QPoint overDebugger = at(plainDebugger, 0.5, 0.5);
    EXPECT_FALSE(docking.DockOver(&world.A(), {DockTarget::Kind::Form, &plainDebugger, DockPanel::Left}, overDebugger));
    const DockTarget below = docking.DockTargetAt(&world.A(), overDebugger);
    EXPECT_EQ(below.kind, DockTarget::Kind::Panel);
    EXPECT_EQ(below.panel, DockPanel::Left);

    // A panel takes dock forms and tab hosts only; its dock rectangle reaches a quarter in.
    QWidget stranger;
    EXPECT_FALSE(docking.PanelDockOver(DockPanel::Right, &stranger));
    const QRect client(world.main.mapToGlobal(QPoint(0, 0)), world.main.size());
    const auto right = docking.PanelDockOver(DockPanel::Right, &world.A());
    ASSERT_TRUE(right);
    EXPECT_EQ(right->right(), client.right());
    EXPECT_EQ(right->width(), client.width() / 4);
    const auto bottom = docking.PanelDockOver(DockPanel::Bottom, &world.A());
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->height(), client.height() / 4);
    EXPECT_EQ(bottom->bottom(), client.bottom());

    // A floating side-by-side host takes a dock form by the zone, not a tab host.
    docking.FloatForm(&world.B(), QRect(100, 400, 300, 200), true);
    docking.FloatForm(&world.C(), QRect(500, 400, 240, 160), true);
    world.settle();
    ASSERT_TRUE(docking.DockDrop(&world.C(), {DockTarget::Kind::Form, &world.B(), DockPanel::Left},
                                 at(world.B(), 0.95, 0.5)));
    TConjoinDockHost *side = docking.FindConjoinHost(2);
    ASSERT_NE(side, nullptr);
    TTabDockHost &tab = docking.CreateTabHost();
    const DockTarget onSide{DockTarget::Kind::ConjoinHost, side, DockPanel::Left};
    EXPECT_FALSE(docking.DockOver(&tab, onSide, at(*side, 0.5, 0.5)));
    ASSERT_TRUE(docking.DockDrop(&world.A(), onSide, at(*side->widget(), 0.5, 0.05)));
    world.settle();
    EXPECT_EQ(side->Clients().size(), 3u);
    EXPECT_EQ(side->windowTitle().toStdString(), "B, C, A");
    EXPECT_LT(world.A().mapToGlobal(QPoint(0, 0)).y(), world.B().mapToGlobal(QPoint(0, 0)).y());

    // A client dragged out of a host of two by its own grabber: the host closes, the other
    // client floats.
    TConjoinDockHost &pair = docking.CreateConjoinHost();
    docking.FloatHost(pair, QRect(600, 500, 300, 150));
    docking.SetHostVisible(pair, true);
    docking.DockInConjoinHost(&world.D(), pair, DockAlign::Left, true);
    docking.DockInConjoinHost(&world.E(), pair, DockAlign::Right, true);
    world.settle();
    const int pairNumber = pair.Number();
    auto *grabberE = world.E().parentWidget()->findChild<DockTitleBar *>();
    ASSERT_NE(grabberE, nullptr);
    const QPoint away = world.main.mapToGlobal(QPoint(500, 300));
    drag(*grabberE, QPoint(3, 3), away);
    EXPECT_EQ(docking.FindConjoinHost(pairNumber), nullptr);
    EXPECT_TRUE(shellOf(world, "D").isFloating());
    EXPECT_TRUE(shellOf(world, "E").isFloating());
    EXPECT_EQ(shellOf(world, "E").pos(), away - QPoint(3, 3));
}

TEST_F(DockDragging, ATabHostDroppedOnAFormGivesUpItsPages)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    TTabDockHost &dropped = docking.CreateTabHost();
    docking.FloatHost(dropped, QRect(500, 100, 300, 200));
    docking.SetHostVisible(dropped, true);
    docking.DockInTabHost(&world.B(), dropped, true);
    docking.DockInTabHost(&world.C(), dropped, true);
    docking.FloatForm(&world.A(), QRect(100, 100, 300, 200), true);
    world.settle();
    // Dragged by its own grabber onto A's centre; the edges of a floating form refuse it.
    EXPECT_FALSE(docking.DockOver(&dropped, {DockTarget::Kind::Form, &world.A(), DockPanel::Left}, at(world.A(), 0.1, 0.5)));
    dragGrabber(dropped, at(world.A(), 0.5, 0.5));
    TTabDockHost *host = docking.FindTabHost(3);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Clients(), (std::vector<QWidget *>{&world.A(), &world.B(), &world.C()}));
    EXPECT_EQ(docking.FindTabHost(2), nullptr) << "the emptied host is freed";
}

TEST_F(DockDragging, TheEditorAreaTakesFloatingEditorWindowsOnly)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    EditorDockSite &site = *world.editorSite;
    QWidget &window = *world.editorWindow;
    window.show();
    world.settle();
    ASSERT_FALSE(site.SplitterVisible());
    const QRect area(site.mapToGlobal(QPoint(0, 0)), site.size());
    const QPoint middle = area.center();

    // A dock form over the editor area finds nothing to dock on: it floats there.
    docking.FloatForm(&world.A(), QRect(100, 100, 300, 200), true);
    const DockTarget overArea = docking.DockTargetAt(&world.A(), middle);
    EXPECT_EQ(overArea.kind, DockTarget::Kind::EditorSite);
    EXPECT_FALSE(docking.DockOver(&world.A(), overArea, middle));

    // The rectangle keeps the area's right edge, at most half its width plus one.
    const DockTarget target = docking.DockTargetAt(&window, middle);
    ASSERT_EQ(target.kind, DockTarget::Kind::EditorSite);
    const auto shown = docking.DockOver(&window, target, middle);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, QRect(area.right() + 1 - 300, area.top(), 300, area.height()));
    window.resize(900, 250);
    EXPECT_EQ(docking.DockOver(&window, target, middle)->width(), area.width() / 2 + 1);

    // Dropped: the site opens at least half the area wide, with its splitter, the caption empty.
    docking.EndDrag(&window, middle, QPoint());
    world.settle();
    EXPECT_TRUE(site.Holds(&window));
    EXPECT_EQ(window.parentWidget(), &site.DockSite());
    EXPECT_TRUE(site.SplitterVisible());
    EXPECT_GE(site.DockSite().width(), area.width() / 2);
    EXPECT_TRUE(window.windowTitle().isEmpty());

    // Dragged out to where nothing takes it: it floats, and the site collapses again.
    const QPoint away = world.main.mapToGlobal(QPoint(-400, -300));
    docking.EndDrag(&window, away, QPoint(20, 30));
    world.settle();
    EXPECT_FALSE(site.Holds(&window));
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(20, 30));
    EXPECT_FALSE(site.SplitterVisible());
    EXPECT_LE(site.DockSite().width(), 1);
}

TEST_F(DockDragging, ToolPanelsShareTheRightToolTabAndOutliveAPanelCollapse)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    QDockWidget &first = *world.toolPanels[0];
    QDockWidget &second = *world.toolPanels[1];
    world.main.addDockWidget(Qt::RightDockWidgetArea, &first);
    world.main.tabifyDockWidget(&first, &second);
    first.show();
    second.show();
    docking.DockOnPanel(&world.A(), DockPanel::Right, true);
    world.settle();
    EXPECT_EQ(world.main.tabifiedDockWidgets(&first), QList<QDockWidget *>{&second});
    // The tool panels are not the panel's clients: closing A collapses the panel around them.
    docking.CloseDockForm(&world.A());
    world.settle();
    EXPECT_FALSE(docking.PanelOpen(DockPanel::Right));
    EXPECT_FALSE(first.isHidden());
    EXPECT_FALSE(second.isHidden());
    EXPECT_EQ(world.main.tabifiedDockWidgets(&first), QList<QDockWidget *>{&second});
    // Nor are they drop targets of the manager.
    EXPECT_NE(docking.DockTargetAt(&world.B(), first.mapToGlobal(first.rect().center())).widget, &first);
}

TEST(DockGrabber, PaintsTheGradientAndTheRotatedCaption)
{
    DockWorld world;
    TDockingLib &docking = world.docking;
    docking.DockOnPanel(&world.A(), DockPanel::Left, true);
    docking.DockOnPanel(&world.B(), DockPanel::Bottom, true);
    world.settle();
    const QColor a = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QColor g = a.lighter(160);
    const auto near = [](QColor pixel, QColor expected) {
        return std::abs(pixel.red() - expected.red()) <= 1 && std::abs(pixel.green() - expected.green()) <= 1 &&
               std::abs(pixel.blue() - expected.blue()) <= 1;
    };
    const auto render = [](QWidget &grabber) {
        QImage image(grabber.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        grabber.render(&image);
        return image;
    };
    DockTitleBar &left = grabberOf(shellOf(world, "A"));
    ASSERT_FALSE(left.Vertical());
    ASSERT_EQ(left.height(), kGrabberSize);
    const QImage across = render(left);
    EXPECT_TRUE(near(across.pixelColor(0, 0), a));
    EXPECT_TRUE(near(across.pixelColor(across.width() - 1, 0), g));

    DockShell &bottomShell = shellOf(world, "B");
    DockTitleBar &bottom = grabberOf(bottomShell);
    ASSERT_TRUE(bottom.Vertical());
    ASSERT_EQ(bottom.width(), kGrabberSize);
    world.B().setWindowTitle(QString());
    const QImage plain = render(bottom);
    EXPECT_TRUE(near(plain.pixelColor(0, plain.height() - 1), a));
    EXPECT_TRUE(near(plain.pixelColor(kGrabberSize - 1, 0), g));
    // The caption reads upwards from the bottom: what it adds is taller than wide.
    world.B().setWindowTitle(QStringLiteral("Bottom window"));
    const QImage captioned = render(bottom);
    QRect text;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != captioned.pixel(x, y))
                text = text.united(QRect(x, y, 1, 1));
        }
    }
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(text.height(), 2 * text.width());
    EXPECT_GT(text.center().y(), plain.height() / 2);
}

TEST(DockGrabber, DegenerateRectanglesDrawNothingOutside)
{
    DockWorld world;
    QWidget control;
    control.setWindowTitle(QStringLiteral("A caption longer than its band"));
    const QColor sentinel(1, 2, 3);
    for (const QRect rect : {QRect(5, 5, 0, 12), QRect(5, 5, 40, 1), QRect(5, 5, 1, 1), QRect(5, 5, 12, 0)}) {
        for (const bool vertical : {false, true}) {
            QImage image(60, 30, QImage::Format_ARGB32);
            image.fill(sentinel);
            {
                QPainter painter(&image);
                TMyDockTree::PaintDockFrame(painter, control, rect, vertical);
            }
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (!rect.contains(x, y)) {
                        ASSERT_EQ(image.pixelColor(x, y), sentinel) << x << "," << y << " for " << rect.width()
                                                                    << "x" << rect.height() << " " << vertical;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace qvx
