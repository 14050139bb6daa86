// Seeded random editing of the editor core. One run drives typing, Enter, paste, Delete,
// Backspace, selection deletion, undo and redo through the core and through a plain list of
// strings that follows the same rules, comparing after every step. The other edits a C text
// with folding on and checks after every step the fold invariants, the regions against a
// whole rescan of a copy, the line lengths, the bookmark table against the marks, and at the
// end that undoing everything gives the original back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/textcells.h"
#include "tests/ide/editor/support/fakememohost.h"
#include "tests/ide/editor/support/foldcheck.h"

namespace qvx::test {
namespace {

using Lines = std::vector<std::string>;

// A small xorshift generator. A given seed draws the same numbers on each run, so a failing seed
// can be repeated, and a copy of the object goes on with the same sequence as the original.
class Random {
public:
    // The shifts and xors below turn a state of zero into zero again, so such a state would draw
    // zeros from then on. The + 1 keeps seed 0 from starting there.
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    // Gives 0 to n - 1, and 0 when n is not positive. The state moves on in both cases, so the
    // number of draws does not depend on n.
    int below(int n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return n > 0 ? static_cast<int>(m_state % static_cast<std::uint32_t>(n)) : 0;
    }
    // The array length is deduced, so the tables can grow without a count to keep in step.
    template <class T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[below(static_cast<int>(N))];
    }

private:
    std::uint32_t m_state;
};

// Characters of one, two and three bytes plus a TAB, so that byte columns and screen cells drift
// apart during a run.
const std::string kTyped[] = {"a", "b", " ", "{", "}", "\xC3\xA9", "\xE2\x82\xAC", "\t", ";"};
// Covers the special cases of a paste: a TAB, the three kinds of line break, a break at the end
// and a NUL. The string with the NUL needs its length given, or it would end after the n.
const std::string kPasted[] = {"x", "a\tb", "1\r\n2", "p\nq\r", "\r\n", "\xC3\xA9\tz",
                               std::string("n\0m", 3), "} {\n{\n"};
// The model and the core under comparison must use the same value, or a typed TAB would give
// different text.
constexpr int kTabSize = 4;

// The text as the rules say it becomes, with undo as whole snapshots.
struct Model {
    // Holds one string per line without the break, and is not empty while a method that uses
    // line() runs.
    Lines lines;
    TextPos caret;
    bool keepTabs = false;

