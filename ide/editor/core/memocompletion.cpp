// The completion list and the parameter hint of the editor core: which entries the list
// holds and where it stands, the keys while it is open, inserting an entry, the completion and
// hint timers, the hint's text and place, and the tooltips over words. The windows themselves
// are the view's (CompletionWindows).
#include <algorithm>
#include <string>
#include <string_view>

#include "ide/editor/core/completion.h"
#include "ide/editor/core/completionwindows.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/wordrun.h"

namespace qvx {

namespace {

// Ends a run at a blank or a parenthesis and at nothing else, so a dotted name stays whole: in
// "call(foo.bar)" the run around "bar" is "foo.bar".
bool isBlankOrParen(char ch)
{
    return ch == ' ' || ch == '(' || ch == ')';
}

} // namespace

void MemoCore::SetCompletionWindows(CompletionWindows *windows)
{
    // The old windows are hidden before the pointer changes, because afterwards the visibility
    // queries and hide calls go to the new ones. Passing the same windows again leaves an open
    // list open.
    if (m_completion.windows && m_completion.windows != windows) {
        m_completion.windows->HideList();
        m_completion.windows->HideHint();
    }
    m_completion.windows = windows;
}

bool MemoCore::CompletionListVisible() const
{
    return m_completion.windows && m_completion.windows->ListVisible();
}

bool MemoCore::ParameterHintVisible() const
{
    return m_completion.windows && m_completion.windows->HintVisible();
}

// ---- the list ----

void MemoCore::ShowAutoCompletion()
{
    // Collects the entries that match the token, lets the handlers refuse the list or change it,
    // and then measures, places and shows it. It returns without opening a list when there are no
    // windows, the text is read-only, no styler is in use or nothing matches.
    CompletionWindows *windows = m_completion.windows;
    const MemoStyler *styler = ActiveStyler();
    const AutoCompletionSettings &settings = Properties.AutoCompletion;
    if (!windows || !settings.Active || m_readOnly || !styler || !UseStyler() ||
        styler->AutoCompletion.empty())
        return;
    const std::string token = asciiUpperCased(GetCompletionToken());
    if (OnBeforeAutoCompletion) {
        bool show = true;
        OnBeforeAutoCompletion(token, show);
        if (!show)
            return;
    }
    // The entries are copied because the handler below may add or remove some without touching the
    // styler's own list. The copy stays for as long as the list is open, since filtering picks
    // from it again and again.
    std::vector<CompletionEntry> &entries = m_completion.entries;
    entries.clear();
    for (const CompletionEntry &entry : styler->AutoCompletion) {
        if (CollectMatches(token, entry.Text))
            entries.push_back(entry);
    }
    if (OnGetAutoCompletionList)
        OnGetAutoCompletionList(token, entries);
    if (entries.empty())
        return;

    // Below the caret's cell, in screen pixels.
    const Point origin = m_host.clientToScreen({0, 0});
    // Places are counted from the top left of the view. With the caret at display column 12, a
    // left column of 4 and cells 8 wide, the list starts 64 pixels right of the gutter. With the
    // caret three rows below the top row and cells 16 high, it starts 4 * 16 + 2 = 66 pixels down.
    const int column = CharToDisplayCol(m_caret.x, m_caret.y) - m_leftCol;
    const int row = rowOf(m_caret.y) - rowOf(m_topLine);
    int left = origin.x + column * m_cell.width + GutterWidth();
    if (m_folding.Enabled() && m_folding.FoldRegionCount() > 0)
        left += kFoldColumnWidth;
    const int top = origin.y + (row + 1) * m_cell.height + 2;

    CompletionLook look;
    look.background = settings.Color;
    // Copied into the look by position, so changing the order here changes which colour an entry
    // kind gets.
    const Color kinds[7] = {settings.ColorIdentifier, settings.ColorVar,    settings.ColorProp,
                            settings.ColorEvent,      settings.ColorMethod, settings.ColorFunc,
                            settings.ColorProc};
    std::copy(std::begin(kinds), std::end(kinds), look.kindColors);
    look.showImages = settings.ShowImages;
    // Measured over all entries, not over the filtered ones, so the list keeps its size while
    // typing narrows it.
    const ListSize size =
        MeasureCompletionList(entries, windows->ListFont(false), windows->ListFont(true),
                              windows->ListScrollBarWidth(), settings.ShowImages);
    look.prefixColumn = size.prefixColumn;
    look.itemHeight = size.itemHeight;

    if (OnStartAutoCompletion)
        OnStartAutoCompletion();
    const int width = settings.SizeDropDown ? size.width : settings.Width;
    // The listed pointers point into m_completion.entries. Anything that adds to or clears the
    // entries has to rebuild this list as well, or the pointers dangle.
    m_completion.listed.clear();
    m_completion.listed.reserve(entries.size());
    for (const CompletionEntry &entry : entries)
        m_completion.listed.push_back(&entry);
    windows->SetListEntries(m_completion.listed, 0);
    windows->ShowList({left, top, left + width, top + settings.Height}, look);
    m_keys.completionShown = true;
    // The window opens with all entries and is then narrowed to what already stands between the
    // member start and the caret.
    if (m_completion.member) {
        if (const std::string member = memberToken(); !member.empty())
            FilterCompletionList(member);
    }
}

// What was typed since the member start, upper-cased.
std::string MemoCore::memberToken() const
{
    // The token is empty once the caret has left the member's line or that line is gone, and an
    // empty token filters nothing out.
    const TextPos start = m_completion.memberStart;
    if (start.y != m_caret.y || start.y < 0 || start.y >= LineCount())
        return {};
    const std::string_view line = lineAt(start.y);
    // The second clamp starts at the first one's result, so a caret left of the start gives an
    // empty token and not a negative length. On "obj.Cap" with the start at 4 and the caret at 7
    // the result is "CAP".
    const int from = std::clamp(start.x, 0, static_cast<int>(line.size()));
    const int to = std::clamp(m_caret.x, from, static_cast<int>(line.size()));
    return asciiUpperCased(line.substr(std::size_t(from), std::size_t(to - from)));
}

void MemoCore::FilterCompletionList(const std::string &token)
{
    // Filters from the full set of entries each time, so deleting a character brings back entries
    // that an earlier, longer token had removed. When nothing matches, the list stays open with
    // place -1, and InsertCompletionEntry then has nothing to insert.
    const std::string upper = asciiUpperCased(token);
    std::vector<const CompletionEntry *> &listed = m_completion.listed;
    listed.clear();
    for (const CompletionEntry &entry : m_completion.entries) {
        if (upper.empty() || FilterMatches(upper, entry.Text))
            listed.push_back(&entry);
    }
    if (m_completion.windows)
        m_completion.windows->SetListEntries(listed, listed.empty() ? -1 : 0);
}

void MemoCore::CloseAutoCompletion()
{
    // The flag is cleared and the focus taken back even when the list is no longer visible, so the
    // editor's keys and caret come back whichever way the list went away.
    m_keys.completionShown = false;
    if (m_completion.windows && m_completion.windows->ListVisible())
        m_completion.windows->HideList();
    m_host.setFocus();
    m_host.postCaretUpdate(true);
}

void MemoCore::CancelAutoCompletion()
{
    // The handler runs while the list is still open; the plain close on other paths does not call
    // it.
    if (OnCancelAutoCompletion)
        OnCancelAutoCompletion();
    CloseAutoCompletion();
}

void MemoCore::refilterAfterKey()
{
    // In member mode the filter is the text typed since the member start, otherwise the completion
    // token at the caret.
    FilterCompletionList(m_completion.member ? memberToken() : GetCompletionToken());
}

bool MemoCore::CompletionListKeyDown(int key, int shift)
{
    // Returns true for LeaveToList alone, where the list window handles the key itself. For the
    // other actions the work has been done here and the window must not act on the key again.
    const ListKey action = CompletionListKey(key, shift);
    switch (action.action) {
    case ListKeyAction::Backspace:
        if (!m_readOnly)
            Backspace();
        refilterAfterKey();
        // Once Backspace has removed the dot, the word before the caret no longer names a member,
        // so the list has lost its subject and closes.
        if (m_completion.member && GetWordBeforeCursor().find('.') == std::string::npos)
            CloseAutoCompletion();
        return false;
    case ListKeyAction::Close:
        CloseAutoCompletion();
        return false;
    case ListKeyAction::Insert:
        // Taken by key and not by click, so a call may get its parentheses and its parameter hint.
        InsertCompletionEntry(false);
        return false;
    case ListKeyAction::LeaveToList:
        return true;
    case ListKeyAction::Delete:
        if (!m_readOnly)
            DeleteChar();
        return false;
    case ListKeyAction::Type:
        if (!m_readOnly)
            InsertChar(std::string(1, action.typed));
        refilterAfterKey();
        m_host.invalidateAll();
        return false;
    case ListKeyAction::Cancel:
        CancelAutoCompletion();
        return false;
    }
    return false;
}

void MemoCore::InsertCompletionEntry(bool click)
{
    // Turns the selected entry into text, picks the part of the caret line it replaces, and does
    // the replacement. Without a valid selection nothing happens and the list stays open.
    CompletionWindows *windows = m_completion.windows;
    const int selected = windows ? windows->SelectedEntry() : -1;
    if (selected < 0 || selected >= static_cast<int>(m_completion.listed.size()))
        return;
    if (!gateOpen()) {
        CloseAutoCompletion();
        return;
    }
    // The untouched entry text is kept for comparison: a text the handler changed is inserted
    // exactly as given, while an unchanged one is cut down to its bare name below.
    const std::string original = m_completion.listed[std::size_t(selected)]->Text;
    std::string text = original;
    if (OnInsertAutoCompletionEntry)
        OnInsertAutoCompletionEntry(text);
    bool parentheses = false;
    if (text == original) {
        std::string_view name = original;
        // Drops the first word, then cuts at the next blank, parenthesis or semicolon. "function
        // Foo(a: Integer);" becomes "Foo(a: Integer);" and then "Foo", to which a key adds "()".
        // An entry without a blank keeps its first word, and without any of the end characters
        // min() takes the whole rest.
        if (const std::size_t blank = name.find(' '); blank != std::string_view::npos)
            name.remove_prefix(blank + 1);
        name = name.substr(0, std::min(name.find_first_of(" (;"), name.size()));
        text = std::string(name);
        parentheses = !click && original.find('(') != std::string::npos;
        if (parentheses)
            text += "()";
    }

    ensureOneLine();
    const std::string_view line = lineAt(m_caret.y);
    std::pair<int, int> range;
    // A text with a dot in it is not put after the member start, as it would repeat the part
    // before the dot; it replaces the run around the caret instead.
    if (m_completion.member && text.find('.') == std::string::npos &&
        m_completion.memberStart.y == m_caret.y) {
        // From the member start over what was typed there and the rest of that word; the text
        // after the word stays.
        const int from = std::clamp(m_completion.memberStart.x, 0, static_cast<int>(line.size()));
        const auto word = RunAround(line, std::max(m_caret.x, from), IsWordSeparator);
        range = {from, std::max(word.second, from)};
    } else if (click) {
        // A click replaces everything between blanks, a key stops at parentheses too. With the
        // caret inside "foo" of "call(foo", the click replaces "call(foo" and the key replaces
        // "foo".
        range = RunAround(line, m_caret.x, [](char ch) { return ch == ' '; });
    } else {
        range = RunAround(line, m_caret.x, isBlankOrParen);
    }

    if (OnAutoCompletion)
        OnAutoCompletion();
    replaceRange({range.first, m_caret.y}, {range.second, m_caret.y}, text);
    // The replacement leaves the caret behind the closing parenthesis. One column back puts it
    // between the two, where the hint search finds the call.
    if (parentheses) {
        SetCurX(m_caret.x - 1);
        ShowParameterHint();
    }
    CloseAutoCompletion();
}

void MemoCore::CompletionTimerFired()
{
    // Stopped first, so each start of the timer gives one attempt at most, whether or not a list
    // is shown.
    m_host.stopTimer(MemoTimer::Completion);
    const AutoCompletionSettings &settings = Properties.AutoCompletion;
    if (!settings.Active || !settings.AutoDisplay || GetCompletionToken().empty())
        return;
    // The member start is set to the caret, so the list opens unfiltered and narrows only by what
    // is typed from here on.
    m_completion.member = true;
    m_completion.memberStart = m_caret;
    ShowAutoCompletion();
}

// ---- the parameter hint ----

bool MemoCore::UpdateParameterHint()
{
    // Finds the call around the caret and stores its hint, split at the current parameter, in
    // m_completion.hint. False means there is nothing to show, and the stored hint is then left
    // from an earlier call.
    const MemoStyler *styler = ActiveStyler();
    if (!styler || !UseStyler() || textEmpty() || m_caret.y < 0 || m_caret.y >= LineCount())
        return false;
    const HintParameterSettings &settings = styler->HintParameter;
    const bool caseSensitive = Properties.CaseSensitive;
    const std::string_view raw = lineAt(m_caret.y);
    // Without case sensitivity the line and the table entries are both upper-cased before they are
    // compared. ASCII upper-casing keeps the length, so the caret's column is good for the copy
    // too.
    const std::string line = caseSensitive ? std::string(raw) : asciiUpperCased(raw);
    const std::optional<HintCall> call = FindHintCall(line, m_caret.x, settings);
    if (!call || call->name.find_first_not_of(" \t") == std::string::npos)
        return false;
    std::string hint;
    bool handled = false;
    if (OnGetParameterHint)
        OnGetParameterHint(call->name, hint, handled);
    // A handler that reports the call as handled shuts out the styler's table. Leaving its hint
    // empty thus suppresses the hint.
    if (!handled) {
        for (const std::string &parameters : settings.Parameters) {
            const std::string text = caseSensitive ? parameters : asciiUpperCased(parameters);
            // The first entry that begins with the name wins, so the table's order decides between
            // entries that share a beginning. The hint keeps the entry's own spelling, not the
            // upper-cased copy.
            if (text.starts_with(call->name)) {
                hint = parameters;
                break;
            }
        }
    }
    if (hint.empty())
        return false;
    m_completion.hint = SplitParameterHint(hint, call->parameter, settings);
    // A delay of 0 starts no timer, so the hint stays until something else hides it.
    if (Properties.AutoHintParameterDelay > 0)
        m_host.startTimer(MemoTimer::Hint, Properties.AutoHintParameterDelay);
    return true;
}

void MemoCore::ShowParameterHint()
{
    // With the caret row out of view it returns at once and leaves an open hint as it is; a failed
    // update hides it.
    CompletionWindows *windows = m_completion.windows;
    const MemoStyler *styler = ActiveStyler();
    if (!windows || !styler || !caretRowInView())
        return;
    if (!UpdateParameterHint()) {
        HideParameterHint();
        return;
    }
    const HintParts &parts = m_completion.hint;
    const FontMetrics &normal = windows->HintFont(false);
    const FontMetrics &bold = windows->HintFont(true);
    const Point origin = m_host.clientToScreen({0, 0});
    const int column = CharToDisplayCol(m_caret.x, m_caret.y) - m_leftCol;
    const int row = rowOf(m_caret.y) - rowOf(m_topLine);
    const bool below =
        Properties.AutoHintParameterPosition == HintParameterPosition::BelowCode;
    const int left = GutterWidth() + origin.x + column * m_cell.width;
    // In whole rows from the caret's row: with cells 16 high and the caret on row 3, the hint
    // starts at 64 below the code and at 32 above it.
    const int top = origin.y + m_cell.height * (below ? row + 1 : row - 1);
    const int height = normal.Extent("h,g_`").height + 4;
    // Either the current parameter or the text before it is bold. Each part is measured in the
    // font it is drawn in, as bold text can be wider and would not fit a width taken from the
    // normal font.
    const std::string &boldPart = parts.currentBold ? parts.current : parts.before;
    const std::string &normalPart = parts.currentBold ? parts.before : parts.current;
    const int width = normal.Extent(normalPart).width + normal.Extent(parts.rest).width +
                      bold.Extent(boldPart).width + 6;
    windows->ShowHint({left, top, left + width, top + height}, parts,
                      styler->HintParameter.TextColor, styler->HintParameter.BkColor);
}

void MemoCore::HideParameterHint()
{
    if (m_completion.windows && m_completion.windows->HintVisible())
        m_completion.windows->HideHint();
}

void MemoCore::HintTimerFired()
{
    // The hint goes away once per timer start; the timer is stopped so that it does not fire for a
    // hint opened later.
    HideParameterHint();
    m_host.stopTimer(MemoTimer::Hint);
}

void MemoCore::HintClicked()
{
    // The click gives the keyboard back to the editor and leaves the hint open.
    m_host.setFocus();
    m_host.postCaretUpdate(true);
    m_host.invalidateAll();
}

// The caret moved: with automatic hints and no Ctrl on the last key the hint follows it.
void MemoCore::refreshParameterHint()
{
    // ShowParameterHint also hides the hint when the caret has moved out of the call, so no
    // separate check is needed here.
    if (m_completion.windows && Properties.AutoHintParameters == HintParameterMode::Auto &&
        m_keys.ctrlFree)
        ShowParameterHint();
}

// ---- tooltips ----

std::optional<std::string> MemoCore::ToolTipAt(int x, int y)
{
    // No value means that neither handler is set. An empty string means that handlers exist but
    // have no tooltip for this place.
    if (!OnHintForWord && !OnHintForToken)
        return std::nullopt;
    if (inGutter(x))
        return std::string();
    const TextPos at = PointToLineCol(x, y);
    using Answer = std::optional<std::string>;
    // Asks one handler. No value means it is not set, had no word to judge or declined; an
    // accepted hint counts as an answer even when it is empty, and then the token handler is not
    // asked.
    const auto ask = [&](const auto &handler, const std::string &value) -> Answer {
        if (!handler || value.empty())
            return std::nullopt;
        std::string hint;
        bool show = true;
        handler(x, y, value, hint, show);
        return show ? Answer(hint) : std::nullopt;
    };
    if (auto hint = ask(OnHintForWord, GetDelimitedWordAt(at.x, at.y)))
        return hint;
    if (at.y < 0 || at.y >= LineCount())
        return std::string();
    const std::string_view line = lineAt(at.y);
    const auto token = RunAround(line, at.x, isBlankOrParen);
    // Right of the text there is no token, even though the run search was given that column.
    if (at.x > static_cast<int>(line.size()))
        return std::string();
    const std::string value(line.substr(std::size_t(token.first),
                                        std::size_t(token.second - token.first)));
    return ask(OnHintForToken, value).value_or(std::string());
}

} // namespace qvx
