// The main window's Tools, device and view actions: the maker's side programs, the
// documentation generator, the device views, the project's outputs opened in documents, and
// the user tools' dialog. Side programs start through the shell launcher with an argument list;
// one that cannot start is named in an error box.
#include "ide/shell/zdwmain.h"

#include <filesystem>

#include <QGuiApplication>
#include <QScreen>

#include "common/symfile.h"
#include "common/utility.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "ide/build/devicetools.h"
#include "ide/build/gendoc.h"
#include "ide/build/outputform.h"
#include "ide/build/zdwgcal.h"
#include "ide/shell/core/fileopening.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/reportedaction.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/utility.h"

namespace qvx {

namespace {

// Selects the directory lookup in programPath. UpdateManager differs from the others: its path
// comes complete from GetUpdateToolPath, and the row's program name is not used.
enum class ProgramFolder { Utilities, SerialMonitor, Install, UpdateManager };

// A side program of an action: where it lies, its name there, and its one argument ("" none).
// withDevice joins the project's device name to the argument.
struct SideProgram {
    ActionName action;
    ProgramFolder folder;
    const char *program;
    const char *argument;
    // Has an effect only on a row with a non-empty argument, and only while a project is open.
    bool withDevice;
};

// One row wires one action in wireToolActions. Several actions may start the same program, told
// apart by the argument or not at all.
constexpr SideProgram kSidePrograms[] = {
    {"ActionToolsDeviceEditor", ProgramFolder::Utilities, "mobel.exe", "+C", true},
    {"ErrataAction", ProgramFolder::Utilities, "mobel.exe", "+E", true},
    {"ActionToolsDeviceSelector", ProgramFolder::Utilities, "mobel.exe", "+S", false},
    {"SpecialRegistersAct", ProgramFolder::Utilities, "mobel.exe", "+R", true},
    {"ActionToolsNumericConverter", ProgramFolder::Utilities, "dune.exe", "", false},
    {"ActionToolsSerialPortMonitor", ProgramFolder::SerialMonitor, "lira.exe", "", false},
    {"FlowChartAction", ProgramFolder::Install, "kesh.exe", "", false},
    {"newFlowChartAction", ProgramFolder::Install, "kesh.exe", "", false},
    {"RTFEditorAction", ProgramFolder::Install, "vexa.exe", "", false},
    {"NewRTFAction", ProgramFolder::Install, "vexa.exe", "", false},
    {"SetupDownLoadAct", ProgramFolder::UpdateManager, "", "+SETUP", false},
};

// Resolves the path when the action runs, not when it is wired. The UpdateManager case leaves the
// switch for the final return, and a new folder value without a case of its own would end up there
// too.
std::string programPath(const SideProgram &program)
{
    switch (program.folder) {
    case ProgramFolder::Utilities:
        return resolveName(GetUtilsDir(), program.program);
    case ProgramFolder::SerialMonitor:
        return resolveName(GetLiraDir(), program.program);
    case ProgramFolder::Install:
        return resolveName(GetInstallDir(), program.program);
    case ProgramFolder::UpdateManager:
        break;
    }
    return GetUpdateToolPath();
}

} // namespace

// A failed start is reported here and not returned, so callers cannot tell whether the program
// runs.
void StartSideProgram(const std::string &program, const std::vector<std::string> &arguments)
{
    if (auto started = shellLauncher().launch(program, arguments); !started)
        ShowErrorBox(started.error().text());
}

void Tfzdwmain::wireToolActions()
{
    // Some are enabled (or shown) once at creation by the programs present (enableByTools).
    for (const SideProgram &program : kSidePrograms) {
        // The row is captured by copy, and its character pointers refer to string literals that
        // last for the whole run. Project and device are read at the click, so the project open at
        // that moment counts.
        wireAction(program.action, reported(program.action.c_str(), [this, program] {
                       std::vector<std::string> arguments;
                       // An empty argument must leave the list empty; a list holding one empty
                       // string would hand the program a real, blank argument.
                       if (*program.argument) {
                           std::string argument = program.argument;
                           // The device name is joined without a space and stays part of the same
                           // argument: "+C" and a processor named P1 give "+CP1", and without a
                           // project the program gets "+C" alone.
                           if (program.withDevice && !m_project.ProjectName.empty())
                               argument += GetProjectProcessor(ProjectBaseName());
                           arguments.push_back(std::move(argument));
                       }
                       StartSideProgram(programPath(program), arguments);
                   }));
    }
    wireAction("GenerateDocAct", reported("Generate Documentation", [this] {
                   generateDocumentation();
               }));
    // What "Program Chip" and "Tile Editor Windows" should do was never decided: they do
    // nothing.
    wireAction("ActionToolsProgramChip", {});
    wireAction("TileEditorWindowsAct", {});

    // Reads the installed set when an action runs rather than at wiring time. The handlers copy
    // this lambda, which holds nothing but the window pointer.
    const auto compilers = [this] {
        return static_cast<CompilerSet>(m_project.InstalledCompilerSet);
    };
    wireAction("ActionToolsExtractCalData", reported("Extract Cal Data", [this, compilers] {
                   const std::string written =
                       ShowCalibrationExtract(ProjectBaseName(), compilers());
                   // An empty name means there is no extract to open, and the action ends quietly.
                   if (!written.empty())
                       OpenFileByType(written, FilterIndexOf(written, kOpenFilter));
               }));
    for (ActionName name :
         {ActionName("ActionViewDataSheet"), ActionName("DataSheetViewAction")}) {
        wireAction(name, reported("Data Sheet", [this, compilers] {
                       ShowDataSheet(ProjectBaseName(), compilers());
                   }));
    }
    wireAction("ActionViewFuses", reported("Valid Fuses", [this, compilers] {
                   ShowFuseReview(ProjectBaseName(), compilers());
               }));
    wireAction("ActionViewInterrupts", reported("Valid Interrupts", [this, compilers] {
                   ShowValidInterrupts(ProjectBaseName(), compilers());
               }));

    wireAction("ViewHexAction", reported("Hex Debug File", [this] { openHexDebugFile(); }));
    wireAction("ViewProjAsHex", reported("As Hex File", [this] {
                   // Without a project the action does nothing and shows no message.
                   if (!m_project.ProjectName.empty())
                       doopenreadonly(ProjectBaseName() + ".hex", "Hex", 'R');
               }));
    wireAction("OpenStaAction", reported("Statistics File", [this] {
                   OpenWithDialog("Statistics|*.sta", false, {});
               }));
    wireAction("ActionProjectOpenAll", reported("Open All Files", [this] { openAllFiles(); }));
    wireAction("OptionsDebug", reported("Tools", [this] {
                   m_parts.Build->ShowUserToolsDialog(this);
               }));
}

// Asks for template and output, checks the template, removes an old output, runs the generator and
// opens what it wrote. An empty template name after the dialog ends the action without a message.
void Tfzdwmain::generateDocumentation()
{
    // Without a project there is no project file to keep the choice in.
    if (m_project.ProjectName.empty())
        return;
    const std::string base = ProjectBaseName();
    std::string templateFile, outputFile;
    bool includeNolist = false;
    ShowGenerateDocumentation(base + ".pjt", templateFile, outputFile, includeNolist);
    if (templateFile.empty())
        return;
    if (!fileExists(templateFile)) {
        ShowErrorBox("The documentation template " + templateFile +
                     " does not exist. The generator fills this RTF file with the project's "
                     "declarations; choose an existing template.");
        return;
    }
    // The old output goes first because a file found after the run is taken as the sign of
    // success; a leftover would otherwise be opened as if it were new.
    if (fileExists(outputFile)) {
        std::error_code error;
        std::filesystem::remove(outputFile, error);
        // A file that vanished between the check and the removal sets no error, so only a real
        // failure, such as missing rights, throws out of the action.
        if (error)
            throw std::runtime_error(outputFile + ": " + error.message());
    }
    const std::string generator = resolveName(GetInstallDir(), "tesk.exe");
    // The generator's arguments are positional: the nolist flag as "1" or "0", the template, the
    // project's .esym file, then the output.
    const RunResult run = RunAndWait(
        generator, std::vector<std::string>{includeNolist ? "1" : "0", templateFile,
                                            base + ".esym", outputFile},
        true);
    if (!run.started) {
        ShowErrorBox(run.startError);
        return;
    }
    if (fileExists(outputFile))
        StartSideProgram(resolveName(GetInstallDir(), "vexa.exe"), {outputFile});
}

void Tfzdwmain::openHexDebugFile()
{
    FileDialogRequest request;
    const TeditorfileBase *active = ActiveEditorFile();
    // Keeps the folder with its slash: "/a/b.c" has its last slash at 1... the cut therefore ends
    // just after that slash. A name without a slash gives npos, which wraps to 0 when 1 is added,
    // so the folder stays empty.
    if (active)
        request.folder = active->FullName.substr(0, active->FullName.find_last_of('/') + 1);
    request.filter = "HEX files|*.hex";
    const auto chosen = dialogs().openFile(request);
    // A cancelled dialog and a chosen name that does not exist both end the action silently.
    if (!chosen || !fileExists(chosen->files.front()))
        return;
    const std::string &file = chosen->files.front();
    OpenFileByType(file, FilterIndexOf(file, kOpenFilter));
}

void Tfzdwmain::openAllFiles()
{
    // No open project and no readable symbol file both end as an empty optional, so they share the
    // one message below.
    const auto symbols = m_project.ProjectName.empty()
                             ? std::nullopt
                             : readSymbolFile(ProjectBaseName() + ".sym");
    if (!symbols) {
        dialogs().error("Project must be compiled first.");
        return;
    }
    const TeditorfileBase *active = ActiveEditorFile();
    // The active document is remembered by name and looked up afresh after the loop, because
    // opening the others changes which one is active. If the lookup finds nothing, the last
    // activation stands.
    const std::string activeName = active ? active->FullName : std::string();
    showFormatOld(false);
    for (const std::string &entry : symbols->projectFiles) {
        const std::string file =
            ExpandFileNameFrom(m_project.ProjectDir, fromStoredName(StripLinkSuffix(entry)));
        OpenFileByType(file, FilterIndexOf(file, kOpenFilter));
    }
    if (TeditorfileBase *again = m_editorFiles.GetFile(m_editorFiles.IndexOfFile(activeName)))
        again->ActivateLocked();
}

// Acts only on an output window lower than its own minimum height; one that already has that
// height keeps its size.
void Tfzdwmain::sizeOutputWindow()
{
    if (m_output->height() >= m_output->minimumHeight())
        return;
    const QScreen *screen = m_output->screen() ? m_output->screen()
                                               : QGuiApplication::primaryScreen();
    // A sixth of the screen height in whole pixels: 1080 gives 180. With no screen known, the
    // minimum height serves instead.
    const int height = screen ? screen->geometry().height() / 6 : m_output->minimumHeight();
    m_output->resize(m_output->width(), height);
    // A negative panel index means the window is not docked, so no host has to follow.
    if (m_docking->PanelOf(m_output) < 0)
        return;
    // Docked: the host and the host's parent take the same height.
    QWidget *host = m_output->parentWidget();
    // Visits at most two ancestors and stops early at the main window, which must keep its own
    // size. updateGeometry tells the surrounding layout that the host has changed.
    for (int level = 0; level < 2 && host && host != this; ++level, host = host->parentWidget()) {
        host->resize(host->width(), height);
        host->updateGeometry();
    }
}

} // namespace qvx
