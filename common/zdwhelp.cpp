#include "common/zdwhelp.h"

#include <cstdio>
#include <utility>

#include "common/zk_dirs.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shellopen.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr int kSingleFileThreshold = 99999;
constexpr unsigned kFirstWarning = 200; // message numbers mod 1000 from here on are warnings
constexpr std::string_view kErrorsPage = "Error_Messages/Errors.htm";
constexpr std::string_view kWarningsPage = "Warnings/Warnings.htm";
constexpr std::string_view kContentsPage = "index.htm";
constexpr std::string_view kIndexPage = "keywords.htm";
constexpr std::string_view kContextMap = "context.map";

// Set by the main window (or qvxc) and read by every help request, all on one thread.
struct HelpState {
    std::string first;
    std::string second;
    int threshold = kSingleFileThreshold;
    HelpReporter reporter;
};

HelpState &state()
{
    static HelpState instance;
    return instance;
}

void report(std::string_view text)
{
    if (const HelpReporter &reporter = state().reporter) {
        reporter(text);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// The help folder as the disk spells it.
std::string helpFolder(const std::string &name)
{
    return withTrailingSlash(resolveName(GetVircDir(), "help/" + name));
}

const std::string &chosenFolder(bool second)
{
    return second ? state().second : state().first;
}

bool isUrlSafe(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// Blanks and every byte outside the plain set are written as %XX, so a folder name with
// blanks or UTF-8 reaches the browser as the same file.
std::string percentEncoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUrlSafe(c)) {
            encoded += ch;
            continue;
        }
        encoded += '%';
        encoded += kHex[c >> 4];
        encoded += kHex[c & 0x0f];
    }
    return encoded;
}

std::string fileUrl(const std::string &path, std::string_view anchor)
{
    const std::string absolute = hasDrivePart(path) ? path : currentFolder() + path;
    std::string url = "file://" + percentEncoded(absolute);
    if (!anchor.empty())
        url += "#" + percentEncoded(anchor);
    return url;
}

// Whether text is number written in decimal digits.
bool namesNumber(std::string_view text, std::uint16_t number)
{
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(ch - '0');
    }
    return value == number;
}

// The anchor that folder's "context.map" gives for number: the text after '#' of the line
// "number=page#anchor". None when the map, the line or the anchor is missing.
std::string contextAnchor(const std::string &folder, std::uint16_t number)
{
    const Result<std::string> map = readFileBytes(folder + std::string(kContextMap));
    if (!map)
        return {};
    for (std::string_view line : splitAt(*map, '\n')) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !namesNumber(trimBlanks(line.substr(0, equals)), number))
            continue;
        const std::string_view target = trimBlanks(line.substr(equals + 1));
        const std::size_t hash = target.find('#');
        return hash == std::string_view::npos ? std::string() : std::string(target.substr(hash + 1));
    }
    return {};
}

// The page below folder as the disk spells it; a page text can never lead out of the folder.
std::string pagePath(const std::string &folder, std::string_view page)
{
    const std::string inside = lexicallyNormal("/" + std::string(page)).substr(1);
    return folder.empty() ? inside : resolveName(folder, inside);
}

// Opens folder's page at anchor, or says why it cannot.
void openPage(const std::string &folder, std::string_view page, std::string_view anchor = {})
{
    const std::string path = pagePath(folder, page);
    if (folder.empty() || !folderExists(folder) || !fileExists(path)) {
        report("Help is not available: " + path);
        return;
    }
    if (const Result<void> opened = shellOpen(fileUrl(path, anchor)); !opened)
        report(opened.error().text());
}

} // namespace

bool LoadHtmlHelp()
{
    return folderExists(GetVircDir() + "help/");
}

void FreeHtmlHelp() {}

void SetHelpFile(const std::string &Name)
{
    state().first = helpFolder(Name);
    state().threshold = kSingleFileThreshold;
}

void SetHelpFiles(const std::string &FirstName, int Threshold, const std::string &SecondName)
{
    state().second = helpFolder(SecondName);
    state().threshold = Threshold;
    state().first = helpFolder(FirstName);
}

void ShowHelpTopic(const std::string &Topic, bool Second)
{
    std::string page = Topic;
    for (char &ch : page) {
        if (ch == '#')
            ch = '_';
    }
    openPage(chosenFolder(Second), page + ".htm");
}

void ShowMessageHelp(std::uint16_t Number)
{
    const std::string &folder = chosenFolder(Number >= state().threshold);
    const std::string_view page = Number % 1000 >= kFirstWarning ? kWarningsPage : kErrorsPage;
    openPage(folder, page, folder.empty() ? std::string() : contextAnchor(folder, Number));
}

void ShowMessageHelpAnchor(std::uint16_t Number)
{
    const unsigned n = Number % 1000;
    if (n >= kFirstWarning)
        openPage(chosenFolder(false), kWarningsPage, "W" + std::to_string(n));
    else
        openPage(chosenFolder(false), kErrorsPage, "E" + std::to_string(n));
}

void ShowHelpContents(bool Second)
{
    openPage(chosenFolder(Second), kContentsPage);
}

void ShowHelpIndex()
{
    openPage(chosenFolder(false), kIndexPage);
}

std::string HelpFileFolder(bool Second)
{
    return chosenFolder(Second);
}

void SetHelpReporter(HelpReporter reporter)
{
    state().reporter = std::move(reporter);
}

} // namespace qvx
