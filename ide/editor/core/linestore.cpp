/*
 * Keeps a text as an index of entries, each pointing at bytes in an arena and, for a line with
 * marks or a user object, naming a slot. An edit builds or releases entries, changes the index,
 * records itself through noteChange and textChanged, and then notifies the owner, if there is one.
 * textChanged lowers the watermark up to which stored lexer states count, while noteChange gathers
 * the span of touched lines. Dropped bytes stay in the arena until compactIfWorthwhile copies the
 * live ones over, so a view from Line() must not be kept across an edit.
 */
#include "ide/editor/core/linestore.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

#include "ide/editor/core/bookmarktable.h"
#include "ide/editor/core/linestoreowner.h"
#include "platform/fileio.h"
#include "platform/flagscope.h"

namespace qvx {

namespace {

// A TAB becomes a fixed count of blanks. A tab size of 0 (the control passes through it when
// the font changes) must not make TABs vanish, nor a huge one from a settings file eat memory.
constexpr int kMaxTabSize = 64;
// LineLength and LongestLine return int, so loadBytes refuses a longer line.
constexpr std::size_t kMaxLineLength = INT_MAX;

std::size_t countTabs(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
}

// The target must already have room for the expanded text; nothing is checked here.
void copyExpanded(char *to, std::string_view text, int tabSize)
{
    for (const char ch : text) {
        if (ch == '\t') {
            std::memset(to, ' ', static_cast<std::size_t>(tabSize));
            to += tabSize;
        } else {
            *to++ = ch;
        }
    }
}

// Starts at 1, so the 0 in a fresh LexerStateCache matches no store. Relaxed order is enough, as
// only uniqueness counts.
std::atomic<std::uint64_t> g_nextSerial{1};

} // namespace

LineStore::LineStore() : m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}
LineStore::~LineStore() = default;

// An index out of range reads like an empty line.
std::string_view LineStore::Line(int index) const
{
    if (!inRange(index))
        return {};
    const Entry &entry = m_lines[static_cast<std::size_t>(index)];
    return {entry.text, entry.length};
}

std::vector<std::string> LineStore::Strings() const
{
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        lines.emplace_back(m_lines[i].text, m_lines[i].length);
    return lines;
}

int LineStore::LineLength(int index) const
{
    return inRange(index) ? static_cast<int>(m_lines[static_cast<std::size_t>(index)].length) : 0;
}

// Any length in the ordered map is at least kShortLengths and so beats every short one; its last
// key is the longest.
int LineStore::LongestLine() const
{
    if (!m_longCounts.empty())
        return static_cast<int>(m_longCounts.rbegin()->first);
    return m_shortTop;
}

bool LineStore::expandsTabs() const
{
    return m_owner && !m_owner->keepTabs();
}

int LineStore::tabSize() const
{
    return m_owner ? std::clamp(m_owner->TabSize(), 1, kMaxTabSize) : 1;
}

// Copies the text and counts its length at once, so the entry must then go into the index or
// replace another. With a tab size of 4, "a", TAB, "b" takes 3 + 1 * 3 = 6 bytes.
LineStore::Entry LineStore::makeEntry(std::string_view text, bool expand)
{
    const std::size_t tabs = expand ? countTabs(text) : 0;
    const int size = tabs ? tabSize() : 1;
    const std::size_t length = text.size() + tabs * static_cast<std::size_t>(size - 1);
    Entry entry;
    entry.length = static_cast<std::uint32_t>(length);
    // The arena never moves stored texts, so text may be one of our own lines.
    char *at = m_arena.Allocate(entry.length);
    if (tabs)
        copyExpanded(at, text, size);
    else if (entry.length)
        std::memcpy(at, text.data(), entry.length);
    entry.text = at;
    noteLength(entry.length);
    return entry;
}

