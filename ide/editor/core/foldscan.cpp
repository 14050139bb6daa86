/*
 * Turns the words of each line into fold regions, and keeps enough history to redo only part of
 * the work after an edit. A splitter cuts lines into words, a quick filter drops most of them, and
 * the rest drive a small state machine of pending identifiers and open regions. A whole scan
 * writes region ends by start line and stores copies of that state at intervals. A partial rescan
 * resumes from one such copy and stops where the new state agrees with an old one. Stored line
 * numbers are anchors, so they must be converted before use and moved once per edit.
 */
#include "ide/editor/core/foldscan.h"

#include <algorithm>
#include <utility>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memostyler.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// The delimiters of the region scan: every symbol of every symbol style, and the braces.
FoldWordSplitter::ByteSet scanDelimiters(const MemoStyler &styler)
{
    FoldWordSplitter::ByteSet set;
    for (const auto &style : styler.AllStyles()) {
        if (style->StyleType() != ElementStyleType::stSymbol)
            continue;
        // The cast keeps a byte above 127 from becoming a negative char and then a huge bitset
        // index.
        for (const char ch : style->Symbols())
            set.set(static_cast<unsigned char>(ch));
    }
    set.set(static_cast<unsigned char>('{'));
    set.set(static_cast<unsigned char>('}'));
    return set;
}

// The position must not exceed the text's size, or the subtraction wraps around. An empty needle
// matches nowhere, so a comment delimiter that is not set never fires.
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
    // The bits combine: with "{" as both a delimiter and a comment opener, its byte carries both,
    // and the splitter tries the comment first.
    for (std::size_t ch = 0; ch < m_kinds.size(); ++ch) {
        if (ch <= ' ' || ch == ':' || ch == ';')
            m_kinds[ch] |= kSeparator;
        if (delimiters[ch])
            m_kinds[ch] |= kDelimiter;
    }
    // Comment delimiters are compared without regard to case, so both cases of the first byte are
    // marked: "rem" marks "r" and "R". A missed byte would hide the comment from the splitter,
    // which calls commentAt only on marked ones.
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

// The line comment is tried first and wins when both match: with "--" and "--[", the text "--["
// drops the rest of the line and opens no block.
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

// The closing delimiter counts too, because on a line inside a block comment it decides how the
// following text is read.
bool FoldWordSplitter::HasCommentDelimiter(std::string_view text) const
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (commentAt(text, at) != Comment::None ||
            (blockComments() && startsWithAt(text, at, m_commentRight)))
            return true;
    }
    return false;
}

FoldScanner::FoldScanner(const MemoStyler &styler, int checkpointLines)
    : m_splitter(styler), m_checkpointLines(std::max(checkpointLines, 1))
{
    for (const RegionDefinition &definition : styler.RegionDefinitions) {
        Definition &added = m_definitions.emplace_back();
        added.identifier = asciiUpperCased(definition.Identifier());
        added.regionStart = asciiUpperCased(definition.RegionStart());
        added.regionEnd = asciiUpperCased(definition.RegionEnd());
        added.type = definition.Type();
        added.identifierStarts = added.identifier == added.regionStart;
        noteWord(added.identifier);
        // The filter has to admit the words that word() compares, and word() looks at start and
        // end words only for rtClosed and rtIgnore definitions.
        if (definition.IsClosedKind()) {
            noteWord(added.regionStart);
            noteWord(added.regionEnd);
        }
    }
    m_state.open.reserve(64);
}

void FoldScanner::noteWord(const std::string &upper)
{
    if (upper.empty())
        return;
    m_firstBytes.set(static_cast<unsigned char>(upper[0]));
    m_firstBytes.set(static_cast<unsigned char>(asciiLower(upper[0])));
    // Lengths of 63 and more share the top bit, which keeps the shift in range. A word of 7 bytes
    // sets bit 7.
    m_lengths |= std::uint64_t(1) << std::min<std::size_t>(upper.size(), 63);
}


