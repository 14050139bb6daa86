/*
 * Keeps the five places in two forms, the text a combo shows and the value the registry stores,
 * and converts between them by searching the list PlaceEntries builds. Saving turns texts into
 * values in the IDE's own key and then copies that key to the one the dialogs read; loading reads
 * the IDE's own key and turns each value back into text. The list is built anew from the disk at
 * each call, so what counts as an entry depends on the folders that exist at that moment.
 */
#include "common/fileassoc/places.h"

#include <algorithm>

#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/ioerror.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

// The index ties a text to its folder in kInstallFolders, so both arrays must keep the same order.
// The blanks are part of the texts.
constexpr std::array<std::string_view, 4> kInstallTexts{
    "QVX Projects  (C0)", "QVX Examples  (C1) ", "QVX Drivers  (C2) ", "QVX Devices  (C3) "};
constexpr std::array<std::string_view, 4> kInstallFolders{"Projects", "Examples", "Drivers",
                                                          "Devices"};

constexpr std::string_view kHome = "Home";
constexpr std::string_view kDesktop = "Desktop";
constexpr std::string_view kDocuments = "Documents";
constexpr std::string_view kComputer = "Computer";

// The user folders the desktop keeps in user-dirs.dirs, with the names it shows for them.
struct UserFolder {
    std::string_view Key;
    std::string_view Name;
};
// The combos list the folders in this order. A name also serves as the folder name under home when
// user-dirs.dirs gives none.
constexpr std::array<UserFolder, 8> kUserFolders{{
    {"XDG_DESKTOP_DIR", kDesktop},
    {"XDG_DOCUMENTS_DIR", kDocuments},
    {"XDG_DOWNLOAD_DIR", "Downloads"},
    {"XDG_MUSIC_DIR", "Music"},
    {"XDG_PICTURES_DIR", "Pictures"},
    {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_TEMPLATES_DIR", "Templates"},
    {"XDG_PUBLICSHARE_DIR", "Public"},
}};
constexpr std::size_t kUserDirsMaxBytes = 64 * 1024;

// The folder user-dirs.dirs gives the key (KEY="$HOME/sub" or KEY="/path", the last line
// counts); "" when the file does not set it or sets it to anything else.
std::string userDirsFolder(std::string_view dirs, std::string_view key, std::string_view home)
{
    // Each matching line overwrites the folder, and a later unusable value clears it, so an
    // earlier good line does not survive a bad last one.
    std::string folder;
    while (!dirs.empty()) {
        const std::size_t end = dirs.find('\n');
        const std::string_view line = trimControls(dirs.substr(0, end));
        // Without a newline the rest is the last line, and emptying the view ends the loop.
        dirs.remove_prefix(end == std::string_view::npos ? dirs.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos ||
            trimControls(line.substr(0, equals)) != key)
            continue;
        std::string_view value = trimControls(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Music" becomes "/home/u/Music/". The caller passes home
        // without its trailing slash, since the part after "$HOME" brings its own. With an empty
        // home such a value clears the folder.
        if (value.starts_with("$HOME") && !home.empty())
            folder = withTrailingSlash(std::string(home) + std::string(value.substr(5)));
        else if (value.starts_with("/"))
            folder = withTrailingSlash(value);
        else
            folder.clear();
    }
    return folder;
}

// Home, the user folders that exist and are not home itself (a folder the user turned off
// points at home), each once, and the computer's root.
std::vector<PlaceEntry> desktopEntries()
{
    std::vector<PlaceEntry> entries;
    const std::string home = homeFolder();
    if (!home.empty() && folderExists(home))
        entries.push_back({std::string(kHome), PlaceKind::DesktopFolder, 0, home});
    std::string dirs;
    // When the read fails, dirs stays empty and the folders fall back to their names under home.
    if (Result<std::string> read =
            readFileBytes(configFolder() + "user-dirs.dirs", {true, kUserDirsMaxBytes}))
        dirs = std::move(read.value());
    for (const UserFolder &user : kUserFolders) {
        std::string folder = userDirsFolder(dirs, user.Key, withoutTrailingSlash(home));
        if (folder.empty() && !home.empty())
            folder = home + std::string(user.Name) + "/";
        // Two keys may name one folder; the first in kUserFolders keeps it. Folders are compared
        // as text, so the trailing slash matters.
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const PlaceEntry &e) { return e.Folder == folder; });
        if (!folder.empty() && !listed && folder != home && folderExists(folder))
            entries.push_back({std::string(user.Name), PlaceKind::DesktopFolder, 0, folder});
    }
    // Added without a check, so that PlaceEntries holds at least five entries with the four
    // install folders, as many as chosenPlaces needs.
    entries.push_back({std::string(kComputer), PlaceKind::DesktopFolder, 0, "/"});
    return entries;
}