// Gives back the bytes, the length count and the slot, but leaves the entry in the index; the
// caller erases it.
void LineStore::releaseEntry(Entry &entry)
{
    m_arena.Release(entry.length);
    noteRemovedLength(entry.length);
    freeSlot(entry);
}

// Appending moves no existing line, so bookmarks need no shift. The new line's own start depends
// only on the lines above it, so the watermark may stay as high as that line.
int LineStore::Add(std::string_view text)
{
    const Entry entry = makeEntry(text, expandsTabs());
    m_lines.push_back(entry);
    noteChange(Count() - 1, 0, 1);
    textChanged(Count() - 1);
    if (m_owner)
        m_owner->LinesInserted(Count() - 1, 1);
    changed();
    return Count() - 1;
}

// Gives the text as Add or Put would store it, without touching the store, so that a caller can
// compare or measure beforehand.
std::string LineStore::StoredForm(std::string_view text) const
{
    const std::size_t tabs = expandsTabs() ? countTabs(text) : 0;
    if (tabs == 0)
        return std::string(text);
    const int size = tabSize();
    std::string stored(text.size() + tabs * static_cast<std::size_t>(size - 1), ' ');
    copyExpanded(stored.data(), text, size);
    return stored;
}

// After the insertion the caret is written back to its own position, which passes it through the
// owner's setters with the new text in place.
void LineStore::Insert(int index, std::string_view text)
{
    if (!m_owner) {
        InsertItem(index, text);
        return;
    }
    m_owner->ResetSelection();
    InsertItem(index, text);
    m_owner->SetCurX(m_owner->CurX());
    m_owner->SetCurY(m_owner->CurY());
    m_owner->Invalidate();
}

void LineStore::InsertItem(int index, std::string_view text)
{
    InsertItems(index, {text});
}

void LineStore::InsertItems(int index, const std::vector<std::string_view> &texts)
{
    if (texts.empty())
        return;
    index = std::clamp(index, 0, Count());
    const int count = static_cast<int>(texts.size());
    if (m_owner) {
        // A line put in exactly at the top line leaves the text above it alone, so only a smaller
        // index spoils the kept state.
        if (index < m_owner->TopLine())
            m_owner->DropTopLineLexerState();
        m_owner->Bookmarks().LinesInserted(index, count);
    }
    const bool expand = expandsTabs();
    // The texts may be views of this store's own lines: they are all copied before the index
    // changes, and no compaction runs in here.
    std::vector<Entry> entries;
    entries.reserve(texts.size());
    for (const std::string_view text : texts)
        entries.push_back(makeEntry(text, expand));
    m_lines.insert(static_cast<std::size_t>(index), entries);
    noteChange(index, 0, count);
    textChanged(index);
    if (m_owner)
        m_owner->LinesInserted(index, count);
    // Lines inserted inside a fold region lie inside it as well. They take the mark from the
    // line they pushed down, so that every line inside a region carries the mark and the
    // fold operations, which read only marks, see the region whole.
    if (const LineProps *next = GetLineProp(index + count); next && next->insideRegion) {
        for (int line = index; line < index + count; ++line)
            CreateLineProp(line)->insideRegion = true;
    }
    changed();
}

// With an owner, the deletion is handed to it as the deletion of the caret's line. A call that
// comes back while m_inDelete is set goes straight to DeleteItem instead of round again.
void LineStore::Delete(int index)
{
    if (!inRange(index))
        return;
    if (!m_owner || m_inDelete) {
        DeleteItem(index);
        return;
    }
    FlagScope guard(m_inDelete);
    if (m_owner->CodeFoldingEnabled())
        removeFoldsOf(index);
    const int column = m_owner->CurX();
    const int line = m_owner->CurY();
    const int count = Count();
    m_owner->SetCurY(index);
    m_owner->DeleteCaretLine();
    // The count was taken before the deletion, so 1 means that the only line went and no column is
    // left to return to.
    m_owner->SetCurX(count == 1 ? 0 : column);
    m_owner->SetCurY(index < line ? line - 1 : line);
}