// Only the first argument is folded, so the second must already be upper-cased. Empty definition
// words never match, which lets a definition leave its start or end word out.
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

void FoldScanner::scanLine(const LineStore &lines, int line)
{
    // The comment flag is passed by reference from the state, so a block comment left open here
    // carries into the next line. The splitter visits no empty word, which mayMatch relies on when
    // it reads the first byte.
    m_splitter.forEachWord(lines.Line(line), m_state.inComment, [&](std::string_view text) {
        if (mayMatch(text))
            word(line, text);
    });
}

// Closed regions still lacking their end word are dropped here without a record. With no lines the
// last line would be -1, but then nothing is pending either.
void FoldScanner::finish(int last)
{
    if (m_state.openRegion >= 0)
        record(m_state.openRegion, last);
    for (const int start : m_state.fileRegions)
        record(start, last);
}

void FoldScanner::Scan(const LineStore &lines, std::vector<int> &ends)
{
    const int count = lines.Count();
    ends.assign(static_cast<std::size_t>(count), -1);
    m_ends = &ends;
    m_overwrote = false;
    m_state = State{};
    m_checkpoints.clear();
    m_points.clear();
    m_freePoints.clear();
    m_anchors.reset(count);
    for (int line = 0; line < count; ++line) {
        if (line % m_checkpointLines == 0)
            m_checkpoints.push_back(addPoint(saved(line)));
        scanLine(lines, line);
    }
    finish(count - 1);
    m_ends = nullptr;
}

// Serves both directions, line to anchor and anchor to line. The tests for "none" hold for both,
// since anchors are indexes from 0 up; skipping -1 keeps make() from creating an anchor for it.
template <class Map>
void FoldScanner::forEachLine(State &state, Map &&map)
{
    if (state.older.valid())
        map(state.older.line);
    if (state.newer.valid())
        map(state.newer.line);
    for (OpenRegion &open : state.open)
        map(open.start);
    if (state.openRegion >= 0)
        map(state.openRegion);
    for (int &start : state.fileRegions)
        map(start);
}

bool FoldScanner::sameState(const State &saved, int first, int end, int delta) const
{
    const State &now = m_state;
    // Equal sizes are settled first because the loops below index both vectors with one counter.
    if (now.anonymous != saved.anonymous || now.inComment != saved.inComment ||
        now.open.size() != saved.open.size() || now.fileRegions.size() != saved.fileRegions.size())
        return false;
    // A line of the change is nowhere in the old text.
    const auto old = [&](int line) {
        return line < first ? line : line >= end ? line - delta : -2;
    };
    const auto samePending = [&](const Pending &a, const Pending &b) {
        return a.valid() == b.valid() &&
               (!a.valid() || (old(a.line) == b.line && a.definition == b.definition && a.used == b.used));
    };
    if (!samePending(now.older, saved.older) || !samePending(now.newer, saved.newer))
        return false;
    if ((now.openRegion < 0) != (saved.openRegion < 0) ||
        (now.openRegion >= 0 && old(now.openRegion) != saved.openRegion))
        return false;
    for (std::size_t i = 0; i < now.open.size(); ++i) {
        const OpenRegion &a = now.open[i];
        const OpenRegion &b = saved.open[i];
        if (old(a.start) != b.start || a.definition != b.definition || a.fromNewer != b.fromNewer)
            return false;
    }
    for (std::size_t i = 0; i < now.fileRegions.size(); ++i) {
        if (old(now.fileRegions[i]) != saved.fileRegions[i])
            return false;
    }
    return true;
}

