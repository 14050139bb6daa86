/*
 * Works out where an installation keeps its folders and settings, and shapes file names relative
 * to the project folder. The folder getters mostly go through cached(), whose compute steps call
 * other getters and end at computeInstallDir. Cached answers stay for the life of the process, so
 * the environment must be set before the first getter runs. GetIniFileName chooses between the
 * product's and the user's settings file; SetUserIni changes that choice, and FollowInstallFolder
 * rewrites paths in the chosen file after the installation has moved.
 */
#include "common/zk_dirs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/ioerror.h"
#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// Each value indexes DirCache::folders, and Count sizes that array, so it must stay last.
enum class Slot {
    Install,
    Dll,
    DebuggerProfiles,
    Utils,
    Virc,
    Qvxc,
    Lira,
    Icd,
    Ide,
    Zdwwiz,
    Tavro,
    Watch,
    Examples,
    Drivers,
    Download,
    IniFile,
    Count
};

// Filled lazily and then only read; a driver's worker thread may be the first to ask, so the
// store is guarded. Answers are computed outside the lock (they call each other) and the first
// one stored wins.
struct DirCache {
    std::mutex mutex;
    std::array<std::optional<std::string>, static_cast<std::size_t>(Slot::Count)> folders;
    // Empty means not looked up yet, which a plain bool could not tell from "no".
    std::optional<bool> development;
    // Empty means no override; computeInstallDir then goes on to the environment and the program's
    // place.
    std::string installOverride;
    // Not a cached answer: each SetProjectDir replaces it, so it is read and written under the
    // mutex.
    std::string projectDir;
};

DirCache &cache()
{
    static DirCache instance;
    return instance;
}

template <class Compute>
std::string cached(Slot slot, Compute &&compute)
{
    DirCache &c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (const auto &known = c.folders[static_cast<std::size_t>(slot)])
            return *known;
    }
    // The mutex is not recursive, so holding it here would deadlock as soon as compute asks
    // another getter. Two threads may compute the same folder at once, so compute must bear
    // repeating. If it throws, nothing is stored and the next call tries again.
    std::string value = compute();
    std::lock_guard lock(c.mutex);
    auto &entry = c.folders[static_cast<std::size_t>(slot)];
    if (!entry)
        entry = std::move(value);
    return *entry;
}

// folder + name as the disk spells it (exact first, then without regard to case).
std::string onDisk(const std::string &folder, std::string_view name)
{
    return resolveName(folder, name);
}

// Does not check that the folder exists. The trailing slash lets callers append a file name
// directly.
std::string subFolder(const std::string &folder, std::string_view name)
{
    return withTrailingSlash(onDisk(folder, name));
}

// The sub-folder when it exists in a development install, else the fallback.
std::string devSubFolderOr(std::string_view name, const std::string &fallback)
{
    const std::string folder = subFolder(GetInstallDir(), name);
    // In an ordinary install the fallback is used even if a sub-folder of that name exists.
    return IsDevelopmentInstall() && folderExists(folder) ? folder : fallback;
}

// "/opt/qvx/bin/" gives "/opt/qvx/"; the slash is removed first, or the search would find the
// folder's own end. A name without any other slash comes back unchanged.
std::string parentFolder(const std::string &folder)
{
    const std::string bare = withoutTrailingSlash(folder);
    const auto slash = bare.find_last_of('/');
    if (slash == std::string::npos)
        return folder;
    return bare.substr(0, slash + 1);
}

// The first source that answers wins: the override, then QVX_INSTALL_DIR, then the program's own
// folder or that folder's parent. The inner block releases the lock before the file system is
// asked.
std::string computeInstallDir()
{
    {
        DirCache &c = cache();
        std::lock_guard lock(c.mutex);
        if (!c.installOverride.empty())
            return withTrailingSlash(c.installOverride);
    }
    if (const char *env = std::getenv("QVX_INSTALL_DIR"); env && *env)
        return withTrailingSlash(env);
    const std::string program = programFile();
    std::string candidate = program.substr(0, program.find_last_of('/') + 1);
    // Without a "dll" entry beside it, the program is taken to sit one level down, so
    // "/opt/qvx/bin/" becomes "/opt/qvx/". The parent itself is not tested.
    if (!folderExists(candidate + "dll") && !findName(candidate, "dll"))
        candidate = parentFolder(candidate);
    return candidate;
}

// The per-user settings file: $HOME/zdw.ini when HOME names a folder, else "c:\zdw.ini".
std::string perUserIniName()
{
    const std::string home = homeFolder();
    if (!home.empty() && folderExists(home))
        return home + "zdw.ini";
    return mapFixedWindowsPath("c:\\zdw.ini");
}