// Every region that starts or ends on the line goes with it: a region left without its start
// or its end line would take the end of another region as its own.
void LineStore::removeFoldsOf(int index)
{
    if (const LineProps *props = GetLineProp(index); props && props->foldStart)
        m_owner->RemoveFoldStartingAt(index);
    // Each pass takes away one region ending here. The props are read again after the owner's
    // call, which may have changed or freed them.
    for (;;) {
        const LineProps *props = GetLineProp(index);
        if (!props || !props->insideRegion || props->foldEndCount <= 0)
            return;
        const int ends = props->foldEndCount;
        m_owner->RemoveFoldEndingAt(index);
        props = GetLineProp(index);
        if (!props || props->foldEndCount >= ends)
            return; // the control removed nothing
    }
}

void LineStore::DeleteItem(int index)
{
    if (inRange(index))
        removeRange(index, 1);
}

void LineStore::DeleteItems(int index, int count)
{
    const int first = std::max(index, 0);
    const int end = std::min(index + std::max(count, 0), Count());
    if (first >= end)
        return;
    // All folds go before any line does, while the line numbers still hold.
    if (m_owner && m_owner->CodeFoldingEnabled()) {
        for (int line = first; line < end; ++line)
            removeFoldsOf(line);
    }
    removeRange(first, end - first);
}

// Shared end of all removals. The top line and the bookmarks are handled with the old line
// numbers, and the entries are released while the index still reaches them; otherwise their slots
// would never return to the free list.
void LineStore::removeRange(int index, int count)
{
    if (m_owner) {
        if (index < m_owner->TopLine())
            m_owner->DropTopLineLexerState();
        m_owner->Bookmarks().LinesRemoved(index, count);
    }
    for (int line = index; line < index + count; ++line)
        releaseEntry(m_lines[static_cast<std::size_t>(line)]);
    m_lines.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    noteChange(index, count, 0);
    // The next line moved up into its place with the state of another start.
    textChanged(index - 1);
    if (m_owner)
        m_owner->LinesRemoved(index, count);
    compactIfWorthwhile();
    changed();
}

// Replaces the text and keeps the entry's slot, so marks and the user object stay with the line.
// Text that fits and needs no TAB expansion overwrites the old bytes; anything else gets new ones.
void LineStore::Put(int index, std::string_view text)
{
    if (!inRange(index))
        return;
    Entry &entry = m_lines[static_cast<std::size_t>(index)];
    const bool expand = expandsTabs() && countTabs(text) > 0;
    if (!expand && text.size() <= entry.length) {
        // Shrinking in place; text may overlap the old bytes.
        if (!text.empty())
            std::memmove(entry.text, text.data(), text.size());
        // Only the cut tail becomes garbage: going from 10 bytes to 7 releases 3. This needs the
        // old length, so it comes before the entry is updated.
        m_arena.Release(entry.length - text.size());
        noteRemovedLength(entry.length);
        entry.length = static_cast<std::uint32_t>(text.size());
        noteLength(entry.length);
    } else {
        // The new text is copied before the old bytes are released, as it may be a view of them.
        const Entry fresh = makeEntry(text, expand);
        m_arena.Release(entry.length);
        noteRemovedLength(entry.length);
        entry.text = fresh.text;
        entry.length = fresh.length;
    }
    if (m_owner && index < m_owner->TopLine())
        m_owner->DropTopLineLexerState();
    // One line replaced by one: the lines below do not shift. The line's own start state also
    // stays good, since it depends only on the lines above.
    noteChange(index, 1, 1);
    textChanged(index);
    compactIfWorthwhile();
    changed();
}

// Slot numbers count from 1, so that 0 can mean "no slot"; number 1 lives at m_slots[0].
LineStore::Slot *LineStore::slotOf(const Entry &entry) const
{
    if (entry.slot == 0)
        return nullptr;
    return const_cast<Slot *>(&m_slots[entry.slot - 1]);
}