    // Turns a pasted TAB into four blanks whatever its column, unless tabs are kept. A typed TAB
    // goes through type() instead, which fills to the next stop.
    std::string stored(std::string_view text) const
    {
        std::string out;
        for (const char ch : text)
            out += ch == '\t' && !keepTabs ? std::string(kTabSize, ' ') : std::string(1, ch);
        return out;
    }
    std::string &line() { return lines[std::size_t(caret.y)]; }
    // The caret must lie within the line, since std::string::insert throws for a position past the
    // end.
    void insert(const std::string &text) // no line breaks
    {
        line().insert(std::size_t(caret.x), text);
        caret.x += static_cast<int>(text.size());
    }
    void type(const std::string &ch)
    {
        if (ch == "\t" && !keepTabs) {
            // The stop is counted in cells, not bytes. Behind one euro sign caret.x is 3 but the
            // display column is 1, so three blanks go in. On a stop the remainder is 0 and a full
            // four are added.
            const int display = DisplayColumn(line(), caret.x, {false, kTabSize});
            insert(std::string(std::size_t(kTabSize - display % kTabSize), ' '));
        } else {
            insert(ch);
        }
    }
    void enter()
    {
        std::string rest = line().substr(std::size_t(caret.x));
        line().erase(std::size_t(caret.x));
        // The tail loses its trailing white space, the part before the caret does not. The cast
        // matters where char is signed: the last byte of a UTF-8 character would be negative
        // there, count as white space and be cut.
        while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= ' ')
            rest.pop_back();
        lines.insert(lines.begin() + caret.y + 1, rest);
        caret = {0, caret.y + 1};
    }
    // Repeats the steps a paste goes through: cut at the first NUL, bring the breaks to '\n',
    // expand TABs, then split the caret line around the result.
    void paste(std::string raw)
    {
        raw = raw.substr(0, std::min(raw.find('\0'), raw.size()));
        std::string text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Skips the '\r' of a pair, as its '\n' makes the break. A lone '\r' becomes '\n'
            // below, so "p\nq\r" gives the three pieces p, q and an empty one.
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                continue;
            text += raw[i] == '\r' ? '\n' : raw[i];
        }
        text = stored(text);
        // The tail waits aside until the last piece is in place, so that the caret can be set
        // between the two. Pasting "1\r\n2" into "AB" at column 1 gives "A1" and "2B" with the
        // caret at 1 on the second line.
        const std::string tail = line().substr(std::size_t(caret.x));
        line().erase(std::size_t(caret.x));
        std::size_t from = 0;
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
            line() += text.substr(from, at - from);
            lines.insert(lines.begin() + caret.y + 1, std::string());
            caret = {0, caret.y + 1};
        }
        line() += text.substr(from);
        caret.x = static_cast<int>(line().size());
        line() += tail;
    }
    // A line below the caret line must exist; both callers make sure of it. The caret goes to the
    // place where the lines meet.
    void join() // the caret line and the next
    {
        caret.x = static_cast<int>(line().size());
        line() += lines[std::size_t(caret.y + 1)];
        lines.erase(lines.begin() + caret.y + 1);
    }
    // Removes a whole character, which may be several bytes. At the end of the line it joins the
    // next one, and at the end of the text it does nothing.
    void deleteChar()
    {
        if (caret.x < static_cast<int>(line().size()))
            line().erase(std::size_t(caret.x), std::size_t(CharLength(line(), caret.x)));
        else if (caret.y + 1 < static_cast<int>(lines.size()))
            join();
    }
    void backspace()
    {
        if (caret.x > 0) {
            // Steps back by one character and lets deleteChar remove it, so both keys share one
            // rule for characters of several bytes.
            caret.x = PrevCharColumn(line(), caret.x);
            deleteChar();
        } else if (caret.y > 0) {
            --caret.y;
            join();
        }
    }
    // Expects start not to lie after end and both columns to lie within their lines. The tail is
    // copied before anything is erased, because start and end may share a line: "abcd" from 1 to 3
    // must give "ad".
    void removeRange(TextPos start, TextPos end)
    {
        const std::string tail = lines[std::size_t(end.y)].substr(std::size_t(end.x));
        lines[std::size_t(start.y)].erase(std::size_t(start.x));
        lines[std::size_t(start.y)] += tail;
        lines.erase(lines.begin() + start.y + 1, lines.begin() + end.y + 1);
        caret = start;
    }
};

// The state to return to on undo or redo. A caret of {-1, -1} means that its place is not known
// and is not checked.
struct Snapshot {
    Lines lines;
    TextPos caret;
};

class Differential : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Differential, CoreAndPlainListAgreeAndUndoAllGivesTheOriginal)
{
    Random random(GetParam());
    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core(host, metrics);
    // The model knows no indent, padding or trimming by option, so these are turned off in the
    // core.
    core.Properties.AutoIndent = false;
    core.Properties.AutoExpand = false;
    core.Properties.TrimTrailingSpaces = false;
    // Even seeds keep TABs and odd seeds turn them into blanks, so the range of seeds covers both.
    core.Properties.keepTabs = GetParam() % 2 == 0;
    core.SetTabSize(kTabSize);

    Model model;
    model.keepTabs = core.Properties.keepTabs;
    model.lines = {"int main()", "{", "  x = 1;  ", "}"};
    core.Lines().Assign(model.lines);
    const Lines original = model.lines;
    UndoList &undo = core.ActiveUndo();
    std::vector<Snapshot> undone; // the model's undo steps: the state before each
    std::vector<Snapshot> redone;

