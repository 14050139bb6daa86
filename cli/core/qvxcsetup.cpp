/*
 * Sets up a compiler installation: it links the installed compiler to the tools found beside it by
 * writing registry values, ini entries and small text files. RunSteps drives the run, first
 * offering file associations, then finding which compilers are present, because that result picks
 * the branch. With the SX compiler only the SXKEY tools are linked; otherwise the defaults file,
 * ICEPIC32, the old debugger files and MPLAB are handled in turn. The install steps run inside
 * guarded, which turns a failure into a log line. Helpers therefore report errors by throwing, and
 * questions, messages and log lines go through the host.
 */
#include "cli/core/qvxcsetup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <tuple>

#include "cli/core/commandline.h"
#include "common/engine/zdwdll.h"
#include "common/fileassoc/fileassoc.h"
#include "common/zk_dirs.h"
#include "platform/failureframe.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
constexpr std::string_view kUserTools = "usertools";
// The SX tools' done marker in [usertools].
constexpr std::string_view kSxMarkerKey = "zkr";
// InstallSxKeyTools compares for equality, so a marker with another value counts as not done and
// the tools are written again.
constexpr std::string_view kSxMarkerValue = "2";
constexpr std::string_view kSxKeyDefaultFolder = "c:\\program files\\Parallax Inc\\SX-Key v3.2.3\\";
constexpr std::string_view kOldDebuggerQuestion =
    "The file ICDJ.EXE has been replaced with ZUZA.EXE.  ICD-J.HLP and ICD-J.CNT has been "
    "replaced with ZUZA.CHM.  Confirm deletion of the old files.";

// MPLAB reads its files with CR LF line ends.
constexpr std::array kMplabToolLines = {
    "// Microchip Language Tools Configuration File",
    "// QVX VIRC",
    " ",
    "[Tool]",
    "Tool=C-COMPILER",
    "SourceExtension=c",
    "HeaderExtension=h",
    "MultipleNodes=0",
    " ",
    "[0]",
    "Description=Compiler",
    "OptionList=ZKA;ZKE;ZKI",
    "Default=ZKE",
    "ZKA=+FB",
    "ZKE=+FM",
    "ZKI=+FH",
    "Data=0",
    "MultipleOptions=0",
    " ",
    "[1]",
    "Description=Generate Call Tree",
    "Switch=+T",
    "Data=0",
};
// The last entry, MTC_Files=qvxc, carries the base name of the QVXC.MTC file that
// WriteMplabToolFile writes, so the two names must change together.
constexpr std::array kMplabSuiteLines = {
    "// Microchip Language Tools Configuration File",
    "// QVX Language Suite",
    " ",
    "[Language_Suite]",
    "LanguageSuite=QVX",
    "DefaultFilename=default.ht",
    "Object=OBJ",
    "Target=HEX",
    "Library=LIB",
    "Source=C",
    "Header=H",
    "LkrScripts=",
    "Output=LST;ERR;SYM;HEX;TRE",
    "Debug=COD",
    "MTC_Files=qvxc",
};

// The letter goes into the +F option and the id selects the engine library whose presence is
// tested; 'M' with "ZKE", for example, gives "+FM".
struct IcepicFamily {
    char letter;
    std::string_view id;
};
// In the order the letter is chosen: the last installed compiler wins.
constexpr IcepicFamily kIcepicFamilies[] = {{'B', "ZKA"}, {'H', "ZKI"}, {'M', "ZKE"}, {'D', "ZKO"}};

// A fixed Windows path of the Part's surroundings, under the temporary folder, each segment as
// the disk spells it.
std::string fixedPath(std::string_view windowsPath)
{
    // Only the part below the temporary folder goes through resolveName; a mapping that lies
    // elsewhere is returned unchanged. With a temporary folder "/tmp/" and a mapped "/tmp/a/b",
    // resolveName gets "/tmp/" and "a/b".
    const std::string mapped = mapFixedWindowsPath(windowsPath);
    const std::string temp = tempFolder();
    if (!mapped.starts_with(temp))
        return mapped;
    return resolveName(temp, std::string_view(mapped).substr(temp.size()));
}

