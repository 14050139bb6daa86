// A main window with five dock forms "A" to "E" and an imitation debugger window whose page
// control (tag 500) takes debug windows through their RestoreCustomDock.
#pragma once

#include <array>
#include <memory>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabWidget>

#include "ide/docking/dockform.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/editordocksite.h"

namespace qvx::test {

class PlainDockForm final : public TDockForm {
public:
    PlainDockForm(TDockingLib &lib, QWidget *parent, const char *name);
    bool RefuseTabDock(QWidget *client) override { return client == Refused; }
    // Kept out of the tab host while this form's page is the current one.
    QWidget *Refused = nullptr;
};

// Takes dropped dock forms as pages of its page control (tag 500).
class ImitationDebugger final : public TDockForm {
public:
    ImitationDebugger(TDockingLib &lib, QWidget *parent);
    QTabWidget &Pages() const { return *m_pages; }
    bool AcceptsDefaultDock(QWidget *client) override;
    void DefaultDockDrop(QWidget *client) override;

private:
    QTabWidget *m_pages;
};

// A debug window: docks into the debugger's page control for host tag 500 only.
class DebugWindow final : public TDockForm {
public:
    DebugWindow(TDockingLib &lib, QWidget *parent, const char *name, ImitationDebugger &debugger);
    bool RestoreCustomDock(int top, int left, int height, int width, int hostTag, bool visible) override;
    bool ShowInHost() override;

private:
    ImitationDebugger &m_debugger;
};

// Stands in for the floating editor windows: a window of its own, of the kind the editor area
// takes.
class TestEditorWindow final : public QWidget, public FloatingEditorWindowKind {
public:
    TestEditorWindow(QWidget *main, const char *name);
};

struct DockWorld {
    DockWorld();
    ~DockWorld();
    // Lets queued calls, layouts and deferred deletes run.
    static void settle();

    QApplication &application;
    QMainWindow main;
    TDockingLib docking{main};
    ImitationDebugger *debugger;
    std::array<TDockForm *, 5> forms{}; // A, B, C, D and E (a debug window)
    // The central widget: the editor area and its right-hand dock site.
    EditorDockSite *editorSite;
    TestEditorWindow *editorWindow;
    // The navigator's tool panels: plain dock widgets, tabbed in the right tool tab.
    std::array<QDockWidget *, 2> toolPanels{};
    TDockForm &A() const { return *forms[0]; }
    TDockForm &B() const { return *forms[1]; }
    TDockForm &C() const { return *forms[2]; }
    TDockForm &D() const { return *forms[3]; }
    TDockForm &E() const { return *forms[4]; }
};

} // namespace qvx::test
