/*
 * Picks one job from the parsed settings, runs it and turns its outcome into the process exit
 * code. A compile runs from a hidden widget: a timer starts DO_IT inside the event loop, which
 * compiles one source or works through a build list, leaves the status in the shared settings and
 * ends the loop. The units of a build share one error file, and its contents after each unit
 * decide whether the next one is compiled.
 */
#include "cli/forms/qvxcmain.h"

#include <filesystem>

#include <QApplication>
#include <QTimer>

#include "cli/core/qvxchelp.h"
#include "cli/forms/qvxcchips.h"
#include "cli/forms/qvxcsetup.h"
#include "common/compilewin/compilewithengine.h"
#include "common/compilewin/fzdwcomp.h"
#include "common/compilewin/zdwabout.h"
#include "common/engine/engine_abi.h"
#include "common/engine/zdwdll.h"
#include "common/exportframe.h"
#include "common/zdwhelp.h"
#include "common/zdwinc.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/qtplatform.h"

namespace qvx {

namespace {

// Stands before the shared error file's name in the argument where a single compile passes its
// list extension. Code here that opens or compares the file cuts these two characters off again.
constexpr std::string_view kAppend = ">>";
// Marks the name given to CompileBuildUnit as a link request. PrepareBuildUnit replaces it by "L":
// "LINK=p.hex=a.o,b.o" becomes the output kind "Lp.hex=a.o,b.o".
constexpr std::string_view kLinkPrefix = "LINK=";
// The error text of a compile whose engine was never called: the routine leaves the out
// values alone then, and such a compile must count as failed.
constexpr const char *kNotCompiled = "The compiler was not called";
constexpr std::uint16_t kNotCompiledStatus = 1;

// With the error_code overload a file that is absent or cannot be deleted raises no exception, so
// callers need not check first.
void removeFile(const std::string &fileName)
{
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);
}

void showPlainMessage(std::string_view text)
{
    dialogs().information(text, kQvxcTitle);
}

class ProgramHost final : public CommandLineHost {
public:
    void showFatalError(std::string_view text) override { showPlainMessage(text); }
    void showCommandLineHelp() override { ShowCommandLineHelp(); }
};

// Finds the extension in any letter case and at any position. The bound is written as at + 4 <=
// size because size - 4 would wrap around for a name shorter than four characters.
bool namesProject(const std::string &buildFile)
{
    for (std::size_t at = 0; at + 4 <= buildFile.size(); ++at) {
        if (equalsIgnoringCase(std::string_view(buildFile).substr(at, 4), ".PJT"))
            return true;
    }
    return false;
}

std::string joined(const std::vector<std::string> &items, char separator)
{
    std::string text;
    for (const std::string &item : items) {
        if (!text.empty())
            text += separator;
        text += item;
    }
    return text;
}

// The plan of a project file. Its names are relative to the project's folder; they are made
// absolute so that a build started from any folder compiles the project's own files.
BuildLists projectLists(const std::string &projectFile)
{
    const BuildPlan plan = GetUnitsToCompile(projectFile, false);
    const std::string absolute = hasDrivePart(projectFile) ? projectFile : currentFolder() + projectFile;
    // "C:/work/p.pjt" gives "C:/work/". Without a slash find_last_of returns npos, npos + 1 wraps
    // to 0 and the folder is empty.
    const std::string folder = absolute.substr(0, absolute.find_last_of('/') + 1);
    const auto inFolder = [&](const std::vector<std::string> &names) {
        std::vector<std::string> result;
        for (const std::string &name : names)
            result.push_back(joinPath(folder, name));
        return result;
    };
    BuildLists lists;
    lists.outputName = plan.hexFile;
    lists.toCompile = inFolder(plan.toCompile);
    lists.linkList = inFolder(plan.linkObjects);
    lists.allUnits = inFolder(plan.allUnits);
    return lists;
}

// A file that cannot be read counts as having no error line, so a unit that wrote no error file
// does not stop the build.
bool sharedErrorFileHasErrorLine(const std::string &errorFile)
{
    const Result<std::string> text = readFileBytes(errorFile);
    return text && HasErrorLine(*text);
}

} // namespace