// Freed slots are used first. freeSlot has already reset them, so a reused slot carries nothing
// over from its former line.
LineStore::Slot &LineStore::ensureSlot(Entry &entry)
{
    if (entry.slot != 0)
        return m_slots[entry.slot - 1];
    if (!m_freeSlots.empty()) {
        entry.slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        m_slots.emplace_back();
        entry.slot = static_cast<std::uint32_t>(m_slots.size());
    }
    return m_slots[entry.slot - 1];
}

// Resetting the slot also destroys its props. The entry's number is cleared, so a second call does
// nothing.
void LineStore::freeSlot(Entry &entry)
{
    if (entry.slot == 0)
        return;
    m_slots[entry.slot - 1] = Slot{};
    m_freeSlots.push_back(entry.slot);
    entry.slot = 0;
}

// The object has one home at a time: the slot itself while the line has no props, the props
// afterwards.
LineObject LineStore::GetObject(int index) const
{
    if (!inRange(index))
        return 0;
    const Slot *slot = slotOf(m_lines[static_cast<std::size_t>(index)]);
    if (!slot)
        return 0;
    return slot->props ? slot->props->object : slot->object;
}

// Storing 0 on a line without props gives the slot back. With props the slot stays, as they may
// hold other marks.
void LineStore::PutObject(int index, LineObject object)
{
    if (!inRange(index))
        return;
    Entry &entry = m_lines[static_cast<std::size_t>(index)];
    if (entry.slot == 0 && object == 0)
        return;
    Slot &slot = ensureSlot(entry);
    if (slot.props)
        slot.props->object = object;
    else if (object == 0)
        freeSlot(entry);
    else
        slot.object = object;
}

LineProps *LineStore::GetLineProp(int index)
{
    if (!inRange(index))
        return nullptr;
    const Slot *slot = slotOf(m_lines[static_cast<std::size_t>(index)]);
    return slot ? slot->props.get() : nullptr;
}

const LineProps *LineStore::GetLineProp(int index) const
{
    return const_cast<LineStore *>(this)->GetLineProp(index);
}

// Takes over the props together with the user object inside them, replacing the object stored
// before. A null pointer drops the whole slot, object included.
void LineStore::SetLineProp(int index, std::unique_ptr<LineProps> props)
{
    if (!inRange(index))
        return;
    Entry &entry = m_lines[static_cast<std::size_t>(index)];
    if (!props) {
        freeSlot(entry);
        return;
    }
    // A state computed elsewhere says nothing about this line's start.
    props->lexerStateValid = false;
    Slot &slot = ensureSlot(entry);
    slot.object = 0;
    slot.props = std::move(props);
}

LineProps *LineStore::CreateLineProp(int index)
{
    if (!inRange(index))
        return nullptr;
    Entry &entry = m_lines[static_cast<std::size_t>(index)];
    Slot &slot = ensureSlot(entry);
    if (slot.props)
        return slot.props.get();
    auto props = std::make_unique<LineProps>();
    // The user object moves into the props, where GetObject looks from now on.
    props->object = std::exchange(slot.object, 0);
    if (m_owner && m_owner->CodeFoldingEnabled() && index > 0) {
        const LineProps *previous = GetLineProp(index - 1);
        const LineProps *next = GetLineProp(index + 1);
        const bool previousOpensOrContinues =
            previous && ((previous->insideRegion && previous->foldEndCount == 0) ||
                         (previous->foldStart && previous->expanded));
        if (previousOpensOrContinues || (next && next->insideRegion))
            props->insideRegion = true;
    }
    slot.props = std::move(props);
    return slot.props.get();
}