std::string folderOf(const std::string &path)
{
    // The slash stays on the result because the caller appends a file name directly:
    // "/opt/sx/SXKey.exe" gives "/opt/sx/". A name without a slash gives an empty string.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The debugger's and the production programmer's tool commands.
std::string programmerCommand(const std::string &program)
{
    // The %H and %D placeholders are stored as they stand. For "/x/zuza.exe" the command is
    // "/x/zuza.exe" "-T%H" "%D", with each part in its own quotes.
    return inQuotes(program) + " " + inQuotes("-T%H") + " " + inQuotes("%D");
}

void writeLines(const std::string &fileName, std::span<const char *const> lines)
{
    // The text is built in full and written with one call. The last line gets its CR LF too, and a
    // failed write becomes an exception so that the step around it ends.
    std::string text;
    for (const char *line : lines)
        text += std::string(line) + "\r\n";
    if (const Result<void> written = writeFileBytes(fileName, text); !written)
        throw std::runtime_error(written.error().text());
}

void removeIfThere(const std::string &fileName)
{
    // Removing a file that does not exist sets no error code, so a missing file passes silently
    // and only a real failure throws.
    std::error_code error;
    std::filesystem::remove(fileName, error);
    if (error)
        throw IoError(fileName, error.message());
}

// The first "ICDJ" or "ICD-J" (either case) becomes "ZUZA".
std::string withNewDebuggerName(std::string command)
{
    // The search runs on an uppercase copy of the same length, so a position found there is also
    // valid in the command, whose own case is kept.
    std::string upper = command;
    std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
    std::size_t at = std::string::npos;
    std::size_t length = 0;
    // Starting at npos, the largest value, lets the first match win the comparison, while a name
    // that is not found is never smaller. The earlier of the two spellings is kept: in
    // "C:\x\icd-j.exe" the match is at 5 with length 5, which gives "C:\x\ZUZA.exe".
    for (const std::string_view old : {"ICDJ", "ICD-J"}) {
        if (const std::size_t found = upper.find(old); found < at) {
            at = found;
            length = old.size();
        }
    }
    if (at != std::string::npos)
        command.replace(at, length, "ZUZA");
    return command;
}

} // namespace

// Opening and closing quotes alike become '{', so "a.exe" "%p" in quotes is stored as {a.exe{
// {%p{.
std::string QuotesToBraces(std::string_view command)
{
    std::string braced(command);
    std::replace(braced.begin(), braced.end(), '"', '{');
    return braced;
}

// Maps the marker of an extension table entry to a program id. An unknown marker gives an empty
// view, which AssociateAllExtensions takes as "leave this entry out".
std::string_view AssociateExtensionKind(char separator)
{
    switch (separator) {
    case '.':
        return kSourceProgId;
    case ':':
        return kOutputProgId;
    case ';':
    case '/':
        return kObjectProgId;
    default:
        return {};
    }
}

void AssociateAllExtensions(Registry &registry)
{
    RegisterFileTypes(registry);
    for (const ExtensionEntry &entry : ExtensionTable()) {
        const std::string_view progId = AssociateExtensionKind(entry.Marker);
        if (!progId.empty() && !entry.Extension.empty())
            AssociateExtension(registry, entry.Extension, progId);
    }
}

// The key of the source program id stands for the whole set; the object and output ids are not
// looked at.
bool SourceAssociationExists(const Registry &registry)
{
    return registry.KeyExists(RegistryRoot::ClassesRoot, kSourceProgId);
}

// An empty result covers a missing value as well, and runMplabSteps then goes on to look for MPLAB
// 5.
std::string ReadMplabInstallDir(const Registry &registry)
{
    return registry.ReadString(kMachine, kMplabRegistryKey, "InstallDir", "");
}

// A folder counts only when it holds MPLAB.INI; the first match in list order is returned, and an
// empty string when neither fits.
std::string FindMplab5Folder()
{
    for (const std::string_view folder : {"C:\\MPLAB\\", "C:\\PROGRA~1\\MPLAB\\"}) {
        const std::string found = fixedPath(folder);
        if (fileExists(resolveName(found, "MPLAB.INI")))
            return found;
    }
    return {};
}

std::string_view CompilerIdOfLetter(char letter)
{
    for (const IcepicFamily &family : kIcepicFamilies) {
        if (family.letter == letter)
            return family.id;
    }
    return {};
}

