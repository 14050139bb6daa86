#include "ide/editor/core/foldscan.h"

#include <algorithm>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memostyler.h"
#include "platform/asciicase.h"

namespace qvx {

namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiUpper);
    return result;
}

// The delimiters of the region scan: every symbol of every symbol style, and the braces.
FoldWordSplitter::ByteSet scanDelimiters(const MemoStyler &styler)
{
    FoldWordSplitter::ByteSet set;
    for (const auto &style : styler.AllStyles()) {
        if (style->StyleType() != ElementStyleType::stSymbol)
            continue;
        for (const char ch : style->Symbols())
            set.set(static_cast<unsigned char>(ch));
    }
    set.set(static_cast<unsigned char>('{'));
    set.set(static_cast<unsigned char>('}'));
    return set;
}

bool startsWithAt(std::string_view text, std::size_t at, std::string_view needle)
{
    return !needle.empty() && text.size() - at >= needle.size() &&
           equalsIgnoringCase(text.substr(at, needle.size()), needle);
}

} // namespace

FoldWordSplitter::FoldWordSplitter(const MemoStyler &styler)
    : FoldWordSplitter(styler.LineComment, styler.MultiCommentLeft, styler.MultiCommentRight,
                       scanDelimiters(styler))
{
}

FoldWordSplitter::FoldWordSplitter(std::string_view lineComment, std::string_view commentLeft,
                                   std::string_view commentRight, const ByteSet &delimiters)
    : m_lineComment(lineComment), m_commentLeft(commentLeft), m_commentRight(commentRight)
{
    for (std::size_t ch = 0; ch < m_kinds.size(); ++ch) {
        if (ch <= ' ' || ch == ':' || ch == ';')
            m_kinds[ch] |= kSeparator;
        if (delimiters[ch])
            m_kinds[ch] |= kDelimiter;
    }
    const auto opening = [this](const std::string &text) {
        if (text.empty())
            return;
        m_kinds[byte(asciiLower(text[0]))] |= kCommentFirst;
        m_kinds[byte(asciiUpper(text[0]))] |= kCommentFirst;
    };
    opening(m_lineComment);
    if (blockComments())
        opening(m_commentLeft);
}

FoldWordSplitter::Comment FoldWordSplitter::commentAt(std::string_view text, std::size_t at) const
{
    if (startsWithAt(text, at, m_lineComment))
        return Comment::Line;
    if (blockComments() && startsWithAt(text, at, m_commentLeft))
        return Comment::Block;
    return Comment::None;
}

std::size_t FoldWordSplitter::findCommentEnd(std::string_view text, std::size_t from) const
{
    for (std::size_t i = from; i < text.size(); ++i) {
        if (startsWithAt(text, i, m_commentRight))
            return i;
    }
    return std::string_view::npos;
}

bool FoldWordSplitter::HasCommentDelimiter(std::string_view text) const
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (commentAt(text, at) != Comment::None ||
            (blockComments() && startsWithAt(text, at, m_commentRight)))
            return true;
    }
    return false;
}

FoldScanner::FoldScanner(const MemoStyler &styler) : m_splitter(styler)
{
    for (const RegionDefinition &definition : styler.RegionDefinitions) {
        Definition &added = m_definitions.emplace_back();
        added.identifier = upper(definition.Identifier());
        added.regionStart = upper(definition.RegionStart());
        added.regionEnd = upper(definition.RegionEnd());
        added.type = definition.Type();
        added.identifierStarts = added.identifier == added.regionStart;
        noteWord(added.identifier);
        if (definition.IsClosedKind()) {
            noteWord(added.regionStart);
            noteWord(added.regionEnd);
        }
    }
    m_open.reserve(64);
}

void FoldScanner::noteWord(const std::string &upper)
{
    if (upper.empty())
        return;
    m_firstBytes.set(static_cast<unsigned char>(upper[0]));
    m_firstBytes.set(static_cast<unsigned char>(asciiLower(upper[0])));
    m_lengths |= std::uint64_t(1) << std::min<std::size_t>(upper.size(), 63);
}


bool FoldScanner::sameUpper(std::string_view word, const std::string &upper)
{
    if (word.size() != upper.size() || upper.empty())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (asciiUpper(word[i]) != upper[i])
            return false;
    }
    return true;
}