std::string productIniName()
{
    return onDisk(GetVircDir(), "zdw.ini");
}

// The product folder (or its settings file) is there and marked or mounted read-only.
bool productIniReadOnly(const std::string &product)
{
    const std::string folder = GetVircDir();
    if (!folderExists(folder))
        return false; // nothing to go by: the first writer says what is wrong
    // A folder that cannot be written counts as read-only even when the settings file in it could
    // be.
    return !isWritable(folder) || (fileExists(product) && !isWritable(product));
}

// A copy of the product's settings; without one the per-user file starts empty.
Result<void> copyProductIni(const std::string &product, const std::string &perUser)
{
    const auto bytes = readFileBytes(product);
    return writeFileBytes(perUser, bytes ? *bytes : std::string());
}

void addDlls(const std::string &folder, std::vector<std::string> &list)
{
    for (const std::string &name : listFiles(folder, "*.dll"))
        list.push_back(folder + name);
}

bool isKnownExtension(std::string_view extension)
{
    // The dots on both sides make only whole extensions match: "co" becomes ".CO.", which is not
    // found although ".COF." is there. A new entry must keep the closing dot, and StripKnownExt
    // accepts at most four characters.
    static constexpr std::string_view kKnown = ".C.H.O.INC.HEX.SYM.OSYM.PJT.COF.COD.LST.ESYM.RTF.TXT.";
    std::string key = ".";
    for (char ch : extension)
        key += asciiUpper(ch);
    key += '.';
    return kKnown.find(key) != std::string_view::npos;
}

std::string projectRelative(const std::string &name)
{
    return relativePath(GetProjectDir(), name);
}

} // namespace

std::string GetInstallDir()
{
    return cached(Slot::Install, computeInstallDir);
}

bool IsDevelopmentInstall()
{
    DirCache &c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (c.development)
            return *c.development;
    }
    // Looked up without the lock, since GetInstallDir takes the same mutex. As in cached(), the
    // first stored answer wins.
    const bool present = fileExists(onDisk(GetInstallDir(), "development.qvx"));
    std::lock_guard lock(c.mutex);
    if (!c.development)
        c.development = present;
    return *c.development;
}

std::string GetDllDir()
{
    return cached(Slot::Dll, [] { return subFolder(GetInstallDir(), "dll"); });
}

std::string GetDebuggerProfilesDir()
{
    return cached(Slot::DebuggerProfiles,
                  [] { return subFolder(GetInstallDir(), "Debugger Profiles"); });
}

std::string GetUtilsDir()
{
    return cached(Slot::Utils, [] { return devSubFolderOr("utils", GetInstallDir()); });
}

std::string GetVircDir()
{
    return cached(Slot::Virc, [] { return devSubFolderOr("virc", GetInstallDir()); });
}

std::string GetQvxcDir()
{
    return cached(Slot::Qvxc, [] { return devSubFolderOr("qvxc", GetInstallDir()); });
}

std::string GetLiraDir()
{
    return cached(Slot::Lira, [] { return devSubFolderOr("lira", GetInstallDir()); });
}

std::string GetIcdDir()
{
    return cached(Slot::Icd, [] { return devSubFolderOr("icd", GetInstallDir()); });
}

std::string GetIdeDir()
{
    return cached(Slot::Ide, [] { return devSubFolderOr("ide", GetInstallDir()); });
}

std::string GetZdwwizDir()
{
    return cached(Slot::Zdwwiz, [] { return devSubFolderOr("zdwwiz", GetInstallDir()); });
}

std::string GetTavroDir()
{
    return cached(Slot::Tavro, [] { return devSubFolderOr("tavro", GetInstallDir()); });
}

std::string GetWatchDir()
{
    // Falls back to the DLL folder, unlike the tool folders above, which fall back to the install
    // folder.
    return cached(Slot::Watch, [] { return devSubFolderOr("watch", GetDllDir()); });
}

std::string GetExamplesDir()
{
    return cached(Slot::Examples, [] {
        // A development install uses the same "FE" folder for examples and drivers; otherwise each
        // has its own sub-folder.
        return devSubFolderOr("FE", subFolder(GetInstallDir(), "Examples"));
    });
}

std::string GetDriversDir()
{
    return cached(Slot::Drivers, [] {
        return devSubFolderOr("FE", subFolder(GetInstallDir(), "Drivers"));
    });
}

std::string GetDownloadDir()
{
    return cached(Slot::Download, [] {
        const std::string folder = subFolder(GetInstallDir(), "download");
        // Chosen by the presence of the tool and not by the development marker. The answer is
        // cached, so a tool that arrives later in the sub-folder goes unnoticed until the next
        // start.
        return fileExists(onDisk(folder, "lumo.exe")) ? folder : GetInstallDir();
    });
}