Tfqvxcmain::Tfqvxcmain(CommandLineSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_settings(settings)
{
    setObjectName(QStringLiteral("fqvxcmain"));
    FormCreate();
}

void Tfqvxcmain::FormCreate()
{
    SetDeviceDatabaseFile(GetDeviceDatabaseName(false));
    // The first idle moment: a zero-delay timer runs once the event loop has started.
    QTimer::singleShot(0, this, [this] {
        guardedSlot("Tfqvxcmain::DO_IT", [this] {
            bool done = false;
            DO_IT(done);
        });
    });
}

// Runs the job once; a repeated call only sets done. Exceptions become ErrorWord 1 instead of
// leaving, because the exit call at the end is what stops the loop: runCompile has switched off
// quitting on the last closed window.
void Tfqvxcmain::DO_IT(bool &done)
{
    if (m_started) {
        done = true;
        return;
    }
    m_started = true;
    CommandLineSettings &s = m_settings;
    try {
        if (!s.buildFile.empty())
            RunBuild(s.buildFile);
        else
            compileSingle();
    } catch (const std::exception &error) {
        // The routine could not write its error file, or a project file could not be read.
        showPlainMessage(error.what());
        s.ErrorWord = 1;
    } catch (...) {
        // Whatever happened, the run must end rather than wait in its event loop.
        showPlainMessage("The compile failed");
        s.ErrorWord = 1;
    }
    // A failed compile still exits with 0 unless exitWithErrors is set. An ended run overrides
    // both cases with kExitWindowClosed.
    int exitCode = s.exitWithErrors ? ExitCodeOfStatus(s.ErrorWord) : 0;
    if (s.ended)
        exitCode = kExitWindowClosed;
    m_exitCode = exitCode;
    m_finished = true;
    QCoreApplication::exit(exitCode);
}

// Success is judged by errorText alone: it starts non-empty, so only a call that empties it avoids
// ErrorWord 1. On success ErrorWord keeps the value it had.
void Tfqvxcmain::compileSingle()
{
    CommandLineSettings &s = m_settings;
    const SourceFileParts parts = SplitSourceFile(s.sourceFile);
    std::string secondLine;
    std::string errorText = kNotCompiled;
    std::string reserved;
    std::uint16_t errorLine = 0;
    std::uint16_t furtherWord = 0;
    std::uint16_t statusWord = 0;
    std::uint16_t lastMessage = ENGINE_NO_MESSAGE;
    CompileWithEngine(s.compilerId, parts.base, parts.extension, secondLine, errorText, errorLine,
                      furtherWord, statusWord, reserved, s.includePath, GetInstallDir(),
                      s.outputKind, s.listExtension, s.defines, s.debugFormat, s.objectFormat,
                      s.listFormat, s.errorFileWord, s.level, s.OptionBits, s.StayUp,
                      &lastMessage);
    if (!errorText.empty())
        s.ErrorWord = 1;
}

void Tfqvxcmain::RunBuild(const std::string &buildFile)
{
    m_buildFile = buildFile;
    const std::string errorFile = ChangeExtRelative(buildFile, ".err");
    // CompileBuildUnit searches the whole shared file, so error lines left from an earlier build
    // would stop this one after its first unit.
    removeFile(errorFile);
    m_sharedErrorFile = std::string(kAppend) + errorFile;

    const bool project = namesProject(buildFile);
    const BuildLists lists = project ? projectLists(buildFile) : ReadBuildFile(buildFile);
    if (!project && lists.allUnits.empty()) {
        showPlainMessage(lists.error.empty() ? "File not found: " + buildFile : lists.error);
        // Makes DO_IT exit with kExitWindowClosed even when exitWithErrors is off.
        m_settings.ended = true;
        return;
    }
    // A single link object needs no link step, so its unit is compiled straight to "hex" in mode
    // 'C'. With objects a and b, both units are compiled in mode 'E' and an 'L' step follows.
    const char unitMode = lists.linkList.size() == 1 ? 'C' : 'E';
    // Compiles the last listed unit first. The test comes before the decrement, so three units
    // give 2, 1, 0, an empty list gives no pass, and the unsigned index is never used after
    // wrapping.
    for (std::size_t index = lists.toCompile.size(); index-- > 0;) {
        std::string unit = lists.toCompile[index];
        StripKnownExt(unit);
        // The first unit that leaves an error line ends the build before the link step; ErrorWord
        // keeps that unit's status.
        if (CompileBuildUnit(unitMode, unit))
            return;
    }
    if (lists.linkList.size() > 1)
        CompileBuildUnit('L', std::string(kLinkPrefix) + lists.outputName + "=" +
                                  joined(lists.linkList, ','));
}

// Rewrites name and outputKind in place for the mode. The option bits and StayUp are changed in
// the shared settings and not restored, so they also hold for later units; mode 'C' leaves them
// alone.
void Tfqvxcmain::PrepareBuildUnit(char mode, std::string &name, std::string &outputKind)
{
    CommandLineSettings &s = m_settings;
    outputKind = "hex";
    if (mode == 'E') {
        s.OptionBits |= kOptionUnitCompile;
        outputKind = "E";
        s.StayUp = 0x40;
    } else if (mode == 'L') {
        s.OptionBits |= kOptionUnitCompile;
        outputKind = "L" + name.substr(kLinkPrefix.size());
        // A link has no source of its own, so it runs under the build file's name.
        name = m_buildFile;
        StripKnownExt(name);
    }
    const std::string sharedErrorFile = m_sharedErrorFile.substr(kAppend.size());
    // When the unit's own error file is the shared one, it already holds the lines of earlier
    // units and must stay.
    if (name + ".err" != sharedErrorFile)
        removeFile(name + ".err");
}

// Gives two results: the engine's status goes to ErrorWord for the exit code, while the return
// value comes from the shared error file and tells RunBuild to stop. The name is taken by value
// because PrepareBuildUnit changes it.
bool Tfqvxcmain::CompileBuildUnit(char mode, std::string name)
{
    CommandLineSettings &s = m_settings;
    std::string outputKind;
    PrepareBuildUnit(mode, name, outputKind);
    std::string secondLine;
    std::string errorText;
    std::string reserved;
    std::uint16_t errorLine = 0;
    std::uint16_t furtherWord = 0;
    std::uint16_t statusWord = kNotCompiledStatus; // the engine's when it is called
    std::uint16_t lastMessage = ENGINE_NO_MESSAGE;
    CompileWithEngine(s.compilerId, name, ".c", secondLine, errorText, errorLine, furtherWord,
                      statusWord, reserved, s.includePath, GetInstallDir(), outputKind,
                      m_sharedErrorFile, s.defines, s.debugFormat, s.objectFormat, s.listFormat,
                      s.errorFileWord, s.level, s.OptionBits, s.StayUp, &lastMessage);
    // Replaces the status of the unit before. If the engine was not called, this is still
    // kNotCompiledStatus, so the run counts as failed.
    s.ErrorWord = statusWord;
    return sharedErrorFileHasErrorLine(m_sharedErrorFile.substr(kAppend.size()));
}

void ShowExampleFile(const std::string &fileName)
{
    // The first folder that holds the file wins: a name found in both examples and drivers opens
    // from examples.
    for (const std::string &folder : {GetExamplesDir(), GetDriversDir(), GetDevicesDir()}) {
        const std::string path = joinPath(folder, fileName);
        if (!fileExists(path))
            continue;
        if (const Result<void> opened = shellOpen(path); !opened)
            showPlainMessage(opened.error().text());
        return;
    }
}

namespace {

int runWindow(QDialog &window)
{
    // Must come before exec, which blocks until the window closes.
    closeWhenHeadless(&window);
    window.exec();
    return kExitWindowClosed;
}

int runSetup()
{
    // The constructor queues the setup's work on a timer, which fires once exec below runs the
    // loop.
    Tfqvxcsetup setup;
    // RunSetup ends the loop; the window hiding between its steps and its log must not.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::exec();
    return kExitWindowClosed;
}

int runCompile(CommandLineSettings &settings)
{
    // The compile window comes first and so is the run's main window.
    Tfzdwcomp compileWindow;
    Tfqvxcmain mainForm(settings);
    // DO_IT ends the loop; the compile window hiding must not.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::exec();
    // If something other than DO_IT ended the loop there is no compile result, so the run must not
    // report 0.
    return mainForm.finished() ? mainForm.exitCode() : kExitWindowClosed;
}

// The order of the tests is the precedence of the jobs: the About box wins over a named source
// file, for instance. Only the prompt leads to another pass: its text is parsed into the same
// settings, and text that selects no job brings the prompt up again.
int dispatch(CommandLineSettings &settings, CommandLineParser &parser)
{
    for (;;) {
        if (settings.ended)
            return kExitWindowClosed;
        if (settings.aboutMode) {
            FillCompilerTable();
            Tfzdwabout about(compilerTable(), {programFile(), true});
            return runWindow(about);
        }
        if (settings.openFileMode) {
            ShowExampleFile(settings.sourceFile);
            return kExitWindowClosed;
        }
        if (settings.chipListMode) {
            Tfqvxcchips chips;
            return runWindow(chips);
        }
        if (settings.setupMode)
            return runSetup();
        if (settings.sourceFileNamed())
            return runCompile(settings);
        const std::optional<std::string> typed =
            dialogs().prompt("Enter filename", "Enter file to compile: ", "");
        if (!typed) {
            // A script that asked for the compile's result must not read success.
            if (!settings.exitWithErrors)
                return 0;
            showPlainMessage(kNothingNamed);
            return kExitWindowClosed;
        }
        settings.StayUp |= 0xC0;
        parser.ParseCommandText(*typed);
    }
}

} // namespace

int RunQvxc(const std::vector<std::string> &arguments)
{
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kQvxcTitle));
    SetHelpReporter([](std::string_view text) { showPlainMessage(text); });
    // Its destructor also runs when parsing or the job throws. Being declared before the settings,
    // host and parser, it is destroyed after them, so the help reporter stays set for as long as
    // they exist.
    struct Finalize {
        ~Finalize()
        {
            FinalizeCommandLineHelp();
            SetHelpReporter(nullptr);
        }
    } finalize;

    CommandLineSettings settings;
    ProgramHost host;
    CommandLineParser parser(settings, host);
    parser.SetDefaultsAndParse(GetInstallDir(), arguments);
    return dispatch(settings, parser);
}

} // namespace qvx