    for (int step = 0; step < 90; ++step) {
        // Counts the steps that can still be undone. With five steps of which two are undone this
        // is 3, and a new edit that replaces those two gives 4, which shows as a new step although
        // the total fell from 5.
        const int countBefore = undo.Count() - undo.UndoneCount();
        // Used as a probe: if the flag is set after the operation, the operation recorded
        // something.
        undo.SetModified(false);
        const Snapshot before{model.lines, {core.CurX(), core.CurY()}};
        // The model takes its caret from the core before each operation, so moves need no rules of
        // their own and a caret left by undo does no harm.
        model.caret = before.caret;
        const int op = random.below(100);
        std::string what;
        if (op < 30) {
            const std::string &ch = random.pick(kTyped);
            what = "type " + ch;
            core.InsertChar(ch);
            model.type(ch);
        } else if (op < 40) {
            what = "enter";
            core.NewLine();
            model.enter();
        } else if (op < 47) {
            const std::string &text = random.pick(kPasted);
            what = "paste";
            core.ResetSelection(); // undoing a deletion leaves its text selected
            host.clipboard = text;
            core.PasteFromClipboard();
            model.paste(text);
        } else if (op < 55) {
            what = "delete";
            core.DeleteChar();
            model.deleteChar();
        } else if (op < 63) {
            what = "backspace";
            core.Backspace();
            model.backspace();
        } else if (op < 70) {
            what = "delete selection";
            const int y = random.below(core.LineCount());
            // The columns may lie past the end of a line. The test does not work out where the
            // caret lands but reads the selection back from the core.
            core.MoveCaret(random.below(12), y, false);
            core.MoveCaret(random.below(12), std::min(y + random.below(3), core.LineCount() - 1), true);
            TextPos start = core.SelStart();
            TextPos end = core.SelEnd();
            // The selection may run backwards, as both columns are random, and removeRange needs
            // the earlier position first.
            MemoCore::OrderPositions(start, end);
            undo.SetModified(false);
            // Taken anew because the caret has moved since before was filled, and undo must return
            // it to the place it had when the deletion began.
            const Snapshot selected{model.lines, {core.CurX(), core.CurY()}};
            core.ClearSelection();
            if (start != end)
                model.removeRange(start, end);
            if (undo.Modified()) {
                // A deleted selection counts as a step of its own here, without the check for
                // merging that the other edits go through below.
                undone.push_back(selected);
                redone.clear();
            }
            ASSERT_EQ(core.ActiveLines().Strings(), model.lines) << "step " << step << ": " << what;
            continue;
        } else if (op < 78) {
            what = "move";
            core.MoveCaret(random.below(14), random.below(core.LineCount()), false);
        } else if (op < 90) {
            what = "undo";
            core.Undo();
            if (!undone.empty()) {
                // Keeps the state being left, so that a later redo can bring the model back to it.
                // When the model has no step left, the core must not change its text either.
                redone.push_back({model.lines, before.caret});
                model.lines = undone.back().lines;
                // Undo puts the caret where the step began (known unless the step was redone).
                if (undone.back().caret.x >= 0) {
                    EXPECT_EQ(core.CurX(), undone.back().caret.x) << "step " << step;
                    EXPECT_EQ(core.CurY(), undone.back().caret.y) << "step " << step;
                }
                undone.pop_back();
            }
            ASSERT_EQ(core.ActiveLines().Strings(), model.lines) << "step " << step << ": " << what;
            continue;
        } else {
            what = "redo";
            core.Redo();
            if (!redone.empty()) {
                // Where the caret stood when the redone step first began is not kept, so a later
                // undo of it skips the caret check.
                undone.push_back({model.lines, {-1, -1}});
                model.lines = redone.back().lines;
                redone.pop_back();
            }
            ASSERT_EQ(core.ActiveLines().Strings(), model.lines) << "step " << step << ": " << what;
            continue;
        }
        ASSERT_EQ(core.ActiveLines().Strings(), model.lines) << "step " << step << ": " << what;
        // With no step recorded the model must not have changed the text either, as with Delete at
        // the end of the last line.
        if (!undo.Modified()) {
            EXPECT_EQ(model.lines, before.lines) << "step " << step << ": " << what << " recorded nothing";
            continue;
        }
        redone.clear();
        // When the edit joined the step before it, the snapshot already on top is still the state
        // that undoing the merged step gives back, so nothing is added.
        if (undo.Count() > countBefore)
            undone.push_back(before); // else merged into the newest step
    }
    while (core.CanUndo())
        core.Undo();
    EXPECT_EQ(core.ActiveLines().Strings(), original);
}

// The end of the range is not included, so the seeds run from 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeds, Differential, ::testing::Range(std::uint32_t(1), std::uint32_t(41)));

// ---- with folding on ----

const char *const kCLines[] = {"namespace n", "{", "}", "int f() {", "  return 1;", "#region r",
                               "#endregion", "/* {", "} */", "// {", "x = 1;", "", "public:",
                               "} else {", "\"{\" ", "procedure p", "unit u", "a; procedure"};

