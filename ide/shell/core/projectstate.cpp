/*
 * Keeps the current project's names and brings the rest of the IDE into line when they change.
 * SetProject and SetCompileUnit first set the name fields, then call UpdateProjectActions, which
 * builds file names from those fields and enables actions by the files it finds, and then tell the
 * host window. That order matters, as the later steps read the new names. The list of open
 * documents goes to the project file through WriteOpenFilesToProject and comes back through
 * RecallProjectFiles.
 */
#include "ide/shell/core/projectstate.h"

#include <stdexcept>

#include "common/zk_dirs.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "platform/textkit.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "ui/core/actionlist.h"

namespace qvx {

namespace {

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool endsWithIgnoringCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

// The folder part with its '/', and the name after it.
std::string folderPart(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

TProjectState::TProjectState(TActionList &actions, TeditorFileList &documents,
                             ProjectStateHost &host)
    : m_actions(actions), m_documents(documents), m_host(host)
{
}

// An action missing from the list is passed over, so callers need not know which actions exist.
void TProjectState::enable(ActionName name, bool enabled)
{
    if (TAction *action = m_actions.Find(name))
        action->SetEnabled(enabled);
}

// Leaves the state to the action's own Update instead of setting it from here.
void TProjectState::updateAction(ActionName name)
{
    if (TAction *action = m_actions.Find(name))
        action->Update();
}

void TProjectState::SetProject(std::string name)
{
    if (endsWithIgnoringCase(name, ".PJT"))
        name.resize(name.size() - 4);
    // A name that was nothing but ".pjt" is empty by now and closes the project as well.
    if (name.empty()) {
        const bool hadProject = !ProjectName.empty();
        // Cleared before UpdateProjectActions, which makes the names of the files it looks for
        // from these fields.
        CompileUnit.clear();
        ProjectName.clear();
        ProjectDir.clear();
        UpdateProjectActions(1);
        // Without a project there is nothing to compile; a project made current again
        // enables it.
        if (hadProject)
            enable(projectaction::Compile, false);
        m_host.ClearNavigatorTrees();
        m_host.ClearCodeInsight();
        m_host.UpdateStatusBar();
        return;
    }
    // A relative name is the old project folder's.
    const std::string previous = ProjectBaseName();
    // Taken, like the previous base name, before the fields below are overwritten; both are
    // compared with the new state further down.
    const bool hadProject = !ProjectName.empty();
    if (const std::string folder = folderPart(previous); !folder.empty() && folderExists(folder))
        (void)setCurrentFolder(folder);

    ProjectName = ExtractNameOnly(name);
    ProjectDir = withTrailingSlash(folderPart(name));
    SetProjectDir(ProjectDir);
    if (!ProjectDir.empty() && folderExists(ProjectDir))
        (void)setCurrentFolder(ProjectDir);

    // A project may be given by its source file. The ending has to go because ".pjt", ".sym",
    // ".lst" and ".tre" are appended to this name.
    if (endsWithIgnoringCase(ProjectName, ".c"))
        ProjectName.resize(ProjectName.size() - 2);
    // The unit is the project's own name unless the project file records another one as unit 1.
    CompileUnit = ProjectName;

    if (fileExists(ProjectFileName())) {
        const IniFile project(ProjectFileName());
        const std::string unit = fromStoredName(project.ReadString("Units", "1", ""));
        if (!unit.empty())
            CompileUnit = ChangeExtRelative(unit, "");
        LinkUnits = project.ReadBool("Units", "Link", false);
    }
    if (TAction *link = m_actions.Find(projectaction::SeparateLink))
        link->SetChecked(LinkUnits);
    // Only the step from no project to a project enables Compile; a change from one project to
    // another leaves its state alone.
    if (!hadProject)
        enable(projectaction::Compile, true);
    UpdateProjectActions(1);
    // Making the same project current again skips both navigator calls. The base names include the
    // folder, so projects of one name in two folders count as different.
    if (ProjectBaseName() != previous) {
        m_host.NavigatorSetCurrentProject(CompileUnit, ProjectName);
        m_host.NavigatorRefreshProjectTree(ProjectBaseName());
    }
    m_host.LoadFileFormatOptions(ProjectFileName());
    m_host.UpdateStatusBar();
    m_documents.ProjectBase = ProjectBaseName();
}

void TProjectState::SetCompileUnit(std::string name)
{
    if (name.ends_with(".?"))
        name.resize(name.size() - 2);
    static constexpr std::string_view kKept[] = {".C", ".O", ".SYM", ".PJT", ".ESYM"};
    bool kept = false;
    for (std::string_view extension : kKept)
        kept = kept || endsWithIgnoringCase(name, extension);
    // An ending that is not in the list is taken as part of the name. "motor.v2" becomes
    // "motor.v2.c", and the next step removes only the ".c".
    if (!kept)
        name += ".c";
    // Set before UpdateProjectActions, because the symbol and statistics files are looked up by
    // the unit's name.
    CompileUnit = ChangeExtRelative(name, "");
    UpdateProjectActions(1);
    m_host.UpdateStatusBar();
    m_host.NavigatorSetCurrentProject(CompileUnit, ProjectName);
    m_documents.CompileUnit = CompileUnit;
}

void TProjectState::UpdateProjectActions(int kind)
{
    if (kind == 1) {
        enable(projectaction::IncludeDirs, true);
        // The unit's symbol file is the project folder's, whatever folder is current now.
        if (CompileUnit == ProjectName)
            SetProjectActionsEnabled(3, fileExists(ProjectBaseName() + ".sym"));
        else
            SetProjectActionsEnabled(3, fileExists(ProjectDir + UnitDir + CompileUnit + ".osym"));
        // The list and call tree belong to the project, the statistics to the unit. With folder
        // "/w/", project "demo" and unit "motor" the files are "/w/demo.lst", "/w/demo.tre" and
        // "/w/motor.sta".
        SetProjectActionsEnabled(4, fileExists(ProjectBaseName() + ".lst"));
        SetProjectActionsEnabled(5, fileExists(ProjectBaseName() + ".tre"));
        SetProjectActionsEnabled(6, fileExists(ProjectDir + CompileUnit + ".sta"));
    }
    updateAction(projectaction::DebuggerEnable);
    updateAction(projectaction::DebuggerDisable);
}

void TProjectState::SetProjectActionsEnabled(int kind, bool enabled)
{
    switch (kind) {
    case 2:
        enable(projectaction::Compile, enabled);
        enable(projectaction::Build, enabled);
        enable(projectaction::IncludeDirs, enabled);
        break;
    case 3:
        // The flag is not applied to the debugger action, which works out its own state; the other
        // actions of this group take it as given.
        updateAction(projectaction::DebuggerEnable);
        enable(projectaction::PrintAll, enabled);
        enable(projectaction::OpenAll, enabled);
        enable(projectaction::CloseProject, enabled);
        enable(projectaction::SymbolMap, enabled);
        break;
    case 4:
        enable(projectaction::List, enabled);
        break;
    case 5:
        enable(projectaction::CallTree, enabled);
        break;
    case 6:
        enable(projectaction::Statistics, enabled);
        break;
    default:
        break;
    }
}

void TProjectState::WriteOpenFilesToProject(bool saveModifiedFirst)
{
    // A document that cannot be saved does not stop the others; all failures are told at the
    // end, once the list is written.
    std::string failures;
    if (saveModifiedFirst) {
        for (int i = 0; i < m_documents.Count(); ++i) {
            TeditorfileBase *document = m_documents.GetFile(i);
            if (!document->IsModified())
                continue;
            // A modified document without this interface is not saved and not reported, but it is
            // still listed below.
            IEditorSave *save = Supports<IEditorSave>(document);
            if (!save)
                continue;
            try {
                save->Save();
            } catch (const std::exception &error) {
                failures += "\n" + document->FileName + ": " + error.what();
            }
        }
    }
    // The list goes only into a project file that exists; none is created here. With no document
    // open the recorded list stays as it was.
    if (fileExists(ProjectFileName()) && m_documents.Count() > 0) {
        IniFile project(ProjectFileName());
        const int count = m_documents.Count();
        for (int i = 0; i < count; ++i)
            project.WriteString("Opened Files", std::to_string(i + 1),
                                m_documents.GetFile(i)->FileName);
        // Ends the list for RecallProjectFiles, which stops at the first empty name. If five files
        // were recorded and two are open now, key 3 is emptied, and the old keys 4 and 5 are not
        // reached.
        project.WriteString("Opened Files", std::to_string(count + 1), "");
    }
    if (!failures.empty())
        throw std::runtime_error("These files could not be saved:" + failures);
}

void TProjectState::RecallProjectFiles()
{
    const IniFile project(ProjectFileName());
    // Keys count from 1, as they were written. The result of opening is not looked at, so a file
    // that does not open does not keep the next ones from being tried.
    for (int n = 1;; ++n) {
        const std::string name = project.ReadString("Opened Files", std::to_string(n), "");
        if (name.empty())
            return;
        m_host.OpenFileByExt(fromStoredName(name));
    }
}

} // namespace qvx
