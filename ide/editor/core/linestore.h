// The line store every text document keeps its text in: lines of bytes, each with an optional
// LineProps for its marks, a user object slot and its length. Attached to an editor control
// (through LineStoreOwner) it expands TABs, keeps the control's caret, caches and bookmarks
// in step and routes line deletion through the control; detached it is a plain list.
//
// Texts are packed in a TextArena behind a 16-byte header per line, so inserting or deleting
// a line moves only headers, and those only between the last edit and this one; LineProps
// exist only for lines that carry something.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/gapvector.h"
#include "ide/editor/core/lexerstate.h"
#include "platform/textkit.h"
#include "ide/editor/core/lineprops.h"
#include "ide/editor/core/textarena.h"
#include "platform/result.h"

namespace qvx {

class LineStoreOwner;

class LineStore {
public:
    LineStore();
    ~LineStore();
    LineStore(const LineStore &) = delete;
    LineStore &operator=(const LineStore &) = delete;

    // Attaching to a control; nullptr detaches.
    void SetOwner(LineStoreOwner *owner) { m_owner = owner; }
    LineStoreOwner *Owner() const { return m_owner; }

    int Count() const { return static_cast<int>(m_lines.size()); }
    // Out-of-range indexes read an empty line.
    std::string Get(int index) const { return std::string(Line(index)); }
    // The line's bytes, valid until the store next changes.
    std::string_view Line(int index) const;
    std::vector<std::string> Strings() const;

    // The length list: each line's length in bytes, and the longest of them. The store keeps
    // how many lines have each length, so the longest is known without a pass over the lines
    // also after the longest one shrank or went.
    int LineLength(int index) const;
    int LongestLine() const;

    // Appends a line; returns its index.
    int Add(std::string_view text);
    // Attached: also collapses the selection, re-applies the caret and repaints.
    void Insert(int index, std::string_view text);
    // The insertion proper. The index is clamped to 0..Count(). A line inserted inside a fold
    // region is marked inside it.
    void InsertItem(int index, std::string_view text);
    // Attached (and not re-entered from the control): removes every fold region starting or
    // ending on the line, then deletes through the control's DeleteCaretLine, keeping the
    // caret. An index outside the text is ignored.
    void Delete(int index);
    // The removal proper; what Delete does when detached or re-entered.
    void DeleteItem(int index);
    // Many lines at once, each with one move of the index and one bookmark update. Inserted
    // lines go before index (clamped to 0..Count()) and lie inside a fold region when the line
    // they push down does. Removed lines are clipped to the text; attached with folding on,
    // every fold region starting or ending on one of them goes first, as Delete does.
    void InsertItems(int index, const std::vector<std::string_view> &texts);
    void DeleteItems(int index, int count);
    // Delete is routing through the control (which then removes the line by Delete again).
    bool InDelete() const { return m_inDelete; }
    // The line as a write stores it: attached without keepTabs each TAB becomes TabSize blanks.
    std::string StoredForm(std::string_view text) const;
    // Replaces a line; an index outside the text is ignored.
    void Put(int index, std::string_view text);

    // The user object; an index outside the text reads 0 and writes nothing.
    LineObject GetObject(int index) const;
    void PutObject(int index, LineObject object);

    void Clear();
    // The file's bytes become the lines (LF, CR LF and CR accepted). Attached: TABs are
    // always expanded, the undo list cleared and the control refreshed. On a read error
    // nothing changes.
    Result<void> LoadFromFile(const std::string &fileName);
    // Writes Text().
    Result<void> SaveToFile(const std::string &fileName) const;
    // The file as it is saved: the lines joined with the remembered line break (a wrapped
    // line's continuation joined without one), and a final break when the loaded file had one
    // (always for a text that never came from a file).
    std::string Text() const;
    LineBreak LineBreakStyle() const { return m_lineBreak; }
    bool EndsWithLineBreak() const { return m_endsWithBreak; }

    void AddStrings(const std::vector<std::string> &lines);
    // Attached: through the control's Lines property with folding off for the duration.
    void Assign(const std::vector<std::string> &lines);
    // Used by word wrap: replaces every line without touching the control. Line props and
    // objects go with the old lines; the caller puts back what it wants to keep.
    void AssignLines(const std::vector<std::string> &lines);

    // Line props: nullptr when the line has none or the index lies outside the text.
    LineProps *GetLineProp(int index);
    const LineProps *GetLineProp(int index) const;
    // The raw slot: props (holding the user object) or nothing (no user object either).
    void SetLineProp(int index, std::unique_ptr<LineProps> props);
    // The line's props, made when missing (keeping the user object inside); attached with
    // folding on, a new one inherits "inside a region" from its neighbours.
    LineProps *CreateLineProp(int index);

    // Grows with every change of the text: a line put, inserted or removed, a new or cleared
    // text. A cache built from the text keeps the count it was built for and rebuilds when
    // the store's differs.
    std::uint64_t ChangeCount() const { return m_changeCount; }
    // Unique to this store in the process, so that a cache never takes a new store that
    // happens to sit at an old one's address for the old one.
    std::uint64_t Serial() const { return m_serial; }