std::string GetDevicesDir()
{
    return subFolder(GetVircDir(), "devices");
}

std::string GetIniFileName()
{
    return cached(Slot::IniFile, [] {
        const std::string perUser = perUserIniName();
        // The default is true, so a per-user file without the key counts as chosen. Only an
        // explicit false leads on to the product's file, and even then a read-only product folder
        // brings the choice back to the user.
        if (fileExists(perUser) && IniFile(perUser).ReadBool("zdwform", "userini", true))
            return perUser;
        const std::string product = productIniName();
        if (!productIniReadOnly(product))
            return product;
        // An installed IDE cannot write its own folder: the settings live with the user, who
        // starts from the product's copy. Should that fail, the first writer says why.
        if (!fileExists(perUser))
            (void)copyProductIni(product, perUser);
        return perUser;
    });
}

bool UsingUserIni()
{
    return GetIniFileName() == perUserIniName();
}

// Turning it on switches this process at once. Turning it off writes only the flag, so a name
// already cached stays in force until the process ends. The flag goes into the per-user file in
// both cases, because that is where GetIniFileName looks first.
void SetUserIni(bool on)
{
    const std::string perUser = perUserIniName();
    if (on) {
        DirCache &c = cache();
        std::lock_guard lock(c.mutex);
        c.folders[static_cast<std::size_t>(Slot::IniFile)] = perUser;
    }
    // The copy has to come before the flag is written; otherwise the new file would hold the flag
    // alone and lack the product's settings.
    if (!fileExists(perUser)) {
        if (const auto written = copyProductIni(productIniName(), perUser); !written)
            throw IoError(perUser, written.error().text());
    }
    IniFile(perUser).WriteBool("zdwform", "userini", on);
}

// Moves each item of a ';' list that begins with from. With from "/old/" and to "/new/", the value
// "/old/a; /old/b;/x" becomes "/new/a; /new/b;/x". The comparison is exact, including case, and
// leading blanks are kept.
std::string RelocatedValue(std::string_view value, std::string_view from, std::string_view to)
{
    std::string out;
    bool first = true;
    for (std::string_view item : splitAt(value, ';')) {
        if (!std::exchange(first, false))
            out += ';';
        // For an item of blanks only the search gives npos; min turns that into the item's length,
        // so the whole item is copied and nothing is left to compare.
        const std::size_t blanks = std::min(item.find_first_not_of(" \t"), item.size());
        out += item.substr(0, blanks);
        item.remove_prefix(blanks);
        if (!from.empty() && item.starts_with(from)) {
            out += to;
            item.remove_prefix(from.size());
        }
        out += item;
    }
    return out;
}

namespace {

// The settings text with the values below `from` moved to `to`; comments, headers, line ends and
// the spelling of every key stay as they are.
std::string relocatedSettings(const std::string &bytes, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(bytes.size());
    forEachLine(bytes, [&](std::string_view line, std::string_view lineEnd) {
        const std::size_t first = line.find_first_not_of(" \t");
        const std::size_t equals = line.find('=');
        // The npos test must stay in front, as it guards the indexing of a blank line.
        if (first == std::string_view::npos || line[first] == ';' || line[first] == '[' ||
            equals == std::string_view::npos) {
            out += line;
        } else {
            out += line.substr(0, equals + 1);
            out += RelocatedValue(line.substr(equals + 1), from, to);
        }
        out += lineEnd;
    });
    return out;
}

} // namespace

// Compares the folder recorded at the last run with the present one. If they are equal the text
// stays as it is; otherwise the paths below the old folder are moved and the new folder is
// recorded for next time.
void FollowInstallFolder()
{
    const std::string current = GetInstallDir();
    editIniText(GetIniFileName(), [&](const IniText &text) {
        const IniText::Key *key = text.find("install", "folder");
        const std::string recorded = key ? std::string(key->value) : std::string();
        if (recorded == current)
            return text.bytes();
        // Only a recorded folder ending in '/' may serve as a prefix: "/opt/qvx" would also match
        // "/opt/qvx2/lib". In the other cases no path is moved and just the folder is recorded.
        if (recorded.empty() || recorded.back() != '/')
            return text.withValue("install", "folder", current);
        const IniText moved(relocatedSettings(text.bytes(), recorded, current));
        return moved.withValue("install", "folder", current);
    });
}

// Sits beside the settings file in force, so it moves with the choice made in GetIniFileName.
std::string GetDesktopsIniName()
{
    const std::string ini = GetIniFileName();
    return ini.substr(0, ini.find_last_of('/') + 1) + "desktops.ini";
}

