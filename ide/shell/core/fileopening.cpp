/*
 * Decides how a file is to be opened and returns the decision as an OpenPlan for the caller to
 * carry out. A name goes to PlanOpenByExt first; an extension without a route of its own gives
 * ByType, and PlanOpenByType then settles it from an open type. For the types TypeLooksAtFile
 * accepts, the caller passes in what LookAtFile found, because the two planners never read the
 * file themselves. Other helpers build filters, dump names and candidate paths from plain strings.
 * No state is kept between calls.
 */
#include "ide/shell/core/fileopening.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "platform/textkit.h"
#include "platform/paths.h"
#include "ui/core/actionlist.h"

namespace qvx {

namespace {

constexpr int kMaxFilterEntries = 21;

// Up to count bytes from the start of the file; nothing when it cannot be opened.
std::optional<std::string> firstBytes(const std::string &fileName, std::size_t count)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return std::nullopt;
    // A file shorter than count is no failure: gcount gives the bytes really read, and an empty
    // file gives an empty string, not nullopt.
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

OpenPlan plan(OpenRoute route)
{
    OpenPlan result;
    result.Route = route;
    return result;
}

OpenPlan stylingOff(OpenPlan planned)
{
    planned.StylingOff = true;
    return planned;
}

OpenPlan documentOf(std::string classFor, bool styling = true)
{
    OpenPlan result = plan(OpenRoute::Document);
    result.ClassFor = std::move(classFor);
    result.StylingOff = !styling;
    return result;
}

OpenPlan launch(const char *program)
{
    OpenPlan result = plan(OpenRoute::Launch);
    result.Program = program;
    return result;
}

} // namespace

std::string GetUpperExt(std::string_view fileName)
{
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    return asciiUpperCased(fileName.substr(dot + 1));
}

int FilterIndexOf(std::string_view fileName, std::string_view filter)
{
    if (fileName.find('.') == std::string_view::npos)
        return 0;
    // Both sides are upper-cased before the search. Under kOpenFilter "a.hex" is first found in
    // parts[3], so entry is 2, opentype::Output. "a.zip" is not found even in "*.*" and gives 0,
    // opentype::Look, which leaves the choice to the contents.
    const std::string wanted = "*." + GetUpperExt(fileName);
    const std::vector<std::string_view> parts = splitAt(filter, '|');
    // The pattern lists stand after each description: parts 1, 3, 5 ...
    for (std::size_t i = 1, entry = 1; i < parts.size() && entry <= kMaxFilterEntries;
         i += 2, ++entry) {
        if (asciiUpperCased(parts[i]).find(wanted) != std::string::npos)
            return static_cast<int>(entry);
    }
    return 0;
}

OpenPlan PlanOpenByExt(std::string_view fileName)
{
    const std::string extension = GetUpperExt(fileName);
    if (extension == "C" || extension == "H")
        return plan(OpenRoute::SourceFile);
    if (extension == "LST") {
        OpenPlan listing = stylingOff(plan(OpenRoute::ReadOnly));
        listing.RefreshDebugger = true;
        return listing;
    }
    // By extension a HEX file opens read-only, while the open type Hex gives a document of the
    // "*.hex" class.
    if (extension == "HEX" || extension == "SYM")
        return plan(OpenRoute::ReadOnly);
    if (extension == "TRE")
        return stylingOff(plan(OpenRoute::ReadOnly));
    if (extension == "$$$")
        return documentOf({});
    if (extension == "COD")
        return plan(OpenRoute::CodDebugFile);
    if (extension == "COF" || extension == "O")
        return plan(OpenRoute::CoffDebugFile);
    if (extension == "PJT")
        return plan(OpenRoute::Project);
    // Names without an extension end here too, since GetUpperExt gives them an empty string.
    return plan(OpenRoute::ByType);
}

bool TypeLooksAtFile(int type)
{
    return type == opentype::Look || type == opentype::AllFiles;
}

OpenPlan PlanOpenByType(int type, FileLook look)
{
    // Only this branch reads look, so other types can pass a default FileLook. CompareResult is
    // tested before Binary and wins if both are set. With neither set, the type becomes Text and
    // falls into the switch: type 9 then gives a "*.txt" document with StylingOff true.
    if (TypeLooksAtFile(type)) {
        if (look.CompareResult)
            return documentOf({});
        if (look.Binary)
            return plan(OpenRoute::HexDump);
        type = opentype::Text;
    }
    switch (type) {
    case opentype::Source: {
        OpenPlan source = plan(OpenRoute::SourceFile);
        source.ShowFormat = true;
        return source;
    }
    case opentype::Output:
        return plan(OpenRoute::ReadOnly);
    case opentype::Text:
        return documentOf("*.txt", false);
    case opentype::Cod:
        return plan(OpenRoute::CodDebugFile);
    case opentype::Coff:
        return plan(OpenRoute::CoffDebugFile);
    case opentype::Project:
        return plan(OpenRoute::Project);
    case opentype::Rtf:
        return launch("vexa.exe");
    case opentype::FlowChart:
        return launch("kesh.exe");
    case opentype::Hex:
        return documentOf("*.hex");
    // Numbers without a case, such as a filter position of 10, open as a document under the file's
    // own name.
    default:
        return documentOf({});
    }
}

bool IsBinaryFile(const std::string &fileName)
{
    const auto bytes = firstBytes(fileName, 1024);
    if (!bytes)
        return false;
    for (const char c : *bytes) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and fail the
        // 0x80 test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte >= 0x80)
            return true;
    }
    return false;
}

