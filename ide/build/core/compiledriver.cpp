/*
 * Runs a compile or a whole build through the engine routine and brings the main window back in
 * step afterwards. Compile1Click and BuildProject save the documents, take the run with a fresh
 * PrepareCompile, compile through RunCompiler and then call FinishCompile, on exceptions too,
 * because only endRun clears m_running and enables the Compile action again. m_errorFileSpec is
 * fixed when the run starts and read by each compile in it, while m_reloadMarks gathers the
 * documents to reload at the end. RunCompiler makes the options once, then compiles and lists
 * errors, repeating while the engine's answer selects another compiler.
 */
#include "ide/build/core/compiledriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/compile/errorfile.h"
#include "common/engine/engine_abi.h"
#include "common/symfile.h"
#include "common/utility.h"
#include "common/zdwinc.h"
#include "common/zk_dirs.h"
#include "ide/build/core/errorselection.h"
#include "ide/debugger/core/debuggerservices.h"
#include "platform/textkit.h"
#include "platform/files.h"
#include "platform/flagscope.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"

namespace qvx {
namespace {

constexpr std::string_view kAppend = ">>";
// The compile log some engines write to the root of the system drive.
constexpr const char *kCompileLog = "c:\\c.log";

// The mark is meant for the engine only; opening or comparing the file needs the bare name, so
// ">>p/main.err" becomes "p/main.err".
std::string withoutAppendMark(const std::string &specification)
{
    return specification.starts_with(kAppend) ? specification.substr(kAppend.size())
                                              : specification;
}

// A build plan's unit name ("src/a.c") without the ".c" the plan gave it.
std::string unitWithoutExtension(const std::string &unit)
{
    return unit.ends_with(".c") ? unit.substr(0, unit.size() - 2) : unit;
}

// The separator goes in only once there is text before it: "a.o" and "b.o" become "a.o,b.o", and
// no parts give an empty text.
std::string joined(const std::vector<std::string> &texts, char separator)
{
    std::string text;
    for (const std::string &part : texts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// A file that cannot be opened throws instead of counting as an empty list, so a compile that left
// no error file ends the run as failed.
std::vector<std::string> readErrorFile(const std::string &fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw IoError::fromErrno(fileName);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw IoError(fileName, "the error file cannot be read");
    return textLines(text);
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

CompileDriver::CompileDriver(CompileHost &host, CompileRoutine routine)
    : m_host(host), m_routine(std::move(routine))
{
}

// The two parts are joined with nothing between them, so ProjectDir has to end in its own
// separator.
std::string CompileDriver::projectBase() const
{
    return m_host.ProjectDir() + m_host.ProjectName();
}

std::string CompileDriver::projectFile() const
{
    return projectBase() + ".pjt";
}

// Names of documents and outputs are compared as full paths made absolute from the project
// folder, without regard to case.
bool CompileDriver::sameFile(const std::string &a, const std::string &b) const
{
    const std::string folder = m_host.ProjectDir();
    const auto full = [&](const std::string &name) {
        return lexicallyNormal(ExpandFileNameFrom(folder, fromStoredName(name)));
    };
    return equalsIgnoringCase(full(a), full(b));
}

void CompileDriver::Compile1Click()
{
    if (m_host.ProjectDir().empty() && m_host.ProjectName().empty())
        return;
    if (m_running)
        return; // not even the documents are saved while a compile runs
    // The engine is given file names, not editor text, so unsaved changes would be missed without
    // this.
    m_host.SaveAll();
    const std::string fileBase = m_host.ProjectDir() + m_host.CompileUnit();
    // A refusal leaves the run with its present owner, so FinishCompile must not be called here.
    if (!PrepareCompile(true, false, m_host.CompileUnit() == m_host.ProjectName(), fileBase))
        return;
    bool errors = true;
    try {
        errors = RunCompiler(kModeDecide, fileBase);
    } catch (...) {
        FinishCompile(true);
        throw;
    }
    FinishCompile(errors);
    m_host.RefreshProjectTree(projectBase());
    if (!errors)
        m_host.AddProjectToRecentLists(projectFile());
}

void CompileDriver::BuildClick(bool ChangedOnly)
{
    // m_running is set only in PrepareCompile. m_building also covers the saving and the
    // before-build tools, which come earlier.
    if (m_building || m_running)
        return; // the flag belongs to the build that runs
    // MakeCompileOptions passes this flag on as inputs.building; a direct call of BuildProject
    // leaves it false.
    FlagScope building(m_building);
    BuildProject(true, ChangedOnly);
}

bool CompileDriver::BuildEnabled() const
{
    return !m_busy && !m_running && !m_building && !m_host.OpenDocuments().empty();
}

void CompileDriver::BuildProject(bool WholeProject, bool ChangedOnly)
{
    if (m_running)
        return; // a build must not save over, or delete, what a running compile uses
    m_host.SaveAll();
    m_host.RunUserTool(kToolSlotBeforeBuild);
    // The before-build tools have finished by now, so files they produce are there for the
    // compile. One error file, the project's, is set up for all units and the link.
    if (!PrepareCompile(true, true, true, projectBase()))
        return;
    bool errors = false;
    try {
        if (WholeProject) {
            errors = buildUnits(ChangedOnly);
        } else {
            // Only the project's own unit leaves the mode to be decided; another unit is compiled
            // in unit mode.
            const bool ownUnit = m_host.CompileUnit() == m_host.ProjectName();
            errors = RunCompiler(ownUnit ? kModeDecide : kModeUnit,
                                 m_host.ProjectDir() + m_host.CompileUnit());
        }
        // Runs after a build with errors too. It sits inside the try so that a failing tool still
        // ends the run.
        m_host.RunUserTool(kToolSlotAfterBuild);
    } catch (...) {
        FinishCompile(true);
        throw;
    }
    FinishCompile(errors);
    m_host.RefreshProjectTree(projectBase());
    m_host.UpdateProjectActions(kProjectActionsAll);
    if (!errors)
        m_host.AddProjectToRecentLists(projectFile());
}

// The units from the last to the first, stopping at the first with errors; then the link.
// True when a compile had errors.
bool CompileDriver::buildUnits(bool ChangedOnly)
{
    const std::string folder = m_host.ProjectDir();
    const bool link = IniFile(projectFile()).ReadBool("Units", "Link", false);
    const BuildPlan plan = GetUnitsToCompile(projectFile(), !ChangedOnly);
    // Testing before decrementing lets the unsigned index reach 0 without wrapping: three units
    // are compiled as 2, 1, 0.
    for (std::size_t index = plan.toCompile.size(); index-- > 0;) {
        const std::string unit =
            ExpandFileNameFrom(folder, unitWithoutExtension(plan.toCompile[index]));
        // Not fresh, so the run and its error file stay as they are and only this unit's outputs
        // are marked. The result is always true in this case.
        PrepareCompile(false, true, false, unit);
        // Without a link, the unit at index 0, compiled last, makes the program: of three units, 2
        // and 1 use unit mode and 0 uses program mode. With a link, all use unit mode.
        if (RunCompiler(index != 0 || link ? kModeUnit : kModeProgram, unit))
            return true;
    }
    // Also reached when no unit needed compiling, so a build of changed units can consist of the
    // link alone.
    if (plan.linkObjects.size() < 2 || !link)
        return false;
    // The link text goes in place of a file base: the prefix, the hex file, "=", then the objects,
    // as in "=a.o,b.o".
    return RunCompiler(kModeLink, std::string(kLinkPrefix) + plan.hexFile + "=" +
                                      joined(plan.linkObjects, ','));
}

bool CompileDriver::PrepareCompile(bool Fresh, bool Append, bool MainUnit,
                                   const std::string &FileBase)
{
    if (Fresh) {
        // Refused before anything is touched: the running compile's error file stays.
        if (m_running || !m_host.CompileActionEnabled())
            return false;
        // Taken before the remaining setup, so a request that arrives from here on is refused.
        m_running = true;
        m_host.SetCompileActionEnabled(false);
        m_reloadMarks.clear();
        // Must be read before MarkForReload hides tabs; FinishCompile opens this file again after
        // a compile without errors.
        m_activeFile = m_host.ActiveTabFileName();
        if (Append) {
            const std::string errorFile = projectBase() + ".err";
            std::error_code ignored;
            // Each compile of a build appends, so the previous build's messages have to go once,
            // here at the start.
            std::filesystem::remove(errorFile, ignored);
            m_errorFileSpec = std::string(kAppend) + errorFile;
        } else {
            m_errorFileSpec = FileBase + ".err";
        }
    }
    try {
        const std::string folder = m_host.ProjectDir();
        for (const std::string &output : GetCompileOutputFiles(FileBase, MainUnit))
            MarkForReload(ExpandFileNameFrom(folder, fromStoredName(output)));
        MarkForReload(mapFixedWindowsPath(kCompileLog));

        // An open document of this file is closed, not marked for reload.
        const std::string scratchFile = FileBase + ".$$$";
        for (const DocumentId document : m_host.OpenDocuments()) {
            if (sameFile(m_host.DocumentFileName(document), scratchFile))
                m_host.CloseDocument(document);
        }
    } catch (...) {
        // The callers' own try blocks begin after this method returns, so a fresh run that fails
        // has to be ended here. When not fresh, the caller's catch does it.
        if (Fresh)
            endRun();
        throw;
    }
    return true;
}

void CompileDriver::MarkForReload(const std::string &FileName)
{
    for (const DocumentId document : m_host.OpenDocuments()) {
        // The loop goes on after a match, so several documents of one file are all marked.
        if (!sameFile(m_host.DocumentFileName(document), FileName))
            continue;
        m_reloadMarks.insert(document);
        m_host.ShowTab(document, false);
    }
}

CompileOptions CompileDriver::MakeCompileOptions(char Mode, const std::string &FileBase)
{
    const std::string project = projectFile();
    if (m_host.SelectedCompilerIndex() == kSxCompilerIndex) {
        // Changed before inputs.formats is filled below, so this compile already uses the new
        // format, even when the project file cannot be written.
        FileFormats().debug = DebugFormat::StandardCod;
        // A project the user may not change still compiles.
        if (fileExists(project) && !IsReadOnlyFile(project))
            IniFile(project).WriteInteger("fileformats", "debug",
                                          static_cast<int>(DebugFormat::StandardCod));
    }

    CompileOptionInputs inputs;
    inputs.mode = Mode;
    inputs.fileBase = FileBase;
    inputs.projectBase = projectBase();
    if (fileExists(project))
        inputs.projectLink = IniFile(project).ReadBool("Units", "Link", false);
    inputs.formats = FileFormats();
    inputs.debugger = m_host.Debugger().IsActive() || m_host.DebuggerProvisionsRequested();
    inputs.building = m_building;
    CompileOptions options = qvx::MakeCompileOptions(inputs);

    // What an earlier compile of this file left in its own error file would mislead.
    const std::string ownErrorFile = options.fileCompiled + ".err";
    // When both names are the same file it must stay: in a build it already holds the messages of
    // the units compiled before this one.
    if (!sameFile(ownErrorFile, withoutAppendMark(m_errorFileSpec))) {
        std::error_code ignored;
        std::filesystem::remove(ownErrorFile, ignored);
    }
    return options;
}

bool CompileDriver::RunCompiler(char Mode, const std::string &FileBase)
{
    FlagScope busy(m_busy);
    const CompileOptions options = MakeCompileOptions(Mode, FileBase);
    const std::string errorFile = withoutAppendMark(m_errorFileSpec);
    std::vector<std::string> tried;
    bool errors = false;
    for (;;) {
        // Recorded before compiling, so followTryAnswer sees the current compiler among those
        // tried. The options are reused on a retry, but compileOnce reads the compiler id afresh.
        tried.push_back(m_host.SelectedCompilerId());
        compileOnce(options);
        errors = listErrorFile(errorFile);
        const TryAnswer answer = followTryAnswer(tried);
        if (answer != TryAnswer::Followed) {
            // An answer not followed leaves the file uncompiled.
            errors = errors || answer == TryAnswer::NotFollowed;
            break;
        }
        m_host.ErrorList().ClearLines();
    }

    m_errors = errors;
    m_host.ShowCompilerOutput();
    if (errors) {
        m_host.ShowCompilerOutput();
        m_host.ErrorList().GotoError();
        m_host.ErrorList().ScrollSelectedToTop();
    }
    return errors;
}

void CompileDriver::compileOnce(const CompileOptions &options)
{
    const FileFormatOptions &formats = FileFormats();
    CompileRequest request;
    request.compilerId = m_host.SelectedCompilerId();
    request.fileBase = options.fileCompiled;
    request.extension = options.extension;
    request.includePath = m_host.IncludePath();
    request.installDir = GetInstallDir();
    request.outputKind = options.outputKind;
    // Passed with its ">>" mark, which tells the engine to append.
    request.errorFileSpec = m_errorFileSpec;
    request.defines = GetGlobalDefines(projectFile());
    request.debugFormat = static_cast<std::uint16_t>(formats.debug);
    request.objectFormat = static_cast<std::uint16_t>(formats.object);
    request.listFormat = static_cast<std::uint16_t>(formats.list);
    request.errorFileWord = GetErrorFileWord(formats);
    request.level = ENGINE_LEVEL;
    request.optionBits = options.optionBits;
    request.stayUp = options.stayUp;
    // The host's own word, passed by address, so it must stay in place until the routine returns.
    request.lastMessage = &m_host.LastMessageWord();
    m_routine(request);
}

// Lists the error file and selects its first error; true when there is one.
bool CompileDriver::listErrorFile(const std::string &fileName)
{
    // Read before the list is cleared, so a failed read leaves the old lines showing. In a build
    // the file also holds earlier units' messages, and clearing keeps them from being listed
    // twice.
    const std::vector<std::string> lines = readErrorFile(fileName);
    ErrorListView &list = m_host.ErrorList();
    list.ClearLines();
    for (const std::string &line : lines)
        list.AddLine(line);
    const auto first = FirstErrorLine(lines);
    if (first)
        list.SelectLine(static_cast<int>(*first));
    return first.has_value();
}

// An answer whose first line is "- Try <id>" selects that compiler to compile again. A
// compiler already tried in this run is never selected again, so two engines that name each
// other cannot compile for ever.
CompileDriver::TryAnswer CompileDriver::followTryAnswer(const std::vector<std::string> &tried)
{
    ErrorListView &list = m_host.ErrorList();
    if (list.LineCount() == 0)
        return TryAnswer::None;
    const std::optional<std::string> id = TryCompilerId(list.LineAt(0));
    // An answer naming the compiler already selected asks for no change, so the errors listed
    // decide the result.
    if (!id || contains(m_host.SelectedCompilerId(), *id))
        return TryAnswer::None;
    // If A answers "- Try B", B is selected and compiles; if B then answers "- Try A", A is among
    // those tried and the loop ends with errors.
    if (std::any_of(tried.begin(), tried.end(),
                    [&](const std::string &triedId) { return contains(triedId, *id); }))
        return TryAnswer::NotFollowed;
    m_host.SelectCompiler(*id);
    // The selection is read back because the selector may not have that compiler.
    return contains(m_host.SelectedCompilerId(), *id) ? TryAnswer::Followed
                                                      : TryAnswer::NotFollowed;
}

void CompileDriver::FinishCompile(bool Errors)
{
    try {
        // Walks the open documents instead of the marks, so a marked document closed during the
        // run is passed over.
        for (const DocumentId document : m_host.OpenDocuments()) {
            if (!m_reloadMarks.contains(document))
                continue;
            m_host.ShowTab(document, true);
            m_host.ReloadDocument(document);
        }
        m_reloadMarks.clear();
        // After errors there is no new image, so the debugger is not told to reload and the
        // project's processor is not rewritten.
        if (!Errors) {
            m_host.RefreshProjectTree(projectFile());
            WriteProjectProcessor(projectFile());
            m_host.Debugger().CompileReload();
            if (!m_activeFile.empty())
                m_host.OpenFileByName(m_activeFile, kOpenPlain);
        }
    } catch (...) {
        endRun(); // whatever failed, the next compile must not be refused
        throw;
    }
    endRun();
}

void CompileDriver::endRun()
{
    // Marks can remain when PrepareCompile or a reload failed partway.
    m_reloadMarks.clear();
    // Cleared before the host updates its actions, so BuildEnabled no longer sees a running
    // compile if it is asked then.
    m_running = false;
    m_host.UpdateProjectActions(kProjectActionsAll);
    m_host.SetCompileActionEnabled(true);
}

} // namespace qvx
