// File associations in the registry store: the extensions the compilers read and write, the
// three ProgIDs that open them, and the choice of program per extension that the "Registry
// Entries" dialog offers. Shared by the IDE's dialog and qvxc's set-up; no Qt here.
//
// Every write goes to the store at once; a write that fails throws the store's IoError, and what
// was written before it stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace qvx {

// The extensions and their kinds, cut at every character that is neither a digit nor a capital:
// that character is the marker of the extension behind it.
inline constexpr std::string_view kExtensionTable =
    ".C.H.PJT:LST:SYM:STA:TRE;HEX/COF/COD.RTF.RVF.DGR";

inline constexpr std::string_view kSourceProgId = "QVX.CSource";
inline constexpr std::string_view kOutputProgId = "QVX.COutput";
inline constexpr std::string_view kObjectProgId = "QVX.OFile";
// The value under an extension key that keeps the association before ours.
inline constexpr std::string_view kOldAssociation = "OldAssociation";

struct ExtensionEntry {
    char Marker = '.';
    std::string Extension; // without dot
    bool IsSource = false; // marker '.'
    bool OffersDebugger = false; // markers ';' and '/': "ICD   " may open it
};

std::vector<ExtensionEntry> ParseExtensionTable(std::string_view table);
// The 13 rows of kExtensionTable.
const std::vector<ExtensionEntry> &ExtensionTable();

// ".ext" for "ext", ".ext", or a file name (from its first dot, unless that is the first byte).
std::string EnsureExtensionDot(std::string_view name);
// Drops one leading dot.
std::string StripExtensionDot(std::string_view extension);
// The program of a command line: the text inside the first pair of quotes when it starts with a
// quote, else the text before the first blank; a text shorter than two bytes gives "".
std::string CommandProgram(std::string_view commandLine);
// The open command of a program: the program in double quotes, a blank, "%1" in double quotes.
std::string OpenCommand(std::string_view program);

// The program each ProgID opens with: the IDE's own, and the maker's object-file viewer.
std::string IdeProgram();
std::string ObjectFileProgram();

void WriteProgId(Registry &registry, std::string_view progId, std::string_view description,
                 std::string_view iconFile, int iconIndex, std::string_view command,
                 bool perceivedText);
// Writes "QVX.CSource", "QVX.COutput" and "QVX.OFile".
void RegisterFileTypes(Registry &registry);

// Points the extension (with or without dot) at progId; an empty progId removes the
// association. A former value that is not ours is kept as "OldAssociation".
void AssociateExtension(Registry &registry, std::string_view extension, std::string_view progId);
// Puts the saved former association back (nothing when the extension has no key).
void RestoreOldAssociation(Registry &registry, std::string_view extension);
// The extension's default value ("" when the key is missing).
std::string ReadAssociation(const Registry &registry, std::string_view extension);
// The file-name part of the program of "OldAssociation" ("" when missing).
std::string ReadOldAssociationName(const Registry &registry, std::string_view extension);

// One grid row of the dialog: its radio items and which stands for what.
struct TFileAssocRow {
    bool IsSource = false;
    int InitialChoice = 0;
    std::string Extension; // without dot
    int DebuggerItem = -1;
    int OldItem = -1;
    int NoneItem = 0;
    std::vector<std::string> Items; // "ZDW   ", ["ICD   "], [old name + "   "], "none"
};

TFileAssocRow BuildFileAssocRow(const Registry &registry, const ExtensionEntry &entry);

enum class AssocAction { Nothing, Debugger, RestoreOld, Remove, Ide };
// What Apply does for a row whose radio item choice is selected.
AssocAction ApplyDecision(const TFileAssocRow &row, int choice);
// Carries the decision out in the store.
void ApplyChoice(Registry &registry, const TFileAssocRow &row, int choice);

} // namespace qvx