bool IsCompareResult(const std::string &fileName)
{
    // The name is tested first, so files with another extension are never opened here.
    if (GetUpperExt(fileName) != "$$$")
        return false;
    const auto bytes = firstBytes(fileName, 50);
    // "Comparing" has 9 characters, so a file holding just that word fails the size test; at least
    // one more byte must follow.
    return bytes && bytes->size() >= 10 && bytes->starts_with("Comparing");
}

FileLook LookAtFile(const std::string &fileName)
{
    FileLook look;
    look.CompareResult = IsCompareResult(fileName);
    // IsBinaryFile is skipped for a compare result, so at most one of the two flags is true.
    look.Binary = !look.CompareResult && IsBinaryFile(fileName);
    return look;
}

std::string SourceFileCandidate(const std::string &fileName, const std::string &currentFolder,
                                std::string_view includePath,
                                const std::function<bool(const std::string &)> &exists)
{
    if (exists(fileName))
        return fileName;
    std::string candidate = withTrailingSlash(currentFolder) + fileName;
    if (exists(candidate))
        return candidate;
    for (const std::string_view folder : splitAt(includePath, ';')) {
        if (folder.empty())
            continue;
        candidate = withTrailingSlash(folder) + fileName;
        if (exists(candidate))
            return candidate;
    }
    // The result need not exist, so the caller must still expect the open to fail. For "x.h",
    // current folder "/p" and include path "/a;/b" with no match it is "/b/x.h"; with an empty
    // include path it is "/p/x.h".
    return candidate;
}

CodDumpNames CodDumpNamesFor(const std::string &codFile)
{
    // A dot in a folder's name is no extension.
    const auto slash = codFile.find_last_of('/');
    const auto dot = codFile.find_last_of('.');
    // "/p/main.cod" gives "/p/main.lst" and "/p/main.cod.txt". In "/a.b/main" the dot stands
    // before the last slash, so the whole name is kept and the listing is "/a.b/main.lst".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return {(hasExtension ? codFile.substr(0, dot) : codFile) + ".lst", codFile + ".txt"};
}

std::string CoffDumpNameFor(const std::string &coffFile)
{
    return coffFile + ".txt";
}

std::string OutputFileFilter(const std::string &projectName)
{
    const std::string filter = "Output files|*.lst;*.sta;*.tre;*.sym;*.hex;*.cof;*.cod;*.err";
    if (projectName.empty())
        return filter;
    // The description holds no "*", so replacing each one changes the patterns only. Project
    // "demo" gives "Project Output files|demo.lst;demo.sta;..." followed by "|All Output
    // files|*.lst;*.sta;...".
    std::string own;
    for (const char c : filter) {
        if (c == '*')
            own += projectName;
        else
            own += c;
    }
    return "Project " + own + "|All " + filter;
}

int ImageIndexForFile(std::string_view fileName, const TActionList &actions)
{
    struct KindImage {
        const char *extension;
        const char *action;
    };
    static constexpr KindImage kImages[] = {
        {"COF", "ViewCOFFAct"},          {"COD", "ViewCODAct"},
        {"LST", "ActionViewList"},       {"STA", "ActionViewStatistics"},
        {"SYM", "ActionViewMap"},        {"TRE", "ActionViewCallTree"},
        {"HEX", "ViewHexAction"},
    };
    const std::string extension = GetUpperExt(fileName);
    for (const KindImage &kind : kImages) {
        if (extension == kind.extension) {
            // An action missing from the list gives -1, the same answer as an unknown kind of
            // file.
            const TAction *action = actions.Find(kind.action);
            return action ? action->ImageIndex() : -1;
        }
    }
    return -1;
}

std::string GetSystemErrorText(int code)
{
    // The code is read as an errno value, which is what the generic category describes.
    std::string text = std::generic_category().message(code);
    // The C library names numbers it does not know "Unknown error N".
    if (text.starts_with("Unknown error"))
        return {};
    return text;
}

} // namespace qvx