void LineStore::removeAll()
{
    m_lines.clear();
    m_slots.clear();
    m_freeSlots.clear();
    m_arena.Reset();
    std::fill(m_shortCounts.begin(), m_shortCounts.end(), 0);
    m_longCounts.clear();
    m_shortTop = 0;
    // Once whole is set, extendSpan ignores further detail until the span is reset.
    m_changes.whole = true;
    m_editChanges.whole = true;
    textChanged(-1);
}

// The owner gives up caret, selection and fold count first, while the lines they refer to still
// exist.
void LineStore::Clear()
{
    if (m_owner) {
        m_owner->ClearCaretAndSelection();
        m_owner->Invalidate();
        m_owner->ResetFoldRegionCount();
    }
    removeAll();
    changed();
}

// Only fills the index. AddStrings records the change itself; in Assign removeAll has already
// marked everything as changed.
void LineStore::appendVerbatim(const std::vector<std::string> &lines)
{
    m_lines.reserve(m_lines.size() + lines.size());
    const bool expand = expandsTabs();
    for (const std::string &line : lines)
        m_lines.push_back(makeEntry(line, expand));
}

void LineStore::AddStrings(const std::vector<std::string> &lines)
{
    // Taken before appending, as this is the index of the first new line.
    const int first = Count();
    appendVerbatim(lines);
    noteChange(first, 0, static_cast<int>(lines.size()));
    textChanged(first);
    if (m_owner && !lines.empty())
        m_owner->LinesInserted(first, static_cast<int>(lines.size()));
    changed();
}

void LineStore::Assign(const std::vector<std::string> &lines)
{
    if (!m_owner) {
        removeAll();
        appendVerbatim(lines);
        return;
    }
    LineStoreOwner &owner = *m_owner;
    const bool folding = owner.CodeFoldingEnabled();
    owner.SetCodeFoldingEnabled(false);
    // The destructor puts the folding setting back on every way out, exceptions included.
    struct RestoreFolding {
        LineStoreOwner &owner;
        bool folding;
        ~RestoreFolding() { owner.SetCodeFoldingEnabled(folding); }
    } restore{owner, folding};
    owner.ClearLines();
    owner.SetLines(lines);
    owner.UpdateScrollBars();
}

void LineStore::AssignLines(const std::vector<std::string> &lines)
{
    if (m_owner)
        m_owner->DropLexerCache();
    removeAll();
    AddStrings(lines);
}

Result<void> LineStore::loadBytes(std::string_view bytes, const std::string &fileName,
                                  bool expand)
{
    // First measure, so that a file we cannot hold changes nothing.
    const std::size_t extra = expand ? static_cast<std::size_t>(tabSize() - 1) : 0;
    std::size_t total = 0;
    std::size_t lineNumber = 0;
    std::size_t tooLong = 0; // 1-based number of the first line we cannot hold
    const LineBreakInfo info = forEachLine(bytes, [&](std::string_view line) {
        ++lineNumber;
        // Counts the length after expansion: with a tab size of 4, a line of 10 bytes holding 2
        // TABs needs 10 + 2 * 3 = 16.
        const std::size_t length = line.size() + (extra ? countTabs(line) * extra : 0);
        if (length > kMaxLineLength && tooLong == 0)
            tooLong = lineNumber;
        total += length;
    });
    if (info.lineCount > static_cast<std::size_t>(INT_MAX))
        return Error(fileName + ": " + std::to_string(info.lineCount) +
                     " lines are more than an editor can hold");
    if (tooLong) {
        return Error(fileName + ": line " + std::to_string(tooLong) + " is longer than " +
                     std::to_string(kMaxLineLength) + " bytes");
    }

    // The old text is given up only here, after both checks. The total measured above already
    // includes expanded TABs, so both passes must use the same expand setting.
    removeAll();
    m_lineBreak = info.style;
    m_endsWithBreak = info.endsWithBreak;
    m_lines.reserve(info.lineCount);
    m_arena.Reserve(total);
    forEachLine(bytes, [&](std::string_view line) { m_lines.push_back(makeEntry(line, expand)); });
    return {};
}