void FoldScanner::Scan(const LineStore &lines, std::vector<int> &ends)
{
    const int count = lines.Count();
    ends.assign(static_cast<std::size_t>(count), -1);
    m_ends = &ends;
    m_older = m_newer = Pending{};
    m_open.clear();
    m_anonymous = 0;
    m_openRegion = -1;
    m_fileRegions.clear();

    bool inComment = false;
    for (int line = 0; line < count; ++line) {
        m_splitter.forEachWord(lines.Line(line), inComment,
                               [&](std::string_view text) {
                                   if (mayMatch(text))
                                       word(line, text);
                               });
    }
    const int last = count - 1;
    if (m_openRegion >= 0)
        record(m_openRegion, last);
    for (const int start : m_fileRegions)
        record(start, last);
    m_ends = nullptr;
}

bool FoldScanner::Touches(std::string_view line) const
{
    if (m_splitter.HasCommentDelimiter(line))
        return true;
    bool inComment = false;
    bool touches = false;
    m_splitter.forEachWord(line, inComment, [&](std::string_view text) {
        touches = touches || (mayMatch(text) && namesADefinition(text));
    });
    return touches;
}

bool FoldScanner::EndsWithoutAWord() const
{
    return std::any_of(m_definitions.begin(), m_definitions.end(), [](const Definition &definition) {
        return definition.type == RegionType::rtOpen || definition.type == RegionType::rtFile;
    });
}

bool FoldScanner::namesADefinition(std::string_view text) const
{
    for (const Definition &definition : m_definitions) {
        if (sameUpper(text, definition.identifier) || sameUpper(text, definition.regionStart) ||
            sameUpper(text, definition.regionEnd))
            return true;
    }
    return false;
}

void FoldScanner::word(int line, std::string_view text)
{
    for (int i = 0; i < static_cast<int>(m_definitions.size()); ++i) {
        const Definition &definition = m_definitions[static_cast<std::size_t>(i)];
        if (sameUpper(text, definition.identifier)) {
            identifier(line, i);
            return;
        }
        if (definition.type != RegionType::rtClosed && definition.type != RegionType::rtIgnore)
            continue;
        if (sameUpper(text, definition.regionStart)) {
            startWord();
            return;
        }
        if (sameUpper(text, definition.regionEnd)) {
            endWord(line, text);
            return;
        }
    }
}

void FoldScanner::identifier(int line, int definition)
{
    const Definition &found = m_definitions[static_cast<std::size_t>(definition)];
    switch (found.type) {
    case RegionType::rtOpen:
        if (m_openRegion >= 0 && line > 0)
            record(m_openRegion, line - 1);
        m_openRegion = line;
        return;
    case RegionType::rtFile:
        m_fileRegions.push_back(line);
        return;
    case RegionType::rtClosed:
    case RegionType::rtIgnore:
        if (found.identifierStarts)
            m_open.push_back({line, definition, false});
        else
            addPending(line, definition);
        return;
    }
}

void FoldScanner::startWord()
{
    if (m_anonymous == 0 && m_newer.valid() && !m_newer.used) {
        m_open.push_back({m_newer.line, m_newer.definition, true});
        m_newer.used = true;
    } else if (m_anonymous == 0 && !m_newer.valid() && m_older.valid()) {
        m_open.push_back({m_older.line, m_older.definition, false});
        clearPending();
    } else {
        ++m_anonymous;
    }
}

void FoldScanner::endWord(int line, std::string_view text)
{
    if (m_anonymous > 0) {
        --m_anonymous;
        return;
    }
    // The most recently started region still open that this word ends.
    for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
        const Definition &definition = m_definitions[static_cast<std::size_t>(open->definition)];
        if (!sameUpper(text, definition.regionEnd))
            continue;
        const OpenRegion region = *open;
        m_open.erase(std::next(open).base());
        if (definition.type != RegionType::rtIgnore)
            record(region.start, line);
        if (region.fromNewer && m_newer.valid() && m_newer.used && m_newer.line == region.start)
            m_newer = Pending{};
        return;
    }
    clearPending();
}

void FoldScanner::addPending(int line, int definition)
{
    const Pending pending{line, definition, false};
    if (!m_older.valid()) {
        m_older = pending;
        return;
    }
    if (m_newer.valid())
        m_older = m_newer;
    m_newer = pending;
}

void FoldScanner::clearPending()
{
    m_older = m_newer = Pending{};
}

void FoldScanner::record(int start, int end)
{
    (*m_ends)[static_cast<std::size_t>(start)] = end;
}

} // namespace qvx
