/*
 * Turns the text of a compiler statistics file into a model, line by line, with a small state
 * machine. A heading line switches the section and restarts its line count; the lines after it go
 * to that section's handler, which splits them into fields or picks a slot by the count. Lines
 * before the first heading are passed over, and the end heading stops the reading. A row of the
 * wrong shape throws InvalidFile, which ParseStaFile turns into an error message in an otherwise
 * empty model.
 */
#include "ide/documents/core/viewers/stafile.h"

#include <stdexcept>

#include "ide/documents/core/base/textlines.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

enum class Section { None, Usage, Files, Functions, Metrics, Segments, End };

struct Heading {
    std::string_view Key; // the first 8 characters, upper-cased
    Section Starts;
};

constexpr Heading kHeadings[] = {
    {"ROM USED", Section::Usage},     {"LINES ST", Section::Files},
    {"PAGE ROM", Section::Functions}, {"PROGRAM ", Section::Metrics},
    {" SEGMENT", Section::Segments},  {"THE FOLL", Section::End},
};

class InvalidFile : public std::runtime_error {
public:
    InvalidFile() : std::runtime_error("Invalid File.") {}
};

Section headingOf(std::string_view line)
{
    // A heading needs something after its 8 characters, so a line of exactly "ROM USED" is not
    // one.
    if (line.size() <= 8)
        return Section::None;
    for (const Heading &heading : kHeadings) {
        if (equalsIgnoringCase(line.substr(0, 8), heading.Key))
            return heading.Starts;
    }
    return Section::None;
}

bool onlyDashesAndBlanks(std::string_view line)
{
    return line.find_first_not_of("- ") == std::string_view::npos;
}

// The line without the first occurrence of key (searched without regard to case), trimmed:
// the compiler pads the value after the key.
std::string trimmedWithout(std::string_view line, std::string_view key)
{
    // For "ROM USED:   1200" and the key "ROM USED: " the two padding blanks left over are
    // trimmed, giving "1200". A line without the key comes back unchanged.
    for (std::size_t at = 0; at + key.size() <= line.size(); ++at) {
        if (equalsIgnoringCase(line.substr(at, key.size()), key)) {
            const std::string rest =
                std::string(line.substr(0, at)) + std::string(line.substr(at + key.size()));
            return std::string(trimControls(rest));
        }
    }
    return std::string(line);
}

class StaReader {
public:
    explicit StaReader(StaModel &model) : m_model(model) {}

    // False once the end section is reached.
    bool take(std::string_view raw)
    {
        // Tested on the untrimmed line, because the key " SEGMENT" begins with a blank that
        // trimming would take away.
        const Section heading = headingOf(raw);
        if (heading != Section::None) {
            m_section = heading;
            m_taken = 0;
            if (heading == Section::End)
                return false;
            if (heading != Section::Usage)
                return true;
        }
        const std::string_view line = trimControls(raw);
        // Skipped lines do not reach the count below, so rulers and empty lines cannot shift the
        // slots in usage() or the first line in metric().
        if (line.empty() || onlyDashesAndBlanks(line))
            return true;
        switch (m_section) {
        case Section::Usage: usage(line); break;
        case Section::Files: file(line); break;
        case Section::Functions: function(line); break;
        case Section::Metrics: metric(line); break;
        case Section::Segments: segment(line); break;
        case Section::None:
        case Section::End: break;
        }
        // Raised after the handler ran, so handlers see 0 for the first line of their section.
        ++m_taken;
        return true;
    }

private:
    void usage(std::string_view line)
    {
        switch (m_taken) {
        case 0: m_model.RomUsed[0] = trimmedWithout(line, "ROM USED: "); break;
        case 1:
        case 2:
        case 3: m_model.RomUsed[m_taken] = line; break;
        case 4: m_model.RamUsed[0] = trimmedWithout(line, "RAM USED: "); break;
        case 5: m_model.RamUsed[1] = line; break;
        case 6: m_model.StackUsed = trimmedWithout(line, "STACK USED: "); break;
        default: break;
        }
    }

    void file(std::string_view line)
    {
        const auto fields = BlankFields(line);
        if (fields.size() < 3)
            throw InvalidFile();
        // Three fields mean the totals row, which has no file name; its third field is not kept.
        if (fields.size() == 3) {
            m_model.FilesLinesTotal = fields[0];
            m_model.FilesStatementsTotal = fields[1];
            return;
        }
        // The name runs to the end of the line, blanks and all; it is looked for after the
        // third field so that a name that also stands in a number is not cut there.
        const std::size_t afterThird = fields[2].data() + fields[2].size() - line.data();
        const std::size_t name = line.find(fields[3], afterThird);
        m_model.Files.push_back({std::string(fields[0]), std::string(fields[1]),
                                 std::string(fields[2]), std::string(line.substr(name))});
    }

    void function(std::string_view line)
    {
        const auto fields = BlankFields(line);
        // A row has either 5 fields or at least 7. Six are refused, since it would be unclear
        // which column is absent.
        if (fields.size() < 5 || fields.size() == 6)
            throw InvalidFile();
        StaFunctionRow row;
        for (std::size_t i = 0; i < 4; ++i)
            row[i] = fields[i];
        if (fields.size() == 5) {
            // The short form has no Volume and Diff: the fifth field is the function, and columns
            // 4 and 5 stay empty.
            row[6] = fields[4];
        } else {
            for (std::size_t i = 4; i < 7; ++i)
                row[i] = fields[i];
        }
        m_model.Functions.push_back(std::move(row));
    }

    void metric(std::string_view line)
    {
        // The first line of the section fixes where values start. In "Files   12" the last blank
        // is at 7, so the column is 8, and "Lines   340" is then cut into "Lines" and "340".
        if (m_taken == 0) {
            const std::size_t blank = line.find_last_of(' ');
            if (blank == std::string_view::npos)
                throw InvalidFile();
            m_valueColumn = blank + 1;
        }
        // A line shorter than the column becomes a label with an empty value; without the limit
        // substr would throw.
        const std::size_t at = std::min(m_valueColumn, line.size());
        m_model.Metrics.push_back({std::string(trimControls(line.substr(0, at))),
                                   std::string(trimControls(line.substr(at)))});
    }

    void segment(std::string_view line)
    {
        const auto fields = BlankFields(line);
        if (fields.size() != 3)
            throw InvalidFile();
        m_model.Segments.push_back(
            {std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
    }

    StaModel &m_model;
    Section m_section = Section::None;
    int m_taken = 0; // lines taken in the current section
    std::size_t m_valueColumn = 0;
};

} // namespace

StaModel ParseStaFile(std::string_view bytes)
{
    StaModel model;
    StaReader reader(model);
    int lineNumber = 0;
    try {
        for (const std::string_view line : splitLines(bytes)) {
            // Raised before the line is taken, so the message names the failing line, counted from
            // 1.
            ++lineNumber;
            if (!reader.take(line))
                break;
        }
    } catch (const InvalidFile &) {
        // Drops the rows read before the failure, so a half-read file is not shown as a whole one.
        model = StaModel();
        model.Error = "Error in file at line " + std::to_string(lineNumber) + ".";
    }
    return model;
}

} // namespace qvx