Result<void> LineStore::LoadFromFile(const std::string &fileName)
{
    Result<std::string> bytes = readFileBytes(fileName);
    if (!bytes)
        return bytes.error();
    if (!m_owner)
        return loadBytes(*bytes, fileName, false);

    LineStoreOwner &owner = *m_owner;
    Result<void> loaded = [&]() -> Result<void> {
        FlagScope quiet(m_notifySuspended);
        // Loading expands TABs whatever keepTabs says.
        return loadBytes(*bytes, fileName, true);
    }();
    // A failed load returns before the owner is touched, so caret, selection and undo stay as they
    // were.
    if (!loaded)
        return loaded;
    owner.ResetSelection();
    owner.ClearActiveUndo();
    owner.ResetFoldRegionCount();
    owner.DropLexerCache();
    owner.SetCurY(0);
    owner.SetCurX(0);
    // Selection, undo, folds and caret of the old text are gone by now, so the owner hears of the
    // new text in a consistent state. Folds are rescanned after rewrapping, which may add
    // continuation lines and shift line numbers.
    changed();
    owner.RewrapLines();
    owner.RescanFoldRegions();
    owner.Refresh();
    return {};
}

// Automatic wrapping leaves no trace in the result, as no break is written before a continuation
// line. With LF and no final break, the lines "ab", "cd" (a continuation) and "ef" give "abcd", a
// break, "ef".
std::string LineStore::Text() const
{
    const std::string_view lineBreak = lineBreakBytes(m_lineBreak);
    std::size_t size = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        size += m_lines[i].length + lineBreak.size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        text.append(m_lines[i].text, m_lines[i].length);
        const bool last = i + 1 == m_lines.size();
        if (last ? m_endsWithBreak : !isContinuation(i + 1))
            text.append(lineBreak);
    }
    return text;
}

// The index is not checked; Text passes only lines that exist.
bool LineStore::isContinuation(std::size_t index) const
{
    const Slot *slot = slotOf(m_lines[index]);
    return slot && slot->props && slot->props->wrapContinuation;
}

Result<void> LineStore::SaveToFile(const std::string &fileName) const
{
    return writeFileBytes(fileName, Text());
}

// Calls nest: only the end of the outermost update notifies, once, however many edits were made.
// An end without a beginning is ignored.
void LineStore::SetUpdateState(bool updating)
{
    if (updating) {
        ++m_updateCount;
        return;
    }
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0)
        changed();
}

// Line lengths are counted by value so that the longest is known without a scan: short ones in a
// table, long ones in a map.
void LineStore::noteLength(std::size_t length)
{
    const auto size = static_cast<std::uint32_t>(length);
    if (size >= kShortLengths) {
        ++m_longCounts[size];
        return;
    }
    ++m_shortCounts[size];
    m_shortTop = std::max(m_shortTop, static_cast<int>(size));
}

void LineStore::noteRemovedLength(std::size_t length)
{
    const auto size = static_cast<std::uint32_t>(length);
    if (size >= kShortLengths) {
        const auto found = m_longCounts.find(size);
        // A count of 0 must leave the map, or LongestLine would report a length that no line has.
        if (found != m_longCounts.end() && --found->second == 0)
            m_longCounts.erase(found);
        return;
    }
    // When the last line of length 80 goes and the next longest has 72, the top steps down from 80
    // to 72.
    if (m_shortCounts[size] > 0)
        --m_shortCounts[size];
    // A bounded walk: never more than the short lengths.
    while (m_shortTop > 0 && m_shortCounts[static_cast<std::size_t>(m_shortTop)] == 0)
        --m_shortTop;
}