// Five entry texts: the wanted ones this desktop has, in order, then the other entries.
PlaceTexts chosenPlaces(std::array<std::string_view, kPlaceCount> wanted)
{
    const std::vector<PlaceEntry> entries = PlaceEntries();
    std::vector<std::string> texts;
    for (const std::string_view text : wanted) {
        for (const PlaceEntry &entry : entries) {
            if (entry.Text == text)
                texts.push_back(entry.Text);
        }
    }
    for (const PlaceEntry &entry : entries) {
        if (std::find(texts.begin(), texts.end(), entry.Text) == texts.end())
            texts.push_back(entry.Text);
    }
    PlaceTexts places;
    for (int n = 0; n < kPlaceCount; ++n)
        places[n] = texts.at(static_cast<std::size_t>(n)); // four install entries and Computer
    return places;
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string placeName(int n)
{
    return "Place" + std::to_string(n);
}

void writePlace(Registry &registry, std::string_view key, int n, const PlaceValue &value)
{
    // The number or string type written here is what ReadPlace later uses to tell a shell folder
    // from a path.
    if (const auto *number = std::get_if<std::int32_t>(&value))
        registry.WriteInteger(kUser, key, placeName(n), *number);
    else
        registry.WriteString(kUser, key, placeName(n), std::get<std::string>(value));
}

// The key with its values and every key below it.
void copyKey(Registry &registry, const std::string &from, const std::string &to)
{
    // Created first, so a key without values is copied too. Values that only the target has are
    // left alone. The target must not lie below the source, or the recursion would keep finding
    // its own new keys.
    registry.CreateKey(kUser, to);
    for (const std::string &name : registry.GetValueNames(kUser, from)) {
        switch (registry.GetDataType(kUser, from, name)) {
        case RegistryDataType::String:
            registry.WriteString(kUser, to, name, registry.ReadString(kUser, from, name, ""));
            break;
        case RegistryDataType::Integer:
            registry.WriteInteger(kUser, to, name, registry.ReadInteger(kUser, from, name, 0));
            break;
        case RegistryDataType::Unknown:
            break;
        }
    }
    for (const std::string &sub : registry.GetKeyNames(kUser, from))
        copyKey(registry, from + "\\" + sub, to + "\\" + sub);
}

} // namespace

std::vector<PlaceEntry> PlaceEntries()
{
    std::vector<PlaceEntry> entries;
    // An install entry carries only its index and an empty Folder; its path comes from
    // InstallPlaceFolder when needed.
    for (int index = 0; index < static_cast<int>(kInstallTexts.size()); ++index)
        entries.push_back({std::string(kInstallTexts[index]), PlaceKind::InstallFolder, index, {}});
    for (PlaceEntry &entry : desktopEntries())
        entries.push_back(std::move(entry));
    return entries;
}

std::string InstallPlaceFolder(int index)
{
    // An index outside 0 to 3 makes at() throw std::out_of_range, a negative one too, as the cast
    // turns it into a huge value.
    return GetInstallDir() + std::string(kInstallFolders.at(static_cast<std::size_t>(index)));
}

PlaceTexts ZdwDefaultPlaces()
{
    return chosenPlaces({kInstallTexts[0], kInstallTexts[1], kHome, kDocuments, kComputer});
}

PlaceTexts DesktopDefaultPlaces()
{
    return chosenPlaces({kHome, kDesktop, kDocuments, "Downloads", kComputer});
}

PlaceValue PlaceValueOfText(std::string_view text)
{
    // Blanks are stripped from both sides, so an install text typed without its last blank still
    // finds its entry. Case must match.
    const std::string_view bare = withoutTrailingBlanks(text);
    for (const PlaceEntry &entry : PlaceEntries()) {
        if (withoutTrailingBlanks(entry.Text) != bare)
            continue;
        // Both kinds give a path, so saving a place never writes a shell folder number.
        if (entry.Kind == PlaceKind::InstallFolder)
            return InstallPlaceFolder(entry.Number);
        return entry.Folder;
    }
    return std::string(text);
}