// The install folder is read once here, and later paths are built from that copy. It must end with
// a slash, since CreateQvxcIni appends names to it directly.
TQvxcSetup::TQvxcSetup(SetupHost &host) : m_host(host), m_installDir(GetInstallDir()) {}

// Runs one step and logs its failure under the step's name, such as "Create QVXC.INI failed: " and
// the error text. The callers here ignore the result, so the steps after it do not depend on its
// success.
template <class Body>
bool TQvxcSetup::guarded(std::string_view step, Body &&body)
{
    return failureFrame(std::forward<Body>(body), [this, step](const std::string &what) {
        m_host.Log(std::string(step) + " failed: " + what);
    });
}

std::string TQvxcSetup::settingsFile() const
{
    return resolveName(m_installDir, "zdw.ini");
}

// The name has no extension, and RegisterMplab5 relies on that when it appends "w" to form
// "qvxcw".
std::string TQvxcSetup::qvxcProgram() const
{
    return resolveName(m_installDir, "qvxc");
}

// Presence of the engine library file is the whole test; the library is not loaded.
bool TQvxcSetup::CompilerInstalled(std::string_view id)
{
    return fileExists(EngineLibraryPath(id));
}

void TQvxcSetup::FindInstalledCompilers()
{
    SxInstalled = CompilerInstalled("ZKR");
    // 'M' is the fallback when no family is installed. The loop has no early exit, so a later
    // table entry replaces an earlier one: ZKA and ZKE together give 'M', ZKA alone gives 'B', and
    // ZKO wins over the other three.
    IcepicLetter = 'M';
    for (const IcepicFamily &family : kIcepicFamilies) {
        if (CompilerInstalled(family.id))
            IcepicLetter = family.letter;
    }
}

// Existing associations are kept without asking. The catch-all keeps any exception inside this
// step, so the setup goes on without associations.
void TQvxcSetup::AssociateFileTypes()
{
    try {
        Registry registry;
        if (SourceAssociationExists(registry)) {
            m_host.Log("File associations found and not changed");
        } else if (m_host.Confirm("Do you want to associate ZDW file extensions with ZDW?")) {
            AssociateAllExtensions(registry);
            m_host.Log("File associations made");
        } else {
            m_host.Log("File associations not changed");
        }
    } catch (...) {
        m_host.Log("Registry access denied");
    }
}

void TQvxcSetup::RunSteps()
{
    m_host.Log("Installation DIR: " + m_installDir);
    if (fileExists(resolveName(GetIdeDir(), "zdw")))
        AssociateFileTypes();
    // Must come before the branch and before InstallIntoIcepic, which use the SxInstalled and
    // IcepicLetter values set here.
    FindInstalledCompilers();
    if (SxInstalled) {
        guarded("Link to SXKEY", [this] { InstallSxKeyTools(); });
    } else {
        // The SX branch has no such call because InstallSxKeyTools creates the file itself.
        guarded("Create QVXC.INI", [this] { CreateQvxcIni(); });
        if (fileExists(fixedPath("c:\\windows\\icepic32.ini")))
            guarded("Install into ICEPIC32", [this] { InstallIntoIcepic(); });
        // The old debugger may go only when its replacement is already in the folder. The
        // conditions are tested in order, so the user is not asked unless both programs exist.
        if (fileExists(resolveName(m_installDir, "icdj.exe")) &&
            fileExists(resolveName(m_installDir, "zuza.exe")) &&
            m_host.Confirm(std::string(kOldDebuggerQuestion)))
            guarded("Remove old debugger files", [this] { RemoveOldDebuggerFiles(); });
        runMplabSteps();
    }
    m_host.Log("Setup utility complete");
}

