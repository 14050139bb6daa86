// The main window's actions: the table's actions with the handlers of the parts that exist.
// Every other action is disabled by its update handler until the work of its part lands. The
// File and Open actions are wired in zdwfileactions.cpp.
#include "ide/shell/zdwmain.h"

#include <QTabBar>

#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/build/compileactions.h"
#include "ide/build/outputform.h"
#include "ide/shell/editorarea.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/zdwactiontable.h"
#include "ide/shell/zdwfileass.h"
#include "ui/actionbinding.h"
#include "ui/ribbonbar.h"

namespace qvx {

void Tfzdwmain::createActions()
{
    const auto table = MainActionTable();
    m_actions.AddAll(table.data(), table.size());
    m_actions.SetFailureHook([](const std::string &what) { DebugTrace("action " + what); });
    m_binding = new ActionListBinding(m_actions, *this);

    for (std::size_t i = 0; i < m_actions.Count(); ++i)
        m_actions.At(i).OnUpdate = [](TAction &action) { action.SetEnabled(false); };

    const auto wire = [this](ActionName name, TAction::Handler execute,
                             TAction::Handler update = {}) -> TAction & {
        return wireAction(name, std::move(execute), std::move(update));
    };

    wire("ActionFileExit", [this](TAction &) { close(); });
    // New, Open, Close, Save and their kin.
    wireFileActions();
    // Print, Print All Files, Printer Setup, File Compare, Disassembler, Format Old.
    wirePrintActions();

    wire(
        "ActionEditNextWindow",
        [this](TAction &) { m_fileTabs->setCurrentIndex(m_fileTabs->currentIndex() + 1); },
        [this](TAction &action) {
            action.SetEnabled(m_fileTabs->currentIndex() < m_fileTabs->count() - 1);
        });
    wire(
        "ActionEditPrevWindow",
        [this](TAction &) { m_fileTabs->setCurrentIndex(m_fileTabs->currentIndex() - 1); },
        [this](TAction &action) { action.SetEnabled(m_fileTabs->currentIndex() > 0); });

    // The compile driver exists from FormCreate's step 8 on; the Compile action's enabled state
    // is the driver's and the project's.
    wire("ActionCompile", [this](TAction &) { CompileActionExecute(*m_compileDriver); });
    const auto buildEnabled = [this](TAction &action) {
        action.SetEnabled(m_compileDriver && m_compileDriver->BuildEnabled());
    };
    wire("buildall", [this](TAction &) { BuildActionExecute(*m_compileDriver, true); },
         buildEnabled);
    wire("BuildAllAct", [this](TAction &) { BuildActionExecute(*m_compileDriver, false); },
         buildEnabled);

    // The debugger window exists from FormCreate's step 8 on.
    wire("ActionDbgEnable", {}, [this](TAction &action) {
        if (m_debugger)
            m_debugger->UpdateEnableDebugger(action);
    });
    wire("ActionDbgDisable", {}, [this](TAction &action) {
        if (m_debugger)
            m_debugger->UpdateDisable(action);
    });

    wire(
        "erroraction",
        [this](TAction &action) {
            if (action.Checked())
                m_docking->CloseDockForm(m_output);
            else {
                ShowOutputWindow(m_output->Page());
                sizeOutputWindow();
            }
        },
        [this](TAction &action) {
            action.SetChecked(m_docking && m_docking->IsDockFormVisible(m_output));
        });

    // Settings the start-up reads and saveenv writes.
    wire("RecallOpenFilesAct", {});
    wire("MenuHide", [this](TAction &action) {
        m_ribbon->setAutoCollapse(action.Checked());
        if (!RibbonExpanded())
            SetRibbonExpanded(!action.Checked());
    });
    // Switched off, the tabs may be rearranged again; switched on, they are sorted again.
    wire("ActionOrderOpenFiles", [this](TAction &) { OrderOpenFileTabs(); });
    wire("iniuser", [](TAction &action) { SetUserIni(action.Checked()); });
    wire("FileAssoAct", [this](TAction &) { ShowFileAssociations(this); });
    wireToolActions();
    wireHelpActions();
    wireProjectActions();
    wireDebugActions();
    wireMacroActions();
    wireWindowActions();
    wireEditActions();
    wireSearchActions();

    // The user tools; the tools module shows the actions of the slots it maps.
    for (std::size_t i = 0; i < m_actions.Count(); ++i) {
        TAction &action = m_actions.At(i);
        if (action.Category() != "Tools" || action.Tag() < 1 || action.Tag() > 20)
            continue;
        action.OnExecute = [this](TAction &self) { RunUserTool(static_cast<int>(self.Tag())); };
        action.OnUpdate = [this](TAction &self) {
            self.SetEnabled(m_parts.Build->IsToolSlotBound(static_cast<int>(self.Tag())));
        };
        action.SetVisible(false);
    }
}

} // namespace qvx

namespace qvx {

TAction &Tfzdwmain::wireAction(ActionName name, TAction::Handler execute, TAction::Handler update)
{
    TAction &action = m_actions.Get(name);
    action.OnExecute = std::move(execute);
    action.OnUpdate = std::move(update);
    action.SetEnabled(true);
    return action;
}

} // namespace qvx
