// The navigator in the main window: the seam through which the window's project state, compile
// driver and start-up and shutdown steps reach it, and the host through which it opens files,
// sets the compile unit and runs the window's builds and actions. The view actions "Project
// Files", "Project List", "Identifier List", the Window category's "Project List" and "Project
// Tree" (F11) are wired here.
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include "ide/build/compileactions.h"
#include "ide/shell/core/desktoplist.h"
#include "ide/shell/core/fileopening.h"
#include "ide/shell/core/windowstyle.h"
#include "ide/shell/navigator/zdwgetdocdesc.h"
#include "ide/shell/navigator/zdwnavigate.h"
#include "ide/shell/shellseams.h"
#include "ide/shell/zdwmain.h"
#include "ui/actionbinding.h"
#include "ui/qtcolor.h"

namespace qvx {

namespace {

// Also the navigator's tool-panel tab for the desktops: the seam lives as long as they do, the
// panels may go first.
class ProjectNavigator final : public NavigatorSeam, private NavigatorHost, private ToolPanelTab {
public:
    ~ProjectNavigator() override
    {
        // The window outlives its parts: the panels must not call a host that is gone.
        delete m_navigator.data();
    }

    void Attach(Tfzdwmain &main) override
    {
        m_main = &main;
        m_navigator = new Tfzdwnavigate(main, *this);
        m_navigator->SetSymbolData(&main.SymbolData());
        m_navigator->SetCompileUnitMenu(m_unitMenu);
        m_navigator->AddTreeMenuAction(main.ActionBinding().qaction("separatelink"));
        m_navigator->SetDescriptionAsker([](const std::string &title) {
            if (Tfzdwgetdocdesc *dialog = fzdwgetdocdesc())
                return dialog->Ask(title);
            return DocumentDescription{title, 0, {}};
        });
        wireViewAction("ViewProjectFiles", m_navigator->FilesPanel());
        wireViewAction("ViewProjectListAct", m_navigator->ProjectsPanel());
        wireViewAction("ViewID", m_navigator->IdentifiersPanel());
        wire("ProjectListAct", [this](TAction &) { m_navigator->FloatProjectsPanel(); });
        wire(
            "projecttree",
            [this](TAction &) { m_navigator->RefreshProjectTree(m_main->ProjectBaseName()); },
            [this](TAction &action) {
                if (!m_navigator->PanelChecked(m_navigator->FilesPanel()))
                    action.SetChecked(false);
            });
        main.Seams().Desktops->AddToolPanelTab(*this);
    }

    void SetOpenFileHandler(std::function<void(const std::string &, int)> handler) override
    {
        if (m_navigator)
            m_navigator->SetOpenFileHandler(std::move(handler));
    }

    void ClearTrees() override
    {
        if (m_navigator)
            m_navigator->ClearTrees();
    }
    void SetCurrentProject(const std::string &unit, const std::string &name) override
    {
        // The window hands over the project's name; the navigator keeps the base name.
        if (m_navigator && m_main)
            m_navigator->SetCurrentProject(unit, m_main->ProjectDir() + name);
    }
    void RefreshProjectTree(const std::string &projectFile) override
    {
        if (m_navigator)
            m_navigator->RefreshProjectTree(projectFile);
    }
    void SaveProjectList() override
    {
        if (m_navigator)
            m_navigator->SaveProjectList();
    }
    void AddToProjectList(const std::string &projectFile) override
    {
        if (m_navigator)
            m_navigator->AddToProjectList(projectFile);
    }
    void ApplyWindowStyle(const WindowStyle &style) override
    {
        if (!m_navigator)
            return;
        for (QToolBar *bar : {&m_navigator->FilesToolBar(), &m_navigator->ProjectsToolBar()}) {
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Window, toQColor(style.Light));
            bar->setPalette(palette);
            bar->setAutoFillBackground(true);
        }
    }
    void SetCompileUnitMenu(QMenu *menu) override
    {
        m_unitMenu = menu;
        if (m_navigator)
            m_navigator->SetCompileUnitMenu(menu);
    }
    void MarkCompileUnit() override
    {
        if (m_navigator)
            m_navigator->MarkCompileUnit();
    }

    void DeleteOutputFiles() override
    {
        if (m_navigator)
            m_navigator->DeleteOutputFiles();
    }

    int IndexOfProjectFile(const std::string &fileName) const override
    {
        return m_navigator ? m_navigator->IndexOfProjectFile(fileName) : -1;
    }

    Tfzdwnavigate *Navigator() { return m_navigator; }

private:
    // ToolPanelTab.
    std::vector<ToolPanelState> PanelStates() const override
    {
        return m_navigator ? m_navigator->PanelStates() : std::vector<ToolPanelState>{};
    }
    void ApplyPanelStates(const std::vector<ToolPanelState> &states) override
    {
        if (m_navigator)
            m_navigator->ApplyPanelStates(states);
    }

    // NavigatorHost.
    std::string ProjectDir() const override { return m_main->ProjectDir(); }
    void OpenFileByType(const std::string &fileName) override
    {
        m_main->OpenFileByType(fileName, FilterIndexOf(fileName, kOpenFilter));
    }
    void OpenProject(const std::string &projectFile) override { m_main->OpenProject(projectFile); }
    void SetCompileUnit(const std::string &unit) override { m_main->SetCompileUnit(unit); }
    void SetLinkUnits(bool link) override { m_main->Project().LinkUnits = link; }
    void ProjectBuild(bool wholeProject, bool changedOnly) override
    {
        ProjectBuildCommand(m_main->Compiler(), wholeProject, changedOnly);
    }
    void RunAction(const std::string &name) override { m_main->Actions().GetNamed(name).Execute(); }
    void FilesPanelHidden() override { m_main->Actions().Get("projecttree").SetChecked(false); }

    void wire(ActionName name, TAction::Handler execute, TAction::Handler update = {})
    {
        TAction &action = m_main->Actions().Get(name);
        action.OnExecute = std::move(execute);
        action.OnUpdate = std::move(update);
        action.SetEnabled(true);
    }

    // Checked while the panel shows (or was never placed); executing it while checked hides
    // the panel, else shows it with its tab in front.
    void wireViewAction(ActionName name, QDockWidget &panel)
    {
        wire(
            name,
            [this, &panel](TAction &action) { m_navigator->ShowPanel(panel, !action.Checked()); },
            [this, &panel](TAction &action) {
                action.SetChecked(m_navigator->PanelChecked(panel));
            });
    }

    Tfzdwmain *m_main = nullptr;
    QPointer<Tfzdwnavigate> m_navigator;
    QPointer<QMenu> m_unitMenu;
};

} // namespace

std::unique_ptr<NavigatorSeam> MakeProjectNavigator()
{
    return std::make_unique<ProjectNavigator>();
}

} // namespace qvx