void TQvxcSetup::runMplabSteps()
{
    m_host.Log("Looking for MPLAB");
    const std::string mplab6 = ReadMplabInstallDir(Registry());
    if (mplab6.empty()) {
        m_mplab5Dir = FindMplab5Folder();
        if (m_mplab5Dir.empty() || !fileExists(resolveName(m_mplab5Dir, "mplab.ini"))) {
            m_host.Log("Did not find MPLAB");
            return;
        }
        m_host.Log("Installing into MPLAB 5");
        // One guard covers the three writes: an exception in one skips those after it and the
        // "Installed in" line.
        guarded("Install into MPLAB 5", [this] {
            RegisterMplab5();
            WriteMplabToolFile();
            WriteMplabSuiteFile();
            m_host.Log("Installed in " + m_mplab5Dir);
        });
        return;
    }
    // The stored registry name is converted to a local path first, then given the trailing slash.
    const std::string folder = withTrailingSlash(fromStoredName(mplab6));
    std::string program = resolveName(folder, "dlls/mplab.exe");
    if (!fileExists(program))
        program = resolveName(folder, "core/mplab.exe");
    guarded("Register MPLAB", [&] {
        RegisterMplab6(program);
        if (!fileExists(resolveName(m_installDir, "Suite_QVXPIC.dll"))) {
            m_host.ShowMessage("Before you can use this compiler with MPLAB you must install the "
                               "MPLAB plug-in for QVX C");
            m_host.Log("MPLAB plug-in not found");
        }
        m_host.Log("Compiler ready for MPLAB");
    });
}

// An existing defaults file is left as it is, so options a user has added survive another setup
// run.
void TQvxcSetup::CreateQvxcIni()
{
    const std::string fileName = m_installDir + std::string(kDefaultsFileName);
    if (fileExists(fileName))
        return;
    // For "/opt/qvx/" the line is I="/opt/qvx/devices/;/opt/qvx/drivers/". The quotes matter
    // because option tokens are split at blanks outside quotes, and an install folder may contain
    // blanks.
    const std::string line =
        "I=\"" + m_installDir + "devices/;" + m_installDir + "drivers/\"\n";
    if (const Result<void> written = writeFileBytes(fileName, line); !written)
        throw std::runtime_error(written.error().text());
    m_host.Log("Created QVXC.INI");
}

void TQvxcSetup::InstallIntoIcepic()
{
    IniFile settings(fixedPath("c:\\windows\\icepic32.ini"));
    // With the letter 'M' the stored value is the program path followed by " +FM".
    settings.WriteString("App", "Compiler", qvxcProgram() + " +F" + IcepicLetter);
    m_host.Log("Installed into ICEPIC32");
    m_host.ShowMessage("Use the ICEPIC32 options|tools window to change the compiler if needed, "
                       "it is now set to +F" +
                       std::string(1, IcepicLetter) + " for " +
                       std::string(CompilerIdOfLetter(IcepicLetter)));
}

void TQvxcSetup::RemoveOldDebuggerFiles()
{
    // The files go first: if one cannot be removed, the exception leaves the stored debugger
    // command unchanged.
    for (const std::string_view name : {"icdj.exe", "icd-j.hlp", "icd-j.cnt", "icd-j.gid"})
        removeIfThere(resolveName(m_installDir, name));
    IniFile settings(settingsFile());
    // Used when no command is stored. It already names ZUZA.EXE, so the renaming has nothing to
    // replace in its program name.
    const std::string defaultCommand =
        inQuotes(fixedPath("c:\\program files\\virc\\ZUZA.EXE")) + " \\T%H";
    const std::string command = settings.ReadString("prgmer2", "command", defaultCommand);
    settings.WriteString("prgmer2", "command", withNewDebuggerName(command));
}

// Without an existing zdw.ini nothing is written and no file is created. Otherwise tool entries 1
// to 5 are replaced, whatever they held.
void TQvxcSetup::writeMplabUserTools(const std::string &firstCommand)
{
    const std::string fileName = settingsFile();
    if (!fileExists(fileName))
        return;
    const std::string debugger = programmerCommand(GetIcdDir() + "zuza.exe");
    const std::string programmer = programmerCommand(GetTavroDir() + "TAVRO.exe");
    // The position in the table decides the key number: the first row becomes title1, type1 and
    // command1, the fifth title5, type5 and command5. Reordering rows therefore renumbers the
    // tools.
    const std::tuple<const char *, int, std::string> tools[] = {
        {"MPLAB", 1, firstCommand}, {"ICD", 1, debugger},    {"ICD", 2, debugger},
        {"TAVRO", 1, programmer},   {"TAVRO", 2, programmer},
    };
    IniFile settings(fileName);
    for (std::size_t index = 0; index < std::size(tools); ++index) {
        const std::string n = std::to_string(index + 1);
        const auto &[title, type, command] = tools[index];
        settings.WriteString(kUserTools, "title" + n, title);
        settings.WriteInteger(kUserTools, "type" + n, type);
        settings.WriteString(kUserTools, "command" + n, QuotesToBraces(command));
    }
}

