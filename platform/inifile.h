// IniFile: an INI file read and written key by key, with the profile-file rules every settings,
// desktop, project, profile and snapshot file of the product relies on.
//
// - Section and key names compare without regard to ASCII case after trimming blanks; the first
//   matching section and the first matching key win; names keep the file's spelling.
// - A value is the text after the first "=", trimmed of blanks and tabs, with one pair of
//   matching surrounding quotes (double or single) removed on read. A write stores the value as
//   given: no quoting, no escaping.
// - Every read takes a default, given for a missing file, section or key. Reads never fail.
// - Comment lines (";" first), lines without "=" and lines before the first section are kept.
// - Every write reaches the file before it returns; untouched lines stay byte for byte; new
//   lines take the file's line end (CRLF, LF or CR; LF in a new file); an existing key's line
//   becomes key=value with the key spelt as in the file; a new key goes after the last key line
//   of its section; a new section is appended at the end. A write that fails throws IoError
//   naming the file and leaves the file as it was; a read-only file is never changed.
// - Reads see what other objects, threads and processes wrote since: the file is parsed once
//   and parsed again only when it changed.
// The parsing details are in initext.h, the caching and writing in inistore.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvx {

class IniFile {
public:
    // A relative name is taken from the current folder now, so that a later change of the
    // current folder does not move the file.
    explicit IniFile(const std::string &fileName);

    const std::string &FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // An optional sign and decimal digits, or "$" or "0x" and up to eight hex digits (taken as
    // 32 bits, so "$FFFFFFFF" is -1); anything else gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // ReadInteger not equal to 0; a value that is no number gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // The section's key names in file order, each once.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Every section name in file order, each once, an empty section included.
    std::vector<std::string> ReadSections() const;
    // "key=value" for each key of ReadSection, with the value as ReadString gives it.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    // True when the file has a header of that name, also one with no keys.
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Names and values must fit on one line, a key must be a key when read back (not empty, no
    // "=", not starting with ";" or "["): otherwise IoError, and the file is not touched.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Removes the section, every section of that name when the file has it twice.
    void EraseSection(std::string_view section);
    // Removes the key's lines from the section that reads see.
    void DeleteKey(std::string_view section, std::string_view key);

private:
    std::string m_fileName;
};

// Many writes to one INI file that reach it with one write, for a caller that saves a whole
// layout at once. Sections given whole replace every section of their name (a layout saved
// anew leaves no stale keys); single keys are set as WriteString sets them. Nothing reaches the
// file before Commit; the names and values are checked as WriteString checks them.
class IniBatch {
public:
    explicit IniBatch(IniFile &file) : m_file(file) {}

    // Replaces the section by these keys, in this order (the first value of a key wins).
    void ReplaceSection(std::string_view section,
                        std::vector<std::pair<std::string, std::string>> keys);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Removes every section of that name.
    void EraseSection(std::string_view section);
    void Commit();

private:
    struct Change {
        std::string section;
        std::vector<std::pair<std::string, std::string>> keys;
        enum class Kind { Replace, Set, Erase } kind;
    };
    IniFile &m_file;
    std::vector<Change> m_changes;
};

// The number rules of ReadInteger.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

// The keys of a section that are numbers from 1 to count, in number order, each number once:
// only keys the file holds are looked at, so a huge count costs nothing.
std::vector<std::string> NumberedKeys(const IniFile &file, std::string_view section,
                                      std::int32_t count);

// A list's count as the file states it, from 0 to the number of keys the section holds: a loop
// over it cannot run on past what the file holds.
std::int32_t ReadListCount(const IniFile &file, std::string_view section, std::string_view key,
                           std::int32_t defaultValue = 0);

} // namespace qvx
