/*
 * Builds a call tree from lines whose depth is drawn with box characters. parseLine counts the
 * marks in front of a line and splits the rest into a node's fields; TreeBuilder then hangs the
 * node under the right parent, starting from the node placed last. Lines therefore have to be
 * placed in file order. Children keep that order, while roots are put in reverse. ParseTreFile
 * copies the finished tree into the model only when no line failed, and otherwise leaves a
 * message.
 */
#include "ide/documents/core/viewers/trefile.h"

#include <memory>
#include <stdexcept>

#include "ide/documents/core/base/textlines.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr char kCorner = '\xC0';   // the root's branch mark begins with these two
constexpr char kDash = '\xC4';
constexpr char kVertical = '\xB3'; // a level group may begin with it or a blank
constexpr std::size_t kLevelWidth = 3;
constexpr std::size_t kBranchMarkWidth = 2;

struct ParsedLine {
    int Level = 0;
    TreNode Node;
};

// The node of one line, or none for a line that holds nothing after its marks.
bool parseLine(std::string_view line, ParsedLine &parsed)
{
    parsed.Level = 0;
    // One group of three bytes is one level: a vertical bar and two blanks before the branch mark
    // give level 1. The min keeps a shorter remainder from being cut past its end, which
    // remove_prefix does not allow.
    while (!line.empty() && (line.front() == ' ' || line.front() == kVertical)) {
        line.remove_prefix(std::min(kLevelWidth, line.size()));
        ++parsed.Level;
    }
    line.remove_prefix(std::min(kBranchMarkWidth, line.size()));
    const auto fields = BlankFields(line);
    if (fields.empty())
        return false;
    TreNode &node = parsed.Node;
    node = TreNode();
    node.Item = fields[0];
    if (fields.size() > 1) {
        // "0/120" gives page "0" and ROM "120"; without a slash the whole field is the page and
        // the ROM stays empty.
        const std::string_view pageRom = fields[1];
        const std::size_t slash = pageRom.find('/');
        node.Page = pageRom.substr(0, slash);
        if (slash != std::string_view::npos)
            node.Rom = pageRom.substr(slash + 1);
    }
    if (fields.size() > 2) {
        std::string ram(fields[2]);
        // Takes out the first "RAM=", so "RAM=14" becomes "14"; a field without it is kept whole.
        for (std::size_t at = 0; at + 4 <= ram.size(); ++at) {
            if (equalsIgnoringCase(std::string_view(ram).substr(at, 4), "RAM=")) {
                ram.erase(at, 4);
                break;
            }
        }
        node.Ram = std::move(ram);
    }
    return true;
}

class InvalidFile : public std::runtime_error {
public:
    InvalidFile() : std::runtime_error("Invalid File.") {}
};

// The tree as it grows: each placed node knows its level and its parent, so the next line can
// climb from the last node added.
class TreeBuilder {
public:
    void place(ParsedLine parsed)
    {
        Placed *current = m_last;
        // Climbs to the nearest node that is not deeper than the new line. After a node at level
        // 3, a line at level 1 stops at the level 1 ancestor and becomes its sibling.
        while (current && parsed.Level < current->Level)
            current = current->Parent;
        Placed *parent = nullptr;
        if (parsed.Level == 0) {
            parent = &m_top; // the newest root comes first
            parent->Children.insert(parent->Children.begin(), std::make_unique<Placed>());
            m_last = parent->Children.front().get();
        } else {
            // A line may go one level deeper than the node before it, not more. With nothing
            // placed yet current is null, so a first node below level 0 is refused as well.
            if (current && current->Level + 1 == parsed.Level)
                parent = current;
            else if (current && current->Level == parsed.Level)
                parent = current->Parent;
            else
                throw InvalidFile();
            parent->Children.push_back(std::make_unique<Placed>());
            m_last = parent->Children.back().get();
        }
        m_last->Level = parsed.Level;
        m_last->Parent = parent;
        m_last->Node = std::move(parsed.Node);
    }

    std::vector<TreNode> roots() const { return collect(m_top).Children; }

private:
    struct Placed {
        int Level = -1;
        Placed *Parent = nullptr;
        TreNode Node;
        // Held by pointer so that nodes stay where they are when the vector grows or a root is
        // inserted in front; m_last and Parent point at them.
        std::vector<std::unique_ptr<Placed>> Children;
    };

    static TreNode collect(const Placed &placed)
    {
        TreNode node = placed.Node;
        for (const auto &child : placed.Children)
            node.Children.push_back(collect(*child));
        return node;
    }

    Placed m_top; // above the roots
    Placed *m_last = nullptr;
};

} // namespace

TreModel ParseTreFile(std::string_view bytes)
{
    TreModel model;
    const std::vector<std::string_view> lines = splitLines(bytes);
    if (lines.empty())
        return model;
    const std::string_view first = lines.front();
    // Tested on the first line alone; the size test comes first because the line may be empty.
    if (first.size() < 2 || first[0] != kCorner || first[1] != kDash) {
        model.Message = "Not a valid \".tre\" file.";
        return model;
    }
    TreeBuilder tree;
    int lineNumber = 0;
    try {
        for (const std::string_view line : lines) {
            // Lines without a node count too, so the number in the message is the line's place in
            // the file.
            ++lineNumber;
            ParsedLine parsed;
            if (parseLine(line, parsed))
                tree.place(std::move(parsed));
        }
    } catch (const InvalidFile &) {
        model.Message = "Error in file on line " + std::to_string(lineNumber) + ".";
        return model;
    }
    model.Roots = tree.roots();
    return model;
}

} // namespace qvx