void TQvxcSetup::RegisterMplab6(const std::string &mplabProgram)
{
    Registry().WriteString(kMachine, kZdwRegistryKey, "MPLAB", mplabProgram);
    writeMplabUserTools(inQuotes(mplabProgram) + " " + inQuotes("%p"));
}

// Needs m_mplab5Dir, which runMplabSteps sets before calling it.
void TQvxcSetup::RegisterMplab5()
{
    IniFile(resolveName(m_mplab5Dir, "mplab.ini"))
        .WriteString("QVX", "C-COMPILER", qvxcProgram() + "w");
    Registry().WriteString(kMachine, kZdwRegistryKey, "MPLAB",
                           resolveName(m_mplab5Dir, "mplab.exe"));
    writeMplabUserTools(resolveName(m_mplab5Dir, "dlls/mplab.exe") + " %p");
}

void TQvxcSetup::WriteMplabToolFile()
{
    writeLines(resolveName(m_mplab5Dir, "QVXC.MTC"), kMplabToolLines);
}

void TQvxcSetup::WriteMplabSuiteFile()
{
    writeLines(resolveName(m_mplab5Dir, "TLQVX.INI"), kMplabSuiteLines);
}

// The folder is remembered once known, so the four tool commands lead to one question at most when
// a file is chosen. If none is chosen the member stays empty and the next call asks again.
std::string TQvxcSetup::LocateSxKeyFolder()
{
    if (!m_sxKeyDir.empty())
        return m_sxKeyDir;
    const std::string defaultFolder = fixedPath(kSxKeyDefaultFolder);
    if (fileExists(resolveName(defaultFolder, "SXKey.exe"))) {
        m_sxKeyDir = defaultFolder;
    } else if (const auto chosen = m_host.LocateFile("Please locate SXKEY.EXE")) {
        m_sxKeyDir = folderOf(*chosen);
    }
    return m_sxKeyDir;
}

// The defaults file is created before the marker test, so a later run restores it if it is gone
// even though the tools are left alone.
void TQvxcSetup::InstallSxKeyTools()
{
    CreateQvxcIni();
    IniFile settings(settingsFile());
    // The marker is read where it is written, so a second run leaves the tools alone.
    if (settings.ReadString(kUserTools, kSxMarkerKey, "") == kSxMarkerValue)
        return;
    settings.WriteString(kUserTools, "title1", "Download and Debug");
    settings.WriteInteger(kUserTools, "type1", 1);
    settings.WriteString(kUserTools, kSxMarkerKey, kSxMarkerValue);
    // These rows use the same numbered keys as writeMplabUserTools; RunSteps takes only one of the
    // two branches, so one run does not write both sets.
    const std::tuple<const char *, int, const char *> tools[] = {
        {"Download and Debug", 1, "\"/d\" \"/h\" \"%c\""},
        {"Debug", 3, "\"/da\" \"/h\" \"%c\""},
        {"Download and Debug", 3, "\"/d\" \"/h\" \"%c\""},
        {"Program", 2, "\"/p\" \"%c\""},
    };
    for (std::size_t index = 0; index < std::size(tools); ++index) {
        const std::string n = std::to_string(index + 1);
        const auto &[title, type, arguments] = tools[index];
        // The folder must end with a slash because the name is appended directly. With "/sx/" the
        // fourth row gives "/sx/sxkey.exe" "/p" "%c", stored under command4 as {/sx/sxkey.exe{
        // {/p{ {%c{.
        const std::string command = inQuotes(LocateSxKeyFolder() + "sxkey.exe") + " " + arguments;
        settings.WriteString(kUserTools, "title" + n, title);
        settings.WriteInteger(kUserTools, "type" + n, type);
        settings.WriteString(kUserTools, "command" + n, QuotesToBraces(command));
    }
    settings.WriteInteger("fileformats", "debug", 1);
    m_host.Log("Linked to SXKEY");
}

} // namespace qvx