// Not cached, so a patch file that appears during the run is seen at the next call. Only the patch
// is checked for existence; the main file's name may be returned although there is no such file.
std::string GetDeviceDatabaseName(bool preferPatch)
{
    const std::string utils = GetUtilsDir();
    const std::string database = onDisk(utils, "devices4.dat");
    const std::string patch = onDisk(utils, "devices4p.dat");
    if (!preferPatch || !fileExists(patch))
        return database;
    // Ties go to the main file; a missing main file counts as older than the patch.
    const auto databaseTime = modificationTime(database);
    const auto patchTime = modificationTime(patch);
    if (databaseTime && patchTime && !isOlder(*databaseTime, *patchTime))
        return database;
    return patch;
}

void ListDebuggerDlls(std::vector<std::string> &list)
{
    list.clear();
    const std::string debuggers = subFolder(GetInstallDir(), "debuggers");
    // Once this branch is taken the DLL folder is not searched, even if the three build folders
    // yield nothing.
    if (folderExists(debuggers) && IsDevelopmentInstall()) {
        for (const char *build : {"QVXICD", "QVXICDV", "SIMDLL"})
            addDlls(subFolder(debuggers, build), list);
        return;
    }
    addDlls(GetDllDir(), list);
}

std::string GetUpdateToolPath()
{
    return onDisk(GetDownloadDir(), "lumo.exe");
}

std::string GetWizardPath()
{
    return onDisk(GetZdwwizDir(), "zdwwiz.exe");
}

void SetProjectDir(std::string_view folder)
{
    const std::string dir = withTrailingSlash(folder);
    {
        DirCache &c = cache();
        std::lock_guard lock(c.mutex);
        c.projectDir = dir;
    }
    // The folder is remembered even if it does not exist yet, but becomes the current folder only
    // when it does. A failure to change to it is ignored.
    if (!dir.empty() && folderExists(dir))
        (void)setCurrentFolder(dir);
}

std::string GetProjectDir()
{
    DirCache &c = cache();
    std::lock_guard lock(c.mutex);
    return c.projectDir;
}

void StripParenSuffix(std::string &name)
{
    const auto first = name.find_first_not_of(' ');
    // Besides emptying an all-blank name, this return keeps back() below from being called on an
    // empty string.
    if (first == std::string::npos) {
        name.clear();
        return;
    }
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.back() != ')')
        return;
    // 20 characters from the one before the last '(' (the blank of "main.c (main)").
    const auto open = name.find_last_of('(');
    if (open == std::string::npos || open == 0)
        return;
    // In "main.c (main)" the last '(' is at 7, so erasing from 6 leaves "main.c". The character
    // before the parenthesis always goes, so it is expected to be a blank.
    name.erase(open - 1, 20);
}

// "main.c" becomes "main", while "main.bar" stays whole. A dot in a folder name does no harm,
// because text containing a slash matches no known extension.
void StripKnownExt(std::string &name)
{
    StripParenSuffix(name);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return;
    const std::size_t count = name.size() - dot - 1;
    if (count >= 1 && count <= 4 && isKnownExtension(std::string_view(name).substr(dot + 1)))
        name.erase(dot);
}

// "hex" and ".hex" give the same result, and an empty ext just strips. An unknown extension is
// kept, so "a.bar" with "hex" becomes "a.bar.hex" before it is made relative.
std::string ChangeExtRelative(std::string name, std::string_view ext)
{
    StripKnownExt(name);
    if (!ext.empty()) {
        if (ext.front() != '.')
            name += '.';
        name += ext;
    }
    return projectRelative(name);
}

std::string MakeProjectRelative(std::string name)
{
    StripParenSuffix(name);
    return projectRelative(name);
}

std::string ChangeExtNameOnly(std::string name, std::string_view ext)
{
    return ExtractNameOnly(ChangeExtRelative(std::move(name), ext));
}

std::string ExtractNameOnly(std::string_view name)
{
    const auto slash = name.find_last_of('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string ExtractExtOnly(std::string_view name)
{
    // The folder is cut off first, so that "/a.b/c" has no extension instead of "b/c".
    const std::string last = ExtractNameOnly(name);
    const auto dot = last.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    return last.substr(dot + 1, 10);
}

// Forgets every cached answer, the choice of settings file included, so the getters start over. An
// empty installDir brings back the search through the environment and the program's place. The
// process's current folder is not restored.
void SetInstallDirForTesting(const std::string &installDir)
{
    DirCache &c = cache();
    std::lock_guard lock(c.mutex);
    for (auto &folder : c.folders)
        folder.reset();
    c.development.reset();
    c.installOverride = installDir;
    c.projectDir.clear();
}

} // namespace qvx
