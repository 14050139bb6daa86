// The five places of the Open/Save dialogs, kept per user in the registry store: the IDE's own
// set "QVXPlacesBar", and "PlacesBar", the copy the file dialogs read while the IDE runs. Each
// holds "Place0".."Place4": a number is a shell folder, a string a folder path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/registry.h"

namespace qvx {

inline constexpr std::string_view kPlacesBarSourceKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\ComDlg32\\QVXPlacesBar";
inline constexpr std::string_view kPlacesBarKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\ComDlg32\\PlacesBar";
inline constexpr int kPlaceCount = 5;

enum class PlaceKind { InstallFolder, DesktopFolder };

// One entry the place combos offer: an install folder with its index (0 Projects, 1 Examples,
// 2 Drivers, 3 Devices), or one of the desktop's own folders with its path.
struct PlaceEntry {
    std::string Text; // the install entries keep their trailing blanks
    PlaceKind Kind;
    int Number = 0;
    std::string Folder; // a desktop folder, ending in '/'
};

// The entries in the combos' order: the four install folders, then home, the user's folders
// (Desktop, Documents, Downloads, ... as the desktop names them) that exist, and the computer's
// root. A desktop folder is stored as its path.
std::vector<PlaceEntry> PlaceEntries();
// The install folder followed by "Projects", "Examples", "Drivers" or "Devices".
std::string InstallPlaceFolder(int index);

using PlaceTexts = std::array<std::string, kPlaceCount>;
// Projects, Examples, Home, Documents, Computer (another entry stands in for a folder this
// desktop does not have).
PlaceTexts ZdwDefaultPlaces();
// Home, Desktop, Documents, Downloads, Computer, likewise.
PlaceTexts DesktopDefaultPlaces();

// A stored place: a shell folder number or a folder path.
using PlaceValue = std::variant<std::int32_t, std::string>;

// What a combo text is stored as: only the entry texts (trailing blanks aside) are entries,
// every other text is a path.
PlaceValue PlaceValueOfText(std::string_view text);
// The combo text of a stored place: the install folder entry whose folder it names (without
// regard to case), the desktop entry of its folder, or the path itself. A shell folder number
// of an older store shows as its folder here ("" for one Linux does not have).
std::string PlaceTextOfValue(const PlaceValue &value);

// Place n of the key; nothing when it is missing or an empty string. A value of a type the
// store cannot read throws IoError.
std::optional<PlaceValue> ReadPlace(const Registry &registry, std::string_view key, int n);

struct LoadedPlaces {
    PlaceTexts Texts;
    bool DesktopDefault = false; // a place was missing: the desktop's default set stands instead
};
LoadedPlaces LoadPlaces(const Registry &registry);
// Writes the five places to "QVXPlacesBar" and replaces "PlacesBar" with a copy of it.
void SavePlaces(Registry &registry, const PlaceTexts &texts);

// "QVXPlacesBar" copied over "PlacesBar" when it exists; the IDE does it when it starts.
void CopyPlacesBar(Registry &registry);
// The IDE does it when it closes; "QVXPlacesBar" itself stays.
void DeletePlacesBar(Registry &registry);
// The places of "PlacesBar" in order, the missing and unreadable ones left out.
std::vector<PlaceValue> ReadPlacesBar(const Registry &registry);

// The folder a stored place opens: a path as it is, a shell folder number of an older store as
// its folder here (Desktop, Documents, the computer's root); "" for any other number.
std::string PlaceFolder(const PlaceValue &value);

} // namespace qvx