std::string PlaceTextOfValue(const PlaceValue &value)
{
    // Going through PlaceFolder first gives an old number and the path of the same folder the same
    // text.
    const std::string path = PlaceFolder(value);
    if (path.empty())
        return {};
    for (const PlaceEntry &entry : PlaceEntries()) {
        // A desktop folder ends in a slash, so the path gets one before the comparison:
        // "/home/u/Music" matches "/home/u/Music/".
        const bool names = entry.Kind == PlaceKind::InstallFolder
                               ? equalsIgnoringCase(path, InstallPlaceFolder(entry.Number))
                               : withTrailingSlash(path) == entry.Folder;
        if (names)
            return entry.Text;
    }
    return path;
}

std::string PlaceFolder(const PlaceValue &value)
{
    if (const auto *path = std::get_if<std::string>(&value))
        return *path;
    // The shell folders of an older store that have a folder here.
    const std::int32_t number = std::get<std::int32_t>(value);
    if (number == 17) // My Computer
        return "/";
    if (number != 0 && number != 5) // Desktop, My Documents
        return {};
    const std::string_view name = number == 0 ? kDesktop : kDocuments;
    // Searching the entries follows a folder the user has moved; one that does not exist, or is
    // home itself, has no entry and gives "".
    for (const PlaceEntry &entry : desktopEntries()) {
        if (entry.Text == name)
            return entry.Folder;
    }
    return {};
}

std::optional<PlaceValue> ReadPlace(const Registry &registry, std::string_view key, int n)
{
    const std::string name = placeName(n);
    switch (registry.GetDataType(kUser, key, name)) {
    case RegistryDataType::Integer:
        return registry.ReadInteger(kUser, key, name, 0);
    case RegistryDataType::String: {
        std::string path = registry.ReadString(kUser, key, name, "");
        if (path.empty())
            return std::nullopt;
        return path;
    }
    case RegistryDataType::Unknown:
        break;
    }
    // Unknown stands for a missing value as well as for an unreadable type, and ValueExists tells
    // them apart: a missing one is nothing, a present one throws.
    if (!registry.ValueExists(kUser, key, name))
        return std::nullopt;
    throw IoError(registry.FileName(), "Invalid data type for '" + name + "'");
}

LoadedPlaces LoadPlaces(const Registry &registry)
{
    LoadedPlaces loaded;
    for (int n = 0; n < kPlaceCount; ++n) {
        const std::optional<PlaceValue> value = ReadPlace(registry, kPlacesBarSourceKey, n);
        // One gap replaces all five, also those already read: with only Place4 missing, Place0 to
        // Place3 are dropped too. An unreadable type is no gap; its IoError goes to the caller.
        if (!value) {
            loaded.Texts = DesktopDefaultPlaces();
            loaded.DesktopDefault = true;
            return loaded;
        }
        loaded.Texts[n] = PlaceTextOfValue(*value);
    }
    return loaded;
}

void SavePlaces(Registry &registry, const PlaceTexts &texts)
{
    registry.CreateKey(kUser, kPlacesBarSourceKey);
    // All five must be in the store before the copy below, which reads them from there.
    for (int n = 0; n < kPlaceCount; ++n)
        writePlace(registry, kPlacesBarSourceKey, n, PlaceValueOfText(texts[n]));
    // Deleted first because copyKey only adds and overwrites, so stale values and subkeys would
    // survive.
    registry.DeleteKey(kUser, kPlacesBarKey);
    copyKey(registry, std::string(kPlacesBarSourceKey), std::string(kPlacesBarKey));
}

void CopyPlacesBar(Registry &registry)
{
    // Without the IDE's own key an existing "PlacesBar" stays as it is.
    if (registry.KeyExists(kUser, kPlacesBarSourceKey))
        copyKey(registry, std::string(kPlacesBarSourceKey), std::string(kPlacesBarKey));
}

void DeletePlacesBar(Registry &registry)
{
    registry.DeleteKey(kUser, kPlacesBarKey);
}

std::vector<PlaceValue> ReadPlacesBar(const Registry &registry)
{
    std::vector<PlaceValue> places;
    for (int n = 0; n < kPlaceCount; ++n) {
        // The try stands inside the loop, so a bad place costs only itself. Later places then move
        // up: with Place1 missing, Place2 is at index 1.
        try {
            if (std::optional<PlaceValue> value = ReadPlace(registry, kPlacesBarKey, n))
                places.push_back(std::move(*value));
        } catch (const IoError &) {
            // Places are a convenience: one the store cannot read is just not shown.
        }
    }
    return places;
}

} // namespace qvx