// The window starts at a checkpoint above the change and stops at a checkpoint below it
// where the state matches; neither may have an rtOpen region pending, so that every region
// recorded in the window ends on its lines and every other one ends outside them.
bool FoldScanner::Rescan(const LineStore &lines, int first, int end, int delta, Window &window)
{
    window.records.clear();
    const int count = lines.Count();
    // A line count that disagrees with the anchors means the stored state is out of step with the
    // text, so nothing can be resumed.
    if (m_checkpoints.empty() || lineAt(0) != 0 || m_anchors.lineCount() + delta != count)
        return false;
    // The last checkpoint above the change (line 0 when the change starts there).
    std::size_t from = findCheckpoint(0, first);
    // The search finds the first checkpoint at or below the change, so one step back lands
    // strictly above it. With checkpoints at 0, 256 and 512, a change at 300 starts from 256, and
    // one at 256 starts from 0.
    if (from > 0)
        --from;
    while (from > 0 && point(from).state.openRegion >= 0)
        --from;
    const int start = lineAt(from);
    // This state holds only lines above the start, which the change did not move, so they are
    // valid in the new text as well.
    m_state = restored(point(from).state);

    // The old checkpoints below the change, in old lines.
    std::size_t below = findCheckpoint(from + 1, end - delta);
    const std::size_t points = m_checkpoints.size();
    std::vector<std::pair<int, State>> fresh;
    m_records = &window.records;
    int stop = count;
    for (int line = start; line < count; ++line) {
        while (below < points && lineAt(below) + delta < line)
            ++below;
        if (line > start && below < points && lineAt(below) + delta == line &&
            m_state.openRegion < 0 && sameState(restored(point(below).state), first, end, delta)) {
            stop = line;
            break;
        }
        // These copies keep plain line numbers of the new text. The anchors still describe the old
        // text, which the comparison above needs, so conversion has to wait.
        if (line > start && (line - start) % m_checkpointLines == 0)
            fresh.emplace_back(line, m_state);
        scanLine(lines, line);
    }
    if (stop == count)
        finish(count - 1);
    m_records = nullptr;
    window.first = start;
    window.end = stop;
    // A new checkpoint just above the kept one would be put in on every Enter there, each
    // time moving all the checkpoints below: the window's last stretch may grow instead.
    while (stop < count && !fresh.empty() && fresh.back().first > stop - m_checkpointLines / 2)
        fresh.pop_back();

    // The checkpoints follow: the window's are new, those below move with their lines.
    const std::size_t keptBelow = stop == count ? points : below;
    // Comes after the last lookup of an old line and before saved() makes anchors for new ones;
    // either other order would mix the two numberings.
    m_anchors.change(first, end - delta, delta);
    std::size_t at = from + 1;
    std::size_t next = 0;
    // Old checkpoints inside the window are overwritten in place, then the surplus is erased or
    // the remainder inserted. Three old and two fresh ones mean two overwritten and one erased.
    // m_state is only a carrier here, because saved() reads from it.
    for (; at < keptBelow && next < fresh.size(); ++at, ++next) {
        m_state = std::move(fresh[next].second);
        point(at) = saved(fresh[next].first);
    }
    erasePoints(at, keptBelow);
    std::vector<int> more;
    for (; next < fresh.size(); ++next) {
        m_state = std::move(fresh[next].second);
        more.push_back(addPoint(saved(fresh[next].first)));
    }
    m_checkpoints.insert(at, more);
    return true;
}

// The result indexes m_points and stays valid while the vector grows, unlike a reference from
// point(). m_checkpoints holds these indexes, so inserting one shifts integers instead of whole
// states.
int FoldScanner::addPoint(Checkpoint point)
{
    if (m_freePoints.empty()) {
        m_points.push_back(std::move(point));
        return static_cast<int>(m_points.size() - 1);
    }
    const int id = m_freePoints.back();
    m_freePoints.pop_back();
    m_points[static_cast<std::size_t>(id)] = std::move(point);
    return id;
}

void FoldScanner::erasePoints(std::size_t from, std::size_t to)
{
    for (std::size_t index = from; index < to; ++index)
        m_freePoints.push_back(m_checkpoints[index]);
    m_checkpoints.erase(from, to - from);
}