// Compares the lengths and the longest line the store reports with values worked out from the
// text. An empty result means that all agree; otherwise it names the first difference.
std::string checkLengths(const LineStore &lines)
{
    int longest = 0;
    for (int line = 0; line < lines.Count(); ++line) {
        if (lines.LineLength(line) != static_cast<int>(lines.Line(line).size()))
            return "line " + std::to_string(line) + " has a wrong length";
        longest = std::max(longest, lines.LineLength(line));
    }
    if (lines.LongestLine() != longest)
        return "longest line " + std::to_string(lines.LongestLine()) + ", not " + std::to_string(longest);
    return {};
}

// The table says which line a bookmark is on, and the line has a mark of its own. Both must agree
// for each line in both directions; the second loop catches entries for lines that no longer
// exist.
std::string checkBookmarks(MemoCore &core)
{
    const BookmarkTable::Values &slots = core.Bookmarks().All();
    for (int line = 0; line < core.LineCount(); ++line) {
        const bool inTable = std::find(slots.begin(), slots.end(), line) != slots.end();
        if (inTable != core.IsLineBookmarked(line))
            return "line " + std::to_string(line) + ": table and mark disagree";
    }
    for (const int line : slots) {
        if (line >= core.LineCount())
            return "a bookmark past the end";
    }
    return {};
}

std::vector<int> collapsedStarts(const MemoCore &core)
{
    std::vector<int> starts;
    for (int line = 0; line < core.LineCount(); ++line) {
        if (core.IsFoldStart(line) && !core.IsLineExpanded(line))
            starts.push_back(line);
    }
    return starts;
}

class FoldedEditing : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(FoldedEditing, KeepsTheRegionsOfAWholeRescanAndUndoesToTheOriginal)
{
    Random random(GetParam());
    FakeMemoHost host;
    FixedMetrics metrics;
    CStyler styler;
    // Odd seeds add regions without a closing word. An edit at one start can then move the end of
    // the region before it, which a local rescan could miss.
    if (GetParam() % 2) {
        // Regions that end on the line before the next one starts, and one to the end.
        styler.RegionDefinitions.emplace_back("procedure", "", "", RegionType::rtOpen);
        styler.RegionDefinitions.emplace_back("unit", "", "", RegionType::rtFile);
    }
    // The twin takes the same edits and rescans the whole text every time: its regions and
    // collapsed starts are what the local rescans of the core must give. Close checkpoints
    // make the short text stop the local rescans below their edits.
    FakeMemoHost twinHost;
    // Both cores are declared after the styler and are thus destroyed before it, so it outlives
    // their use. Each has its own host, because the host holds the clipboard.
    MemoCore core(host, metrics);
    MemoCore twin(twinHost, metrics);
    for (MemoCore *c : {&core, &twin}) {
        ApplyMainEditorPreset(*c, &styler);
        c->Properties.TrimTrailingSpaces = false;
        c->Properties.AutoIndent = false;
        c->Properties.AutoExpand = false;
    }
    // The seed sets a distance of 1 to 5 lines, so different runs stop their local rescans at
    // different places.
    core.Folding().SetScanCheckpointLines(1 + static_cast<int>(GetParam() % 5));
    twin.Folding().SetScanCheckpointLines(0);
    Lines original;
    for (int line = 0; line < 40; ++line)
        original.push_back(kCLines[random.below(std::size(kCLines))]);
    for (MemoCore *c : {&core, &twin}) {
        c->Lines().Assign(original);
        c->RescanFoldRegions();
        // Leaves the assigned text as the state that undoing everything must lead back to.
        c->ClearUndo();
    }

    Random twinRandom = random; // the twin draws what the core draws

