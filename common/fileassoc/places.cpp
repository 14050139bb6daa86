#include "common/fileassoc/places.h"

#include "common/zk_dirs.h"
#include "platform/asciicase.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

constexpr std::array<PlaceEntry, 18> kEntries{{
    {"QVX Projects  (C0)", PlaceKind::InstallFolder, 0},
    {"QVX Examples  (C1) ", PlaceKind::InstallFolder, 1},
    {"QVX Drivers  (C2) ", PlaceKind::InstallFolder, 2},
    {"QVX Devices  (C3) ", PlaceKind::InstallFolder, 3},
    {"Desktop  (W0)", PlaceKind::ShellFolder, 0},
    {"Programs folder on Start menu  (W2) ", PlaceKind::ShellFolder, 2},
    {"Control Panel   (W3)", PlaceKind::ShellFolder, 3},
    {"Printers  (W4)", PlaceKind::ShellFolder, 4},
    {"My Documents  (W5)", PlaceKind::ShellFolder, 5},
    {"Favorites  (W6)", PlaceKind::ShellFolder, 6},
    {"Startup folder on Start menu  (W7) ", PlaceKind::ShellFolder, 7},
    {"Recent Files  (W8)", PlaceKind::ShellFolder, 8},
    {"Send To  (W9)", PlaceKind::ShellFolder, 9},
    {"Recycle Bin  (W10)", PlaceKind::ShellFolder, 10},
    {"Start Menu  (W11)", PlaceKind::ShellFolder, 11},
    {"My Computer  (W17)", PlaceKind::ShellFolder, 17},
    {"My Network Places (W18) ", PlaceKind::ShellFolder, 18},
    {"Fonts  (W20)", PlaceKind::ShellFolder, 20},
}};

constexpr std::array<std::string_view, 4> kInstallFolders{"Projects", "Examples", "Drivers",
                                                          "Devices"};

PlaceTexts entryTexts(std::array<int, kPlaceCount> indexes)
{
    PlaceTexts texts;
    for (int n = 0; n < kPlaceCount; ++n)
        texts[n] = std::string(kEntries[indexes[n]].Text);
    return texts;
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
    if (const auto *number = std::get_if<std::int32_t>(&value))
        registry.WriteInteger(kUser, key, placeName(n), *number);
    else
        registry.WriteString(kUser, key, placeName(n), std::get<std::string>(value));
}

// The key with its values and every key below it.
void copyKey(Registry &registry, const std::string &from, const std::string &to)
{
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

std::span<const PlaceEntry> PlaceEntries()
{
    return kEntries;
}

std::string InstallPlaceFolder(int index)
{
    return GetInstallDir() + std::string(kInstallFolders.at(static_cast<std::size_t>(index)));
}

PlaceTexts ZdwDefaultPlaces()
{
    return entryTexts({0, 1, 11, 16, 15});
}

PlaceTexts WindowsDefaultPlaces()
{
    return entryTexts({11, 4, 8, 16, 15});
}

PlaceValue PlaceValueOfText(std::string_view text)
{
    const std::string_view bare = withoutTrailingBlanks(text);
    for (const PlaceEntry &entry : kEntries) {
        if (withoutTrailingBlanks(entry.Text) != bare)
            continue;
        if (entry.Kind == PlaceKind::InstallFolder)
            return InstallPlaceFolder(entry.Number);
        return std::int32_t{entry.Number};
    }
    return std::string(text);
}

std::string PlaceTextOfValue(const PlaceValue &value)
{
    if (const auto *path = std::get_if<std::string>(&value)) {
        for (const PlaceEntry &entry : kEntries) {
            if (entry.Kind == PlaceKind::InstallFolder &&
                equalsIgnoringCase(*path, InstallPlaceFolder(entry.Number)))
                return std::string(entry.Text);
        }
        return *path;
    }
    const std::int32_t number = std::get<std::int32_t>(value);
    for (const PlaceEntry &entry : kEntries) {
        if (entry.Kind == PlaceKind::ShellFolder && entry.Number == number)
            return std::string(entry.Text);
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
    if (!registry.ValueExists(kUser, key, name))
        return std::nullopt;
    throw IoError(registry.FileName(), "Invalid data type for '" + name + "'");
}

LoadedPlaces LoadPlaces(const Registry &registry)
{
    LoadedPlaces loaded;
    for (int n = 0; n < kPlaceCount; ++n) {
        const std::optional<PlaceValue> value = ReadPlace(registry, kPlacesBarSourceKey, n);
        if (!value) {
            loaded.Texts = WindowsDefaultPlaces();
            loaded.WindowsDefault = true;
            return loaded;
        }
        loaded.Texts[n] = PlaceTextOfValue(*value);
    }
    return loaded;
}

void SavePlaces(Registry &registry, const PlaceTexts &texts)
{
    registry.CreateKey(kUser, kPlacesBarSourceKey);
    for (int n = 0; n < kPlaceCount; ++n)
        writePlace(registry, kPlacesBarSourceKey, n, PlaceValueOfText(texts[n]));
    registry.DeleteKey(kUser, kPlacesBarKey);
    copyKey(registry, std::string(kPlacesBarSourceKey), std::string(kPlacesBarKey));
}

void CopyPlacesBar(Registry &registry)
{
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
        try {
            if (std::optional<PlaceValue> value = ReadPlace(registry, kPlacesBarKey, n))
                places.push_back(std::move(*value));
        } catch (const IoError &) {
            // Places are a convenience: one the store cannot read is just not shown.
        }
    }
    return places;
}

std::optional<LinuxShellFolder> LinuxFolderOfShellPlace(std::int32_t number)
{
    switch (number) {
    case 0:
        return LinuxShellFolder::Desktop;
    case 5:
        return LinuxShellFolder::Documents;
    case 17:
        return LinuxShellFolder::Root;
    default:
        return std::nullopt;
    }
}

} // namespace qvx
