// The rules of file opening that need no window: the extension of a name, the open type a
// dialog filter gives a file, which route each extension and each open type takes, the looks
// at a file's first bytes, the include-path search of a source, the names of the COD and COFF
// dumps, the "Output file" filter and the tab image of a file. The main window carries the
// plans out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class TActionList;

// The text after the last ".", upper-cased, without the dot; empty when the name has none.
std::string GetUpperExt(std::string_view fileName);

// The open type of a file under a dialog filter ("Text|*.txt|All files|*.*"): the 1-based
// position of the first pattern list (at most 21) that holds "*." + the file's upper-cased
// extension as a substring; 0 when none does or the name has no ".".
int FilterIndexOf(std::string_view fileName, std::string_view filter);

// The open types of the main window's Open dialog (its filter entries); 255 opens as HEX.
namespace opentype {
inline constexpr int Look = 0; // decide from the file's contents
inline constexpr int Source = 1;
inline constexpr int Output = 2;
inline constexpr int Text = 3;
inline constexpr int Cod = 4;
inline constexpr int Coff = 5;
inline constexpr int Project = 6;
inline constexpr int Rtf = 7;
inline constexpr int FlowChart = 8;
inline constexpr int AllFiles = 9;
inline constexpr int Hex = 255;
} // namespace opentype

// The main window's Open dialog filter; its entries are the open types 1-9.
inline constexpr const char *kOpenFilter =
    "Source Code|*.c;*.h|Output files|*.lst;*.hex;*.sym;*.tre|Text files|*.txt|"
    "Debug files|*.cod|COFF Debug files|*.cof;*.out;*.o|Project files|*.pjt|"
    "RTF Documents|*.rtf;*.rvf|Flow Charts|*.dgr|All files|*.*";
inline constexpr const char *kSaveFilter = "Source files|*.c;*.h|All File Types (*.*)|*.*";

enum class OpenRoute {
    SourceFile,    // OpenSourceFile
    ReadOnly,      // doopenreadonly 'R'
    HexDump,       // doopenreadonly 'H'
    Document,      // doopenfile with the class registered for ClassFor (the name itself when empty)
    CodDebugFile,  // doDebugFileOpen
    CoffDebugFile, // doCoffDebugFileOpen
    Project,       // OpenProject
    Launch,        // the install folder's Program started with the file, no wait; nothing opens
    ByType,        // OpenFileByType with type 0
};

struct OpenPlan {
    OpenRoute Route = OpenRoute::Document;
    std::string ClassFor{};     // Document: the name whose registered class is used
    std::string Program{};      // Launch
    bool StylingOff = false;    // once opened, the document's syntax styling is switched off
    bool RefreshDebugger = false; // once opened, the active debugger marks its lines again
    bool ShowFormat = false;    // "Format Old" enabled and shown
    friend bool operator==(const OpenPlan &, const OpenPlan &) = default;
};

// The route of OpenFileByExt by the name's extension.
OpenPlan PlanOpenByExt(std::string_view fileName);

// What a look at the file found; only the types that decide by contents ask.
struct FileLook {
    bool CompareResult = false;
    bool Binary = false;
};
bool TypeLooksAtFile(int type);
// The route of OpenFileByType.
OpenPlan PlanOpenByType(int type, FileLook look);

// True when any of the first 1024 bytes is 0 or at least 0x80; false when unreadable.
bool IsBinaryFile(const std::string &fileName);
// True for a ".$$$" file whose first bytes (at least 10 of 50) begin with "Comparing".
bool IsCompareResult(const std::string &fileName);
FileLook LookAtFile(const std::string &fileName);

// The include-path search of OpenSourceFile: the name itself when it exists, else the current
// folder's, else each IncludePath folder's in order; the first that exists, else the last tried.
std::string SourceFileCandidate(const std::string &fileName, const std::string &currentFolder,
                                std::string_view includePath,
                                const std::function<bool(const std::string &)> &exists);

// doDebugFileOpen's names: the listing beside the COD file and the dump's text file.
struct CodDumpNames {
    std::string Listing; // the name without its extension + ".lst"
    std::string Text;    // the whole name + ".txt"
};
CodDumpNames CodDumpNamesFor(const std::string &codFile);
// The text file the COFF viewer writes: the whole name + ".txt".
std::string CoffDumpNameFor(const std::string &coffFile);

// The filter of "Output file"; with a project its own files come first.
std::string OutputFileFilter(const std::string &projectName);

// The tab image of a file: the image of the view action of its kind, -1 for other kinds.
int ImageIndexForFile(std::string_view fileName, const TActionList &actions);

// The system's text for an error number; empty when the system has none.
std::string GetSystemErrorText(int code);

} // namespace qvx