    for (int step = 0; step < 80; ++step) {
        std::string what;
        for (MemoCore *c : {&core, &twin}) {
            // Both generators start equal, and the draws depend on the line count of the core at
            // hand. The two stay in step as long as the cores have the same lines, which is
            // compared after each step.
            Random &r = c == &core ? random : twinRandom;
            FakeMemoHost &h = c == &core ? host : twinHost;
            const int lines = c->LineCount();
            const int op = r.below(100);
            if (op < 8) {
                c->MoveCaret(r.below(10), r.below(lines), false);
                what = "move";
            } else if (op < 25) {
                c->InsertChar(r.pick(kTyped));
                what = "type";
            } else if (op < 35) {
                c->NewLine();
                what = "enter";
            } else if (op < 42) {
                c->DeleteChar();
                what = "delete";
            } else if (op < 50) {
                c->Backspace();
                what = "backspace";
            } else if (op < 57) {
                c->ResetSelection();
                h.clipboard = kCLines[r.below(std::size(kCLines))] + std::string("\n") +
                              kCLines[r.below(std::size(kCLines))];
                c->PasteFromClipboard();
                what = "paste";
            } else if (op < 63) {
                const int first = r.below(lines);
                // The last line may lie past the end of the text, so the clipping of the range is
                // tried as well.
                c->IndentLines(first, first + r.below(4), r.below(2) ? 2 : -2);
                what = "indent";
            } else if (op < 68) {
                c->DeleteCaretLine();
                what = "delete line";
            } else if (op < 78) {
                const int y = r.below(lines);
                c->MoveCaret(r.below(6), y, false);
                c->MoveCaret(r.below(6), std::min(y + r.below(6), lines - 1), true);
                c->ClearSelection();
                what = "delete selection";
            } else if (op < 88) {
                // The starting line is drawn once, and the first fold start from there on is
                // toggled. If there is none, the step changes nothing.
                for (int line = r.below(lines); line < lines; ++line) {
                    if (c->IsFoldStart(line)) {
                        c->Folding().ToggleFold(line);
                        break;
                    }
                }
                what = "fold";
            } else if (op < 94) {
                c->SetBookmark(r.below(BookmarkTable::kCount), r.below(lines));
                what = "bookmark";
            } else {
                c->SetBreakpointLine(r.below(lines), true);
                what = "breakpoint";
            }
            // Brings the regions up to date before they are checked and before the next operation
            // looks for fold starts.
            c->RunPendingRescan();
        }
        const std::string context = "step " + std::to_string(step) + ": " + what;
        ASSERT_EQ(checkFolds(core.ActiveLines(), core.Folding()), "") << context;
        ASSERT_EQ(checkLengths(core.ActiveLines()), "") << context;
        ASSERT_EQ(checkBookmarks(core), "") << context;

        FakeMemoHost copyHost;
        MemoCore copy(copyHost, metrics);
        ApplyMainEditorPreset(copy, &styler);
        // The copy gets the bare text and scans it afresh. It knows nothing of collapsed folds, so
        // it serves to compare the regions, and the twin serves for what is collapsed.
        copy.Lines().Assign(core.ActiveLines().Strings());
        copy.RescanFoldRegions();
        ASSERT_EQ(readRegions(core.ActiveLines()).regions, readRegions(copy.ActiveLines()).regions)
            << context;
        ASSERT_EQ(core.ActiveLines().Strings(), twin.ActiveLines().Strings()) << context;
        ASSERT_EQ(collapsedStarts(core), collapsedStarts(twin)) << context;
    }
    // Read before the undo loop, so the limit of 60 concerns the 80 steps above and not the
    // rescans that undoing may cause.
    EXPECT_LT(core.FoldRescans(), 60) << "most edits leave the regions as they are";
    while (core.CanUndo())
        core.Undo();
    EXPECT_EQ(core.ActiveLines().Strings(), original);
    EXPECT_EQ(checkFolds(core.ActiveLines(), core.Folding()), "");
    EXPECT_EQ(checkBookmarks(core), "");
}

// The same seeds as for the plain comparison. The suite below adds single ones under another
// prefix, which gtest needs to tell the two apart.
INSTANTIATE_TEST_SUITE_P(Seeds, FoldedEditing, ::testing::Range(std::uint32_t(1), std::uint32_t(41)));
// Seeds that once found faults past the usual range: undo steps that did not give the text
// back (Delete, a paste, typing or a TAB from past the line end), an Enter or a deleted line
// whose fold rescan was skipped, an indent that left the caret inside a character, and a text
// dense in region words whose every edit rescanned.
INSTANTIATE_TEST_SUITE_P(Found, FoldedEditing,
                         ::testing::Values(125u, 365u, 1882u, 2530u, 3747u, 4161u, 4515u, 6066u, 6550u,
                                           6835u, 11371u, 17511u));

} // namespace
} // namespace qvx::test