std::size_t FoldScanner::findCheckpoint(std::size_t from, int line, bool after) const
{
    std::size_t high = m_checkpoints.size();
    while (from < high) {
        const std::size_t middle = from + (high - from) / 2;
        const int at = lineAt(middle);
        if (after ? at <= line : at < line)
            from = middle + 1;
        else
            high = middle;
    }
    return from;
}

FoldScanner::Checkpoint FoldScanner::saved(int line)
{
    Checkpoint point{m_anchors.make(line), m_state};
    // Only the copy is converted; the running state keeps plain lines, so a scan can go on after
    // saving.
    forEachLine(point.state, [&](int &at) { at = m_anchors.make(at); });
    return point;
}

FoldScanner::State FoldScanner::restored(const State &stored) const
{
    State state = stored;
    forEachLine(state, [&](int &at) { at = m_anchors.line(at); });
    return state;
}

void FoldScanner::Follow(int first, int end, int delta)
{
    // A checkpoint on the first changed line stays, since its state depends only on the lines
    // above. Both searches use old line numbers and so must run before the anchors change.
    const std::size_t changed = findCheckpoint(0, first, true);
    const std::size_t below = findCheckpoint(changed, end - delta);
    m_anchors.change(first, end - delta, delta);
    erasePoints(changed, below);
}

void FoldScanner::Anchors::reset(int lineCount)
{
    m_pool.clear();
    m_order.clear();
    m_split = 0;
    m_lineCount = lineCount;
}

std::size_t FoldScanner::Anchors::lowerBound(int line) const
{
    std::size_t low = 0;
    std::size_t high = m_order.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (this->line(m_order[middle]) < line)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int FoldScanner::Anchors::make(int line)
{
    const std::size_t index = lowerBound(line);
    // Checkpoints that hold the same line share one anchor, so a region open across many
    // checkpoints costs a single entry.
    if (index < m_order.size() && this->line(m_order[index]) == line)
        return m_order[index];
    const int anchor = static_cast<int>(m_pool.size());
    const bool fromEnd = index > m_split;
    m_pool.push_back({fromEnd ? line - m_lineCount : line, fromEnd});
    m_order.insert(index, std::span<const int>(&anchor, 1));
    if (!fromEnd)
        ++m_split;
    return anchor;
}

// Changes how anchors are stored, not the lines they read as. That holds only while m_lineCount is
// still the old count.
void FoldScanner::Anchors::moveSplit(std::size_t index)
{
    for (; m_split < index; ++m_split) {
        Anchor &at = m_pool[static_cast<std::size_t>(m_order[m_split])];
        at = {at.value + m_lineCount, false};
    }
    while (m_split > index) {
        Anchor &at = m_pool[static_cast<std::size_t>(m_order[--m_split])];
        at = {at.value - m_lineCount, true};
    }
}

void FoldScanner::Anchors::change(int first, int oldEnd, int delta)
{
    moveSplit(lowerBound(oldEnd));
    // With first 10, oldEnd 15 and delta -4, an anchor on 13 would stay at 13 while the one on 15
    // moves to 11, and the binary search needs ascending lines. Dropped anchors remain in the
    // pool, so their numbers can still be read.
    if (delta != 0) {
        // The changed lines below the first leave the order, which the lines moving up past
        // them would break: only the checkpoints on them, which go, hold them.
        const std::size_t changed = lowerBound(first + 1);
        if (changed < m_split) {
            m_order.erase(changed, m_split - changed);
            m_split = changed;
        }
    }
    // This one addition moves every anchor below the split, as they are stored relative to the
    // count.
    m_lineCount += delta;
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

bool FoldScanner::SameForScan(std::string_view a, std::string_view b) const
{
    if (a == b)
        return true;
    const auto words = [this](std::string_view text, bool inComment) {
        std::pair<std::vector<std::string>, bool> found;
        m_splitter.forEachWord(text, inComment, [&](std::string_view word) {
            if (mayMatch(word) && namesADefinition(word))
                found.first.push_back(asciiUpperCased(word));
        });
        found.second = inComment;
        return found;
    };
    return words(a, false) == words(b, false) && words(a, true) == words(b, true);
}

bool FoldScanner::EndsWithoutAWord() const
{
    return std::any_of(m_definitions.begin(), m_definitions.end(), [](const Definition &definition) {
        return definition.type == RegionType::rtOpen || definition.type == RegionType::rtFile;
    });
}

// Start and end words are compared whatever the definition's type, so this can accept a word that
// word() ignores, but not the reverse.
bool FoldScanner::namesADefinition(std::string_view text) const
{
    for (const Definition &definition : m_definitions) {
        if (sameUpper(text, definition.identifier) || sameUpper(text, definition.regionStart) ||
            sameUpper(text, definition.regionEnd))
            return true;
    }
    return false;
}

// The first definition that matches takes the word, so their order matters: an earlier one's start
// word beats a later one's identifier.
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
        if (m_state.openRegion >= 0 && line > 0)
            record(m_state.openRegion, line - 1);
        m_state.openRegion = line;
        return;
    case RegionType::rtFile:
        m_state.fileRegions.push_back(line);
        return;
    case RegionType::rtClosed:
    case RegionType::rtIgnore:
        if (found.identifierStarts)
            m_state.open.push_back({line, definition, false});
        else
            addPending(line, definition);
        return;
    }
}

