// IniText: the parsed form of one INI file's bytes, and the edits that produce new bytes from it.
// No I/O here: IniFile and the registry store read, cache and write the files.
//
// Reading rules (those of the Windows profile files our settings come from):
// - a line ends at CRLF, LF or CR; a file's line end is the first one it has (LF when none);
// - a section header is a line whose first non-blank character is "[", with a "]" after it;
//   the name is the text between "[" and the last "]", trimmed of blanks and tabs;
// - in a section, a line holding "=" whose first non-blank character is neither ";" nor "[" is
//   a key line; the key is the text before the first "=", trimmed, and must not be empty; the
//   value is the text after it, trimmed, with one pair of matching surrounding quotes
//   (double or single) removed;
// - every other line (comments, blank lines, lines before the first section) is kept as it is;
// - names compare without regard to ASCII case; the first matching section and, within it, the
//   first matching key win; names keep the spelling of the file.
// A UTF-8 byte order mark at the start of the file is skipped. Bytes are never altered.
#pragma once

#include "platform/textkit.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// Names compared without regard to ASCII case; bytes above 127 compare as they are.
std::size_t hashNoCase(std::string_view text);


// Finds items by name without regard to ASCII case: an open-addressing table of item numbers
// that keeps the first item of each name. Items are told apart by the caller's `same`.
class NameIndex {
public:
    void reset(std::size_t itemCount);
    // Adds the item unless an item that is `same` is there already.
    template <class Same>
    void insertFirst(std::size_t hash, std::uint32_t item, Same same)
    {
        for (std::size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            if (m_slots[slot] == 0) {
                m_slots[slot] = item + 1;
                return;
            }
            if (same(m_slots[slot] - 1))
                return;
        }
    }
    template <class Same>
    std::optional<std::uint32_t> find(std::size_t hash, Same same) const
    {
        if (m_slots.empty())
            return std::nullopt;
        for (std::size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            if (m_slots[slot] == 0)
                return std::nullopt;
            if (same(m_slots[slot] - 1))
                return m_slots[slot] - 1;
        }
    }

private:
    std::vector<std::uint32_t> m_slots; // item + 1; 0 is free
    std::size_t m_mask = 0;
};

class IniText {
public:
    struct Key {
        std::string_view name;  // trimmed, as spelt in the file
        std::string_view value; // trimmed, one pair of surrounding quotes removed
        std::size_t line;
        std::uint32_t section;  // index into sections()
    };
    struct Section {
        std::string_view name;
        std::size_t header;   // line of "[name]"
        std::size_t end;      // first line after the section's body (next header or line count)
        std::size_t firstKey; // the section's keys are keys()[firstKey, keyEnd)
        std::size_t keyEnd;
    };

    explicit IniText(std::string bytes);
    // The views point into the object's own bytes: it stays where it was made.
    IniText(const IniText &) = delete;
    IniText &operator=(const IniText &) = delete;

    const std::string &bytes() const { return m_bytes; }
    std::string_view lineEnd() const { return m_lineEnd; }
    std::size_t lineCount() const { return m_lines.size(); }

    // Every section in file order, a name that occurs twice included.
    const std::vector<Section> &sections() const { return m_sections; }
    const Section *find(std::string_view sectionName) const;
    const Key *find(std::string_view sectionName, std::string_view keyName) const;
    const Key *find(const Section &section, std::string_view keyName) const;
    // Section names in file order, each once, spelt as first seen.
    std::vector<std::string_view> sectionNames() const;
    // Every key line of the section, in file order.
    std::span<const Key> keys(const Section &section) const;
    // The section's key names in file order, each once, spelt as first seen.
    std::vector<std::string_view> keyNames(const Section &section) const;

    // Edits: the bytes of the file after the change; untouched lines stay byte for byte and new
    // lines take the file's line end.
    // Sets the key's value: replaces the first matching key line (keeping the file's spelling of
    // the key and the line's own line end), or adds "key=value" after the last key line of the
    // first matching section (right after its header when it has none), or appends a new section.
    std::string withValue(std::string_view sectionName, std::string_view keyName,
                          std::string_view value) const;
    // Removes every line of the key in the first matching section.
    std::string withoutKey(std::string_view sectionName, std::string_view keyName) const;
    // Appends an empty section when no section of that name exists.
    std::string withSection(std::string_view sectionName) const;
    // Removes each section (header, keys, comments and blank lines up to the next header) whose
    // name the predicate accepts.
    std::string withoutSections(const std::function<bool(std::string_view)> &remove) const;

private:
    struct Line {
        std::size_t begin; // first byte
        std::size_t end;   // the line end's first byte
        std::size_t next;  // first byte of the next line
    };
    std::string_view text(const Line &line) const;
    void splitLines();
    void parse();
    void index();
    // The bytes with extra lines inserted before line `before`; a preceding line that has no
    // line end gets one.
    std::string inserted(std::size_t before, std::string_view lines) const;
    // The bytes without the lines marked in drop (each with its line end).
    std::string withoutLines(const std::vector<bool> &drop) const;

    std::string m_bytes;
    std::string_view m_lineEnd = "\n";
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::vector<Key> m_keys;
    NameIndex m_sectionIndex; // first section of each name
    NameIndex m_keyIndex;     // first key of each name in each section
};

} // namespace qvx