    // The lines changed since the last ResetChanges, as one span: the lines before first
    // are the old ones, the lines from end on are the old lines from end - delta on, the
    // lines between are new or changed. whole: the text was replaced (or never reset).
    struct ChangeSpan {
        int first = 0;
        int end = 0;
        int delta = 0;
        bool whole = true;
        bool empty() const { return !whole && first > end; }
    };
    const ChangeSpan &Changes() const { return m_changes; }
    // The same for the control's word wrap, kept apart: the lines changed since it last
    // re-wrapped.
    const ChangeSpan &EditChanges() const { return m_editChanges; }
    void ResetEditChanges();
    // The last line whose start (what a scan of the lines above it leaves) no change after
    // the change count since can have altered: -1 when a change reached line 0 or since lies
    // too far back to tell, Count() when nothing changed.
    int StartsValidUpToSince(std::uint64_t since) const;
    // The change count at the last ResetChanges.
    std::uint64_t ChangesSince() const { return m_changesSince; }
    void ResetChanges();

    // The painter's scanner states cached with the lines. A state stored on line k (the
    // state at its start) depends only on the lines above k, so a change at line i leaves
    // the states up to i good and makes every later one stale. The store keeps that as one
    // watermark: a stored state counts only on a line at or above it. Every change lowers
    // it; only the scanner that has just rewritten the states below a line raises it.
    // nullopt when the line has no state, a stale one, or lies outside the text.
    std::optional<LexerState> CachedLexerState(int index) const;
    // Stores a state on the line (ignored outside the text); it counts once the watermark
    // reaches the line.
    void StoreLexerState(int index, const LexerState &state);
    // The last line whose stored state counts; -1 when none does.
    int LexerStatesValidUpTo() const { return m_lexerValidUpTo; }
    // The caller has stored a fresh state on every line between the watermark and line
    // that carries one (states above the watermark are never read, so they may be stale).
    void RaiseLexerStatesValidUpTo(int line);
    // States depend on the styler's comments and strings: the caller names the vocabulary
    // it scans with, and states stored under another are all stale.
    std::uint64_t LexerStatesKey() const { return m_lexerKey; }
    void SetLexerStatesKey(std::uint64_t key);
    void InvalidateLexerStates() { m_lexerValidUpTo = -1; }

    // Nested updates: while above 0 no change notification reaches the control; the end of
    // the outermost update sends one. Never below 0.
    void SetUpdateState(bool updating);
    int UpdateCount() const { return m_updateCount; }

private:
    struct Entry {
        char *text = nullptr; // in m_arena
        std::uint32_t length = 0;
        std::uint32_t slot = 0; // 0: no object nor props; else index + 1 into m_slots
    };
    static_assert(sizeof(Entry) == 16, "the per-line header stays small");
    struct Slot {
        LineObject object = 0; // used while props is null
        std::unique_ptr<LineProps> props;
    };

    bool inRange(int index) const { return index >= 0 && index < Count(); }
    bool isContinuation(std::size_t index) const;
    bool expandsTabs() const;
    int tabSize() const;
    Entry makeEntry(std::string_view text, bool expand);
    void removeFoldsOf(int index);
    void removeRange(int index, int count);
    void releaseEntry(Entry &entry);
    Slot *slotOf(const Entry &entry) const;
    Slot &ensureSlot(Entry &entry);
    void freeSlot(Entry &entry);
    void removeAll();
    void appendVerbatim(const std::vector<std::string> &lines);
    Result<void> loadBytes(std::string_view bytes, const std::string &fileName, bool expand);
    void noteLength(std::size_t length);
    void noteRemovedLength(std::size_t length);
    void compactIfWorthwhile();
    // The text changed; the states of the lines after validUpTo are stale.
    void textChanged(int validUpTo);
    // removed lines at index replaced by inserted lines.
    void noteChange(int index, int removed, int inserted);
    static void extendSpan(ChangeSpan &span, int index, int removed, int inserted);
    void changed();

    LineStoreOwner *m_owner = nullptr;
    GapVector<Entry> m_lines; // the gap stays where the last edit was
    TextArena m_arena;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_freeSlots;

    // Lines per length: short lengths by index, the rare long ones in a map.
    static constexpr std::uint32_t kShortLengths = 1024;
    std::vector<int> m_shortCounts = std::vector<int>(kShortLengths, 0);
    std::map<std::uint32_t, int> m_longCounts;
    int m_shortTop = 0; // no short line is longer

    int m_updateCount = 0;
    bool m_inDelete = false; // Delete is routing through the control
    bool m_notifySuspended = false;

    LineBreak m_lineBreak = LineBreak::LF;
    bool m_endsWithBreak = true;

    const std::uint64_t m_serial;
    std::uint64_t m_changeCount = 0;
    int m_lexerValidUpTo = -1;
    ChangeSpan m_changes;
    ChangeSpan m_editChanges;
    // Of the last kStartHistory changes, the validUpTo each passed to textChanged, by change
    // count modulo the size.
    static constexpr std::size_t kStartHistory = 64;
    std::array<int, kStartHistory> m_startHistory{};
    std::uint64_t m_changesSince = 0;
    std::uint64_t m_lexerKey = 0;
};

} // namespace qvx
