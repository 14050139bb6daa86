// The main window's start: StartUp (settings, placement, files, include path, compiler),
// showing (FormShow with the update manager's schedule) and the hand-over of a second copy.
#include "ide/shell/zdwmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include "common/exportframe.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/build/outputform.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/core/autorunoptions.h"
#include "ide/docking/dockform.h"
#include "ide/docking/dockinglib.h"
#include "platform/textkit.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/ribbonbar.h"

namespace qvx {

namespace {

constexpr const char *kHolmitsMissing = "IDE Installation incomplete.  The HOLMITS must be "
                                        "downloaded and installed from the QVX web site.";

// The folder part of a name, with its '/'; empty when it has none.
std::string folderOf(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A stored project or unit name is used when it has no folder or its folder exists.
bool folderUsable(const std::string &name)
{
    const std::string folder = folderOf(name);
    return folder.empty() || folderExists(folder);
}

bool isProjectFile(const std::string &name)
{
    return name.size() >= 4 && equalsIgnoringCase(std::string_view(name).substr(name.size() - 4), ".PJT");
}

std::string programFolder()
{
    const std::string program = programFile();
    return program.substr(0, program.find_last_of('/') + 1);
}

} // namespace

void Tfzdwmain::StartUp(const std::vector<std::string> &filesToOpen)
{
    // 1. The single-instance check ran in the program block, before any form was made.
    // 2. A moved or copied install folder takes its stored paths along before any is read; a
    // file that cannot be written here is reported by the first save.
    try {
        FollowInstallFolder();
    } catch (const IoError &) {
    }
    IniFile settings(GetIniFileName());
    m_parts.Seams.Find->LoadSearchMru(settings);
    emboldenTaggedMenuItems();
    DebugTrace("ME");
    DebugTrace("MF");
    // 3.
    DebugDesktop = settings.ReadString("DESKTOP_LIST", "DEBUG_DESKTOP", "Default Debugging");
    m_matchCase = settings.ReadBool("zdwform-search", "matchcase", false);
    m_ignoreCase->setChecked(m_matchCase);
    m_actions.Get("MenuHide").SetChecked(settings.ReadBool("editOptions", "CollapsMenu", false));
    m_ribbon->setAutoCollapse(m_actions.Get("MenuHide").Checked());
    SetRibbonExpanded(!m_actions.Get("MenuHide").Checked());
    // 4.
    readPlacement(settings);
    // 5.
    m_dialogFolder = settings.ReadString("lastproject", "dir", "");
    // 6.
    m_parts.Seams.RecentLists->LoadRecentLists(settings);
    // 7.
    m_parts.Seams.Toolbar->Prepare(m_actions);
    m_toolbarStyle = settings.ReadInteger("LAST_STYLE", "TOOLBAR_STYLE", 1);
    m_parts.Seams.EditorProperties->SetToolbarStyle(m_toolbarStyle);
    // 8. The window is shown only after the start-up, so FormShow's first placement of the
    // tool windows comes now, before a desktop is restored over it.
    placeDockWindows();
    ResetDesktop(!settings.SectionExists("zdwform"));
    m_parts.Seams.Toolbar->LoadShortcutsAndCategories();
    // 9.
    m_parts.Seams.EditorProperties->LoadSettings(settings);
    m_editorFiles.SetBackupOnSave(m_parts.Seams.EditorProperties->BackupOnSave());
    ApplyWindowStyle();
    // 10.
    m_actions.Get("RecallOpenFilesAct").SetChecked(settings.ReadBool("editoptions", "recall", true));
    // The file in use decides: a per-user file without the key is the user's choice too.
    m_actions.Get("iniuser").SetChecked(UsingUserIni());
    m_actions.Get("ActionOrderOpenFiles")
        .SetChecked(settings.ReadBool("editoptions", "orderfiles", false));
    // 11.
    if (!filesToOpen.empty())
        openCommandLineFiles(filesToOpen);
    else if (m_actions.Get("RecallOpenFilesAct").Checked())
        recallOpenFiles(settings);
    // 12.
    const std::string install = GetInstallDir();
    m_project.IncludePath = settings.ReadString("default", "includes",
                                                install + "devices/;" + install + "drivers/");
    const std::string folder = settings.ReadString("default", "dir", install + "examples/");
    if (folderExists(folder))
        (void)setCurrentFolder(folder);
    // 13. The compiler-type change tells the project options whether the SX compiler is chosen.
    SelectCompiler(settings.ReadString("compiler", "name", "ZKE"));
    CompilerListContainerChange();
    UpdateProjectActions(0);
    UpdateProjectActions(1);
    SetSxCompilerSelected();
    // 14.
    if (!fileExists(GetWizardPath()))
        dialogs().warning(kHolmitsMissing);

    m_startUpDone = true;
    QTimer::singleShot(0, this, [this] { guardedSlot("hand-over", [this] { handOverPending(); }); });
}

void Tfzdwmain::ResetDesktop(bool rebuildDefaults)
{
    m_parts.Seams.Toolbar->ResetToolbars();
    m_parts.Seams.Desktops->ResetDesktop(rebuildDefaults);
}

void Tfzdwmain::readPlacement(IniFile &settings)
{
    // The first run has no placement yet: the normal size is three quarters of the screen,
    // centred, so the window is usable where nothing maximises it (no window manager).
    QRect first(0, 0, 500, 400);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        first = QRect(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
        first.moveCenter(area.center());
    }
    const int top = settings.ReadInteger("zdwform", "top", first.top());
    const int left = settings.ReadInteger("zdwform", "left", first.left());
    const int height = settings.ReadInteger("zdwform", "height", first.height());
    const int width = settings.ReadInteger("zdwform", "width", first.width());
    setGeometry(left, top, width, height);
    QCoreApplication::processEvents();
    switch (settings.ReadInteger("zdwform", "size", 2)) {
    case 0:
        setWindowState(Qt::WindowNoState);
        break;
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    default:
        setWindowState(Qt::WindowMaximized);
        break;
    }
}

void Tfzdwmain::openCommandLineFiles(const std::vector<std::string> &filesToOpen)
{
    for (const std::string &name : filesToOpen) {
        if (isProjectFile(name))
            OpenProject(name);
    }
    for (const std::string &name : filesToOpen) {
        if (!isProjectFile(name))
            OpenFileByExt(name, false);
    }
}

void Tfzdwmain::recallOpenFiles(IniFile &settings)
{
    const int count = ReadListCount(settings, "openfiles", "count");
    bool failed = false;
    for (int n = 1; n <= count && !failed; ++n) {
        const std::string name = fromStoredName(settings.ReadString("openfiles", "f" + std::to_string(n), ""));
        failed = OpenFileByExt(name, false) < 0;
    }
    if (!failed) {
        const std::string project = fromStoredName(settings.ReadString("openfiles", "projectfile", ""));
        if (!project.empty() && folderUsable(project))
            SetProject(project);
        const std::string unit = fromStoredName(settings.ReadString("openfiles", "unitfile", ""));
        if (!unit.empty() && folderUsable(unit))
            SetCompileUnit(unit);
    }
    // The document's own tab: after "Order Open Files" sorted them, tab and list order differ.
    const int current =
        FindOpenFile(fromStoredName(settings.ReadString("openfiles", "currentfile", "")));
    if (TeditorfileBase *document = m_editorFiles.GetFile(current);
        document && document->TabItem && document->TabSet) {
        const int tab = document->TabSet->IndexOfTab(document->TabItem);
        if (tab >= 0 && tab < m_fileTabs->count())
            m_fileTabs->setCurrentIndex(tab);
    }
    for (int i = 0; i < m_editorFiles.Count(); ++i) {
        if (IEditorBookmarks *bookmarks = Supports<IEditorBookmarks>(m_editorFiles.GetFile(i)))
            bookmarks->LoadBookmarks(settings);
    }
}

void Tfzdwmain::ShowRestored()
{
    show();
}

void Tfzdwmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guardedSlot("FormShow", [this] { FormShow(); });
}

void Tfzdwmain::placeWindowsByDefault()
{
    m_docking->DockOnPanel(m_output, DockPanel::Bottom, true);
    if (TDockForm *debugWindow = m_debugger->Window())
        m_docking->DockOnPanel(debugWindow, DockPanel::Right, false);
}

// The dock layout under the empty key, once; where the desktops place nothing, the Output
// window goes to the bottom and the debugger window, hidden, to the right.
void Tfzdwmain::placeDockWindows()
{
    if (m_windowsPlaced)
        return;
    m_windowsPlaced = true;
    if (!m_parts.Seams.Desktops->LoadDockLayout(""))
        placeWindowsByDefault();
}

void Tfzdwmain::FormShow()
{
    // 1.
    placeDockWindows();
    // 2.
    m_debugger->SetEditorFiles(m_editorFiles);
    // 3.
    m_parts.Seams.Navigator->SetOpenFileHandler(
        [this](const std::string &fileName, int line) { set_editor_pos(fileName, line); });
    // 4.
    startUpdateManager();
    // 5.
    for (ActionName view : kPanelViewActions)
        m_actions.Get(view).Update();
    // The ribbon's hints, now that the shortcuts are loaded.
    applyRibbonHints();
}

void Tfzdwmain::startUpdateManager()
{
    const TautoRunOpts options = ReadAutoRunOptions(IniFile(GetIniFileName()), programFolder());
    if (!IsUpdateDue(options, DayNumberNow(processClock())))
        return;
    // Only an update manager that is there is started; without it the schedule is silent.
    const std::string updater = GetUpdateToolPath();
    if (!fileExists(updater))
        return;
    if (auto started = shellLauncher().launch(updater, {"+QUIET"}); !started)
        DebugTrace("update manager: " + started.error().text());
}

void Tfzdwmain::JvAppInstances1CmdLineReceived(const std::vector<std::string> &texts)
{
    if (!m_startUpDone) {
        m_pendingHandOvers.push_back(texts);
        return;
    }
    for (const std::string &text : texts)
        OpenFileByExt(text, false);
}

void Tfzdwmain::handOverPending()
{
    auto pending = std::move(m_pendingHandOvers);
    m_pendingHandOvers.clear();
    for (const auto &texts : pending)
        JvAppInstances1CmdLineReceived(texts);
}

void Tfzdwmain::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    emit frontRequested();
}

} // namespace qvx