void FoldScanner::startWord()
{
    if (m_state.anonymous == 0 && m_state.newer.valid() && !m_state.newer.used) {
        m_state.open.push_back({m_state.newer.line, m_state.newer.definition, true});
        m_state.newer.used = true;
    } else if (m_state.anonymous == 0 && !m_state.newer.valid() && m_state.older.valid()) {
        m_state.open.push_back({m_state.older.line, m_state.older.definition, false});
        clearPending();
    } else {
        ++m_state.anonymous;
    }
}

void FoldScanner::endWord(int line, std::string_view text)
{
    // Anonymous blocks are closed first, by the end word of any definition, so an inner block's
    // end does not close the named region around it.
    if (m_state.anonymous > 0) {
        --m_state.anonymous;
        return;
    }
    // The most recently started region still open that this word ends.
    for (auto open = m_state.open.rbegin(); open != m_state.open.rend(); ++open) {
        const Definition &definition = m_definitions[static_cast<std::size_t>(open->definition)];
        if (!sameUpper(text, definition.regionEnd))
            continue;
        // Copied because the erase below invalidates the iterator.
        const OpenRegion region = *open;
        m_state.open.erase(std::next(open).base());
        // An rtIgnore region uses up its end word without being recorded, so that word cannot
        // close an outer region.
        if (definition.type != RegionType::rtIgnore)
            record(region.start, line);
        // With the nested region finished, the older identifier becomes available to the next
        // start word.
        if (region.fromNewer && m_state.newer.valid() && m_state.newer.used && m_state.newer.line == region.start)
            m_state.newer = Pending{};
        return;
    }
    clearPending();
}

void FoldScanner::addPending(int line, int definition)
{
    const Pending pending{line, definition, false};
    if (!m_state.older.valid()) {
        m_state.older = pending;
        return;
    }
    if (m_state.newer.valid())
        m_state.older = m_state.newer;
    m_state.newer = pending;
}

void FoldScanner::clearPending()
{
    m_state.older = m_state.newer = Pending{};
}

void FoldScanner::record(int start, int end)
{
    // During a rescan the records go to the window and leave the overwrite flag as the last whole
    // scan set it.
    if (m_records) {
        m_records->push_back({start, end});
        return;
    }
    int &recorded = (*m_ends)[static_cast<std::size_t>(start)];
    m_overwrote = m_overwrote || recorded >= 0;
    recorded = end;
}

} // namespace qvx