// Every entry is pointed at its copy before the old arena is replaced, as the old bytes end there.
// Slots are untouched.
void LineStore::compactIfWorthwhile()
{
    if (!m_arena.WantsCompaction())
        return;
    TextArena fresh;
    fresh.Reserve(m_arena.Used() - m_arena.Garbage());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Entry &entry = m_lines[i];
        char *at = fresh.Allocate(entry.length);
        if (entry.length)
            std::memcpy(at, entry.text, entry.length);
        entry.text = at;
    }
    m_arena = std::move(fresh);
}

std::optional<LexerState> LineStore::CachedLexerState(int index) const
{
    // The valid flag alone is not enough: after an edit higher up, lines below still carry it with
    // outdated states.
    if (index > m_lexerValidUpTo)
        return std::nullopt;
    const LineProps *props = GetLineProp(index);
    if (!props || !props->lexerStateValid)
        return std::nullopt;
    return props->lexerState;
}

// Does not raise the watermark; ComputeLineState does so once its scan is complete. For an index
// equal to the line count no props are made and nothing is stored.
void LineStore::StoreLexerState(int index, const LexerState &state)
{
    if (LineProps *props = CreateLineProp(index)) {
        props->lexerState = state;
        props->lexerStateValid = true;
    }
}

// Can only raise the mark, and never past the last line.
void LineStore::RaiseLexerStatesValidUpTo(int line)
{
    m_lexerValidUpTo = std::max(m_lexerValidUpTo, std::min(line, Count() - 1));
}

void LineStore::SetLexerStatesKey(std::uint64_t key)
{
    if (key == m_lexerKey)
        return;
    m_lexerKey = key;
    InvalidateLexerStates();
}

// Starts of lines up to validUpTo are unaffected by the edit. The limit is also kept in a ring
// under the change's number, for StartsValidUpToSince.
void LineStore::textChanged(int validUpTo)
{
    ++m_changeCount;
    m_startHistory[m_changeCount % kStartHistory] = validUpTo;
    m_lexerValidUpTo = std::min(m_lexerValidUpTo, validUpTo);
}

void LineStore::ResetChanges()
{
    m_changes = ChangeSpan{std::numeric_limits<int>::max(), 0, 0, false};
    m_changesSince = m_changeCount;
}

// The span grows to hold the new change; the lines after it keep one shift.
int LineStore::StartsValidUpToSince(std::uint64_t since) const
{
    // The ring holds only the last kStartHistory changes. For an older count, or one this store
    // has not reached, nothing can be vouched for.
    if (since > m_changeCount || m_changeCount - since > kStartHistory)
        return -1;
    int valid = Count();
    // The lowest limit wins: changes with limits 40 and 12 leave starts up to 12 valid.
    for (std::uint64_t count = since + 1; count <= m_changeCount; ++count)
        valid = std::min(valid, m_startHistory[count % kStartHistory]);
    return std::max(valid, -1);
}

void LineStore::ResetEditChanges()
{
    m_editChanges = ChangeSpan{std::numeric_limits<int>::max(), 0, 0, false};
}

void LineStore::noteChange(int index, int removed, int inserted)
{
    extendSpan(m_changes, index, removed, inserted);
    extendSpan(m_editChanges, index, removed, inserted);
}

void LineStore::extendSpan(ChangeSpan &span, int index, int removed, int inserted)
{
    if (span.whole)
        return;
    if (span.empty()) {
        span.first = index;
        span.end = index;
    }
    int end = span.end;
    // A removal wholly before the end pulls it up by its size. One that reaches past it cuts it to
    // index: with end 7, removing 5 lines at 4 leaves 4.
    if (end >= index + removed)
        end -= removed;
    else if (end > index)
        end = index;
    end = std::max(end, index);
    if (end > index)
        end += inserted;
    span.end = std::max(end, index + inserted);
    span.first = std::min(span.first, index);
    span.delta += inserted - removed;
}

// Silent inside an update, whose end makes up for it with one call.
void LineStore::changed()
{
    if (m_owner && !m_notifySuspended && m_updateCount == 0)
        m_owner->LinesChanged();
}

} // namespace qvx
