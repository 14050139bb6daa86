/*
 * Keeps a tree of keys and typed values in one INI file by turning a root and key path into a
 * section name and a value into an escaped line. The object holds just the file's name: methods
 * that look at stored data call readIniText anew, and those that change it hand editIniText a
 * function building the new text from the one it is given. Names pass through sectionName and
 * valueKey on the way in and unescapeRegistryText on the way out. Creating and writing call
 * prepareFile first, so that the file's folder is there for the edit.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>

#include "platform/initext.h"
#include "platform/inistore.h"
#include "platform/ioerror.h"
#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kDefaultValueName = "@";
constexpr std::string_view kStringPrefix = "sz:";
constexpr std::string_view kIntegerPrefix = "dword:";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string_view rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    // Reached just by a value outside the enumerators, which then counts as CurrentUser.
    return "HKEY_CURRENT_USER";
}

// '%' is in the set so that the text "%41" is stored as "%2541" and does not come back as "A". The
// control bytes include the line feed, which would end the value's line.
bool mustEscape(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == '%' || byte == '=' || byte == ';' ||
           byte == '[' || byte == ']' || byte == '@';
}

// The section of a key: the root's name and the escaped names of the path.
std::string sectionName(RegistryRoot root, std::string_view key)
{
    std::string section(rootName(root));
    // Empty names are dropped, so "\Software\\QVX" under CurrentUser gives
    // "HKEY_CURRENT_USER\Software\QVX", the same section as "Software\QVX".
    while (!key.empty()) {
        const std::size_t slash = key.find('\\');
        const std::string_view name = key.substr(0, slash);
        if (!name.empty())
            section.append("\\").append(escapeRegistryText(name));
        // Must come before remove_prefix: npos + 1 wraps to 0, so nothing would be removed and the
        // loop would not end.
        if (slash == std::string_view::npos)
            break;
        key.remove_prefix(slash + 1);
    }
    return section;
}

// sectionName puts a backslash before each name it adds, so a section with none means that the
// path was empty or held nothing but backslashes.
bool isRootSection(std::string_view section)
{
    return section.find('\\') == std::string_view::npos;
}

// The section itself or a key below it.
bool isAtOrBelow(std::string_view name, std::string_view section)
{
    // The size test keeps the index in range, and the backslash test keeps siblings apart: a
    // section ending in "\Soft" covers "\Soft\A" but not "\Software", where the byte after the
    // prefix is 'w'.
    return equalsIgnoringCase(name, section) ||
           (name.size() > section.size() && name[section.size()] == '\\' &&
            startsWithIgnoringCase(name, section));
}

// A value really named "@" is escaped to "%40", so it cannot collide with the mark of the default
// value.
std::string valueKey(std::string_view name)
{
    return name.empty() ? std::string(kDefaultValueName) : escapeRegistryText(name);
}

std::optional<std::uint32_t> parseDword(std::string_view digits)
{
    // Eight hex digits fill 32 bits, so this limit makes the narrowing cast below lossless.
    // "123456789" is refused here and an empty text by parseHex, while "2A" is read as 42.
    if (digits.size() > 8)
        return std::nullopt;
    const std::optional<std::uint64_t> value = parseHex(digits);
    return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value)) : std::nullopt;
}

// An integer counts as one only when its digits parse, so "dword:12G" is Unknown. ReadInteger
// relies on this when it uses parseDword's result unchecked.
RegistryDataType dataType(std::string_view stored)
{
    if (startsWithIgnoringCase(stored, kStringPrefix))
        return RegistryDataType::String;
    if (startsWithIgnoringCase(stored, kIntegerPrefix) &&
        parseDword(stored.substr(kIntegerPrefix.size())))
        return RegistryDataType::Integer;
    return RegistryDataType::Unknown;
}

// Makes the missing folders of path's folder, each for the user only.
void makeFolders(const std::string &fileName)
{
    // A name without '/' lies in the current folder and one like "/registry.ini" in the root
    // folder, so there is nothing to make.
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string folder = fileName.substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return;
    // The folder is handed on as if it were a file name, so its parents are made first: for
    // "/a/b/registry.ini", "/a" comes before "/a/b".
    makeFolders(folder);
    // EEXIST is no failure: another process may have made the folder since the stat above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw IoError::fromErrno(fileName);
}

} // namespace

std::string escapeRegistryText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a plain char may be negative from 0x80 up; it would then pass as a
        // control byte and give a negative index into kHexDigits.
        const auto byte = static_cast<unsigned char>(text[i]);
        // Blanks inside the text stay as they are: " a b " becomes "%20a b%20".
        const bool blankAtEnd = byte == ' ' && (i == 0 || i + 1 == text.size());
        if (!mustEscape(byte) && !blankAtEnd) {
            out += text[i];
            continue;
        }
        out += '%';
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
    return out;
}

std::string unescapeRegistryText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "50%" and "%4" keep their '%'. A decoded byte
        // is not looked at again: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string Registry::DefaultFileName()
{
    // A variable set to nothing counts as unset. The default constructor asks once, so a later
    // change of the variable does not move an existing object.
    if (const char *named = std::getenv("QVX_REGISTRY"); named && *named)
        return named;
    return configFolder() + "qvx/registry.ini";
}

Registry::Registry() : Registry(DefaultFileName()) {}

Registry::Registry(std::string fileName) : m_fileName(std::move(fileName)) {}

void Registry::prepareFile() const
{
    makeFolders(m_fileName);
}

bool Registry::KeyExists(RegistryRoot root, std::string_view key) const
{
    const std::string section = sectionName(root, key);
    // A root exists without being stored, so the file is not read for it.
    if (isRootSection(section))
        return true;
    const auto text = readIniText(m_fileName);
    // A deeper section is enough: with only "A\B\C" stored under the root, "A" and "A\B" exist
    // too.
    return std::any_of(text->sections().begin(), text->sections().end(),
                       [&](const IniText::Section &s) { return isAtOrBelow(s.name, section); });
}

void Registry::CreateKey(RegistryRoot root, std::string_view key)
{
    const std::string section = sectionName(root, key);
    // A key that exists merely through a deeper section gets no section of its own here.
    if (isRootSection(section) || KeyExists(root, key))
        return;
    prepareFile();
    editIniText(
        m_fileName, [&](const IniText &text) { return text.withSection(section); }, 0600);
}

void Registry::DeleteKey(RegistryRoot root, std::string_view key)
{
    const std::string section = sectionName(root, key);
    // Without this test isAtOrBelow would match the sections of the whole root, and the edit would
    // drop them all.
    if (isRootSection(section))
        throw IoError(m_fileName, "cannot delete the root key " + section);
    editIniText(m_fileName, [&](const IniText &text) {
        return text.withoutSections(
            [&](std::string_view name) { return isAtOrBelow(name, section); });
    });
}

std::vector<std::string> Registry::GetKeyNames(RegistryRoot root, std::string_view key) const
{
    // The trailing backslash leaves out the key's own section and siblings such as "Software2" for
    // "Software".
    const std::string prefix = sectionName(root, key) + "\\";
    const auto text = readIniText(m_fileName);
    std::vector<std::string> names;
    for (std::string_view section : text->sectionNames()) {
        if (!startsWithIgnoringCase(section, prefix))
            continue;
        std::string_view below = section.substr(prefix.size());
        // Keeps the direct subkey alone: "Shell\Open\Command" gives "Shell".
        below = below.substr(0, below.find('\\'));
        const std::string name = unescapeRegistryText(below);
        // Several sections can lie below one subkey, so it turns up repeatedly; the spelling met
        // first is kept.
        if (name.empty() || std::any_of(names.begin(), names.end(), [&](const std::string &n) {
                return equalsIgnoringCase(n, name);
            }))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                return asciiLower(x) < asciiLower(y);
                                            });
    });
    return names;
}

std::vector<std::string> Registry::GetValueNames(RegistryRoot root, std::string_view key) const
{
    const auto text = readIniText(m_fileName);
    std::vector<std::string> names;
    if (const IniText::Section *section = text->find(sectionName(root, key))) {
        // The stored name is compared before it is unescaped, so "%40" comes back as a value named
        // "@" and not as the default one.
        for (std::string_view name : text->keyNames(*section))
            names.push_back(name == kDefaultValueName ? std::string()
                                                      : unescapeRegistryText(name));
    }
    return names;
}

bool Registry::ValueExists(RegistryRoot root, std::string_view key, std::string_view name) const
{
    return readIniText(m_fileName)->find(sectionName(root, key), valueKey(name)) != nullptr;
}

RegistryDataType Registry::GetDataType(RegistryRoot root, std::string_view key,
                                       std::string_view name) const
{
    const auto text = readIniText(m_fileName);
    const IniText::Key *value = text->find(sectionName(root, key), valueKey(name));
    return value ? dataType(value->value) : RegistryDataType::Unknown;
}

std::string Registry::ReadString(RegistryRoot root, std::string_view key, std::string_view name,
                                 std::string_view defaultValue) const
{
    const auto text = readIniText(m_fileName);
    const IniText::Key *value = text->find(sectionName(root, key), valueKey(name));
    if (!value || dataType(value->value) != RegistryDataType::String)
        return std::string(defaultValue);
    return unescapeRegistryText(value->value.substr(kStringPrefix.size()));
}

std::int32_t Registry::ReadInteger(RegistryRoot root, std::string_view key, std::string_view name,
                                   std::int32_t defaultValue) const
{
    const auto text = readIniText(m_fileName);
    const IniText::Key *value = text->find(sectionName(root, key), valueKey(name));
    if (!value || dataType(value->value) != RegistryDataType::Integer)
        return defaultValue;
    // dataType has accepted the digits, so the optional holds a value. The cast brings the sign
    // back: "FFFFFFFF" reads as -1.
    return static_cast<std::int32_t>(*parseDword(value->value.substr(kIntegerPrefix.size())));
}

void Registry::WriteString(RegistryRoot root, std::string_view key, std::string_view name,
                           std::string_view value)
{
    const std::string section = sectionName(root, key);
    // An empty value is stored as "sz:", which keeps it apart from a missing one.
    const std::string stored = std::string(kStringPrefix) + escapeRegistryText(value);
    prepareFile();
    editIniText(
        m_fileName,
        [&](const IniText &text) { return text.withValue(section, valueKey(name), stored); },
        0600);
}

void Registry::WriteInteger(RegistryRoot root, std::string_view key, std::string_view name,
                            std::int32_t value)
{
    const std::string section = sectionName(root, key);
    std::string stored(kIntegerPrefix);
    const auto bits = static_cast<std::uint32_t>(value);
    // Goes from the highest four bits down, so there are eight digits whatever the value: 42 gives
    // "0000002A" and -1 gives "FFFFFFFF".
    for (int shift = 28; shift >= 0; shift -= 4)
        stored += kHexDigits[(bits >> shift) & 0x0F];
    prepareFile();
    editIniText(
        m_fileName,
        [&](const IniText &text) { return text.withValue(section, valueKey(name), stored); },
        0600);
}

void Registry::DeleteValue(RegistryRoot root, std::string_view key, std::string_view name)
{
    const std::string section = sectionName(root, key);
    // An empty name deletes the default value, as valueKey turns it into "@".
    editIniText(m_fileName,
                [&](const IniText &text) { return text.withoutKey(section, valueKey(name)); });
}

} // namespace qvx
