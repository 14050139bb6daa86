// The main window's Project and Compile actions: opening, creating and closing projects, the
// project wizards and options, the compiler of a chosen part, the link flag and the Compile
// action's caption.
#include "ide/shell/zdwmain.h"

#include <QMenu>

#include "common/symfile.h"
#include "common/utility.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/build/devicetools.h"
#include "ide/build/runsxwizard.h"
#include "ide/build/showprojectoptions.h"
#include "ide/shell/core/fileopening.h"
#include "ide/shell/reportedaction.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/ribbonbar.h"
#include "ui/utility.h"

namespace qvx {

namespace {

// Changes which project the window works on. OpenProject and SetProject switch the current
// project, while reopenWith closes every document before opening one main file, which is how
// manual creation and both wizards bring up their result. The options dialog works on local copies
// of the project's fields, and the handlers decide afterwards what goes back into m_project. That
// member is the shared state: its directory, name, include path and compiler set feed the dialogs,
// and the Close and Compile actions update themselves from it.
constexpr const char *kWorkingDesktop = "ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF";

// Keeps the trailing slash so that a name can be appended directly: "/src/a/main.c" gives
// "/src/a/", and "main.c" gives an empty string.
std::string folderPartOf(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

void Tfzdwmain::wireProjectActions()
{
    wireAction("ActionProjectOpen", reported("Project", [this] { openProjectWithDialog(); }));
    wireAction("ActionProjectClose", reported("Close Project", [this] { closeProject(); }),
               [this](TAction &action) { action.SetEnabled(!m_project.ProjectName.empty()); });
    for (ActionName name : {ActionName("ManualCreateAct"), ActionName("ProjectManualAction")})
        wireAction(name, reported("Manual Create", [this] { createProjectManually(); }));
    // The PIC wizard's enabled state is the program's presence (enableByTools).
    wireAction("wizardaction", reported("PIC Wizard", [this] { runProjectWizard(); }));
    wireAction("ProjectWizardAction", reported("Project Wizard", [this] { runProjectWizard(); }));
    wireAction("sxwizardaction", reported("SX Wizard", [this] { runSxWizard(); }));
    wireAction("OptionsInclude",
               reported("Project Options", [this] { showProjectOptions(0, true); }));
    // Asks for no follow-up, so unlike "OptionsInclude" it neither switches the project nor
    // refreshes the tree afterwards.
    wireAction("ActionProjectIncludeDirs",
               reported("Include Dirs", [this] { showProjectOptions(1, false); }));
    wireAction("SelectCompilerFromPart",
               reported("Lookup Part", [this] { selectCompilerFromPart(); }));
    // The toggle has already changed the check: the project takes the new state.
    wireAction("separatelink", reported("Separate Link", [this] {
                   // The new state is always kept in m_project, but written to disk only when the
                   // project file already exists.
                   m_project.LinkUnits = m_actions.Get("separatelink").Checked();
                   if (fileExists(m_project.ProjectFileName()))
                       IniFile(m_project.ProjectFileName())
                           .WriteBool("Units", "Link", m_project.LinkUnits);
               }));
    wireAction("MakeFilePrjAct", reported("Make File Project", [this] {
                   if (TeditorfileBase *document = GetActiveHelper())
                       SetProject(document->FullName);
               }));
    wireAction("CleanAct", reported("Clean", [this] {
                   m_parts.Seams.Navigator->DeleteOutputFiles();
                   UpdateProjectActions(1);
               }));
    // Only OnUpdate is set here; whatever OnExecute the action has is left untouched.
    TAction &compile = m_actions.Get("ActionCompile");
    compile.OnUpdate = [this](TAction &action) { updateCompileAction(action); };
}

void Tfzdwmain::openProjectWithDialog()
{
    FileDialogRequest request;
    request.folder = m_dialogFolder;
    request.filter = "Project files|*.pjt";
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    // Comes after the dialog, so cancelling the choice leaves a running debug session alone.
    if (m_debugger->IsActive())
        stopDebuggingForProject();
    OpenProject(chosen->files.front());
    showFormatOld(true);
}

void Tfzdwmain::stopDebuggingForProject()
{
    // The continuation is not waited for: the project opens while the driver goes.
    m_debugger->StopDebugger(true, {});
    // Breakpoints are held twice, in the debugger's list and as marks in the open documents; both
    // are cleared so that none carry over into the next project.
    m_debugger->ClearBreakList();
    clearAllBreakpointMarks();
    if (debugDesktopListed())
        m_parts.Seams.Desktops->LoadDesktop(kWorkingDesktop);
}

void Tfzdwmain::clearAllBreakpointMarks()
{
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        if (IEditorDebugMarks *marks = Supports<IEditorDebugMarks>(m_editorFiles.GetFile(i)))
            marks->ClearBreakpointMarks();
    }
}

bool Tfzdwmain::debugDesktopListed() const
{
    return std::ranges::find(DesktopNames, DebugDesktop) != DesktopNames.end();
}

// Closes the documents that belong to the project and leaves other open files alone. The symbol
// file supplies the project's file list, so without a readable one nothing is closed.
void Tfzdwmain::closeProject()
{
    const auto symbols = readSymbolFile(ProjectBaseName() + ".sym");
    if (!symbols) {
        dialogs().error("Project must be compiled first.");
        return;
    }
    // Must come before the loop: once the documents are closed, they could no longer be recorded
    // as open.
    WriteOpenFilesToProject(true);
    const std::string projectDir = m_project.ProjectDir;
    for (const std::string &entry : symbols->projectFiles) {
        const std::string file =
            ExpandFileNameFrom(projectDir, fromStoredName(StripLinkSuffix(entry)));
        // Project files that are not open yield no document here and are passed over.
        if (TeditorfileBase *document = m_editorFiles.GetFile(m_editorFiles.IndexOfFile(file)))
            CloseDocument(document, true);
    }
    SetProject("");
}

// False means that closing was refused and nothing was opened. True means only that the opening
// was requested, as its outcome is not checked.
bool Tfzdwmain::reopenWith(const std::string &mainFile)
{
    if (!CloseAllDocuments())
        return false;
    showFormatOld(true);
    OpenFileByExt(mainFile, false);
    return true;
}

void Tfzdwmain::createProjectManually()
{
    FileDialogRequest request;
    request.caption = "Select main source file";
    request.folder = m_dialogFolder;
    request.filter = kOpenFilter;
    request.filterIndex = 1;
    request.defaultExt = "c";
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    std::string sourceFile = chosen->files.front();
    std::string projectDir = folderPartOf(sourceFile);
    std::string projectName = ExtractNameOnly(sourceFile);
    StripKnownExt(projectName);
    std::string includePath = m_project.IncludePath;
    SetSxCompilerSelected();
    ShowProjectOptions(projectDir, projectName, sourceFile, includePath, 1,
                       static_cast<CompilerSet>(m_project.InstalledCompilerSet), *this, this);
    // Built after the options dialog, which was handed both parts. The directory ends in a slash,
    // so "/p/" and "main" give "/p/main.pjt".
    const std::string projectFile = projectDir + projectName + ".pjt";
    SetProject(projectFile);
    if (!reopenWith(sourceFile))
        return;
    // Close All left no project; the chosen file's project is the new one.
    SetProject(projectFile);
    m_parts.Seams.RecentLists->AddRecentProject(projectFile);
}

// The wizard is a separate program that reports through the shared ini file, not through its exit
// code; only a failure to start is taken from the run result.
void Tfzdwmain::runProjectWizard()
{
    const RunResult run = RunAndWait(GetWizardPath(), std::vector<std::string>{}, true);
    if (!run.started) {
        dialogs().error(run.startError);
        return;
    }
    // Read only after the wizard has ended, since it leaves its outcome there. A missing status
    // counts as false, so no file is opened.
    const IniFile settings(GetIniFileName());
    if (!settings.ReadBool("WIZZARD", "LAST-STATUS", false))
        return;
    const std::string created = fromStoredName(settings.ReadString("WIZZARD", "LAST-FILE", ""));
    if (!created.empty() && fileExists(created))
        reopenWith(created);
}

void Tfzdwmain::runSxWizard()
{
    std::string mainFile;
    std::string headerFile;
    RunSxWizard(mainFile, headerFile, this);
    if (!mainFile.empty())
        reopenWith(mainFile);
}

void Tfzdwmain::showProjectOptions(int mode, bool followUp)
{
    // Taken before the dialog as the yardstick for the comparison below: if "/p/main" becomes
    // "/p/blink", the project switches to "/p/blink.pjt", while an unchanged or empty name
    // switches nothing.
    const std::string before = ProjectBaseName();
    std::string projectDir = m_project.ProjectDir;
    std::string projectName = m_project.ProjectName;
    std::string sourceFile;
    std::string includePath = m_project.IncludePath;
    SetSxCompilerSelected();
    if (ShowProjectOptions(projectDir, projectName, sourceFile, includePath, mode,
                           static_cast<CompilerSet>(m_project.InstalledCompilerSet), *this,
                           this))
        m_project.IncludePath = includePath;
    if (!followUp)
        return;
    if (projectDir + projectName != before && !projectName.empty()) {
        const std::string projectFile = projectDir + projectName + ".pjt";
        SetProject(projectFile);
        m_parts.Seams.RecentLists->AddRecentProject(projectFile);
    }
    // Runs on every follow-up, whether or not the project was switched.
    m_parts.Seams.Navigator->RefreshProjectTree(ProjectBaseName());
}

void Tfzdwmain::selectCompilerFromPart()
{
    const std::string part =
        SelectTargetChip(static_cast<CompilerSet>(m_project.InstalledCompilerSet), this);
    if (part.empty())
        return;
    // A part for which no device is found leaves the current compiler selected.
    if (const auto device = FindDevice(part))
        SelectCompiler(CompilerIdToName(device->compilerId()));
}

// The caption names the unit only where the classic submenu offers a choice: with two units and
// "boot" current it reads "&Compile (boot)". The ribbon always gets the plain "&Compile".
void Tfzdwmain::updateCompileAction(TAction &action)
{
    // The units' menu: the Compile button's drop-down or the classic menu's submenu.
    const QMenu *units = m_classicMenu ? m_compileUnitMenu : m_compileButtonMenu;
    const bool severalUnits = units && units->actions().size() > 1;
    const bool submenuShown = m_classicMenu && severalUnits;
    action.SetCaption(submenuShown ? "&Compile (" + m_project.CompileUnit + ")" : "&Compile");
}

} // namespace qvx
