// Pointer input of the editor core: presses, moves, releases and double clicks in client
// pixels, the drag-selection auto-scroll, links, the cursor request, the built-in context
// menu, focus, the gutter colours of the visual style, the bracket timer and the version.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ide/editor/core/links.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memostyler.h"
#include "ui/core/shortcut.h"

namespace qvx {

namespace {

// Strict order by line, then column: {9, 2} comes before {0, 3}, and two equal positions give
// false either way.
bool before(TextPos a, TextPos b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

// Returns the first character of the styler's EscapeChar, or '\0' when there is no active styler
// or the string is empty. Both link lookups below go through it, so the hand cursor and the click
// agree on where a link ends.
char MemoCore::linkEscape() const
{
    const MemoStyler *styler = ActiveStyler();
    return styler && !styler->EscapeChar.empty() ? styler->EscapeChar.front() : '\0';
}

void MemoCore::stopAutoScroll()
{
    // The flag and the host timer change together, so a call with no scroll running leaves the
    // host alone.
    if (!m_mouse.autoScroll)
        return;
    m_mouse.autoScroll = false;
    m_host.stopTimer(MemoTimer::AutoScroll);
}

// ---- presses ----

void MemoCore::MouseDown(MouseButton button, int shift, int x, int y)
{
    if (!m_host.hasFocus())
        m_host.setFocus();
    // Taken before the caret moves, so the gutter and fold handling below still means the line
    // that was under the pointer if the view scrolls in between.
    const int line = PointToLineCol(x, y).y;
    if (button == MouseButton::Right && inGutter(x) && onTextLine(line) && OnGutterRightClick)
        OnGutterRightClick(line);
    if (button != MouseButton::Left)
        return;
    // Remembered because moving the caret or toggling a fold may shift the view; the fold branch
    // puts it back.
    const int top = m_topLine;
    // MouseMove measures the drag distance from this point.
    m_mouse.down = {x, y};
    // A press outside the text rectangle returns from here at once, so a gutter click leaves the
    // caret, and with it the line made active below, where they were.
    PlaceCaretAtPoint(x, y, button, shift, true);
    if (Properties.ActiveLine.ActiveLineAtCursor)
        SetActiveLine(m_caret.y);
    if (inGutter(x) && onTextLine(line) && OnGutterClick)
        OnGutterClick(line);
    const Rect fold = GetFoldRect();
    // The fold column is half open: a pointer at fold.left hits it, one at fold.right does not.
    if (m_folding.Enabled() && x >= fold.left && x < fold.right && onTextLine(line)) {
        // The caret goes to the start of the clicked line before the toggle. That line stays
        // visible when its region closes, while a caret left inside the region would end up on a
        // hidden line.
        SetCurY(line);
        SetCurX(0);
        ResetSelection();
        if (ActiveLines().GetLineProp(line))
            m_folding.ToggleFold(line);
        // Clamped to the lines that exist; an empty text gives 0.
        m_topLine = std::clamp(top, 0, std::max(LineCount() - 1, 0));
        UpdateScrollBars();
        m_host.invalidateAll();
    }
}

// Called twice for a click inside the selection. MouseDown passes dragDetect true, which only arms
// a drag and leaves the caret alone; if no drag follows, MouseUp calls again with false and the
// caret is placed then.
void MemoCore::PlaceCaretAtPoint(int x, int y, MouseButton button, int shift, bool dragDetect)
{
    const Rect text = GetTextRect();
    if (x < text.left || x >= text.right || y < text.top || y >= text.bottom)
        return;
    const TextPos cell = PointToCell(x, y);
    const int count = LineCount();
    const int top = std::clamp(m_topLine, 0, std::max(count - 1, 0));
    int line = lineOfRow(rowOf(top) + cell.y);
    int column = std::max(cell.x, 0);

    // Compared as positions, which orders them as their offsets would without counting the
    // lines above.
    if (dragDetect) {
        // Copies are put in order, because the members may run backwards when the selection was
        // made upwards.
        TextPos start = m_selStart;
        TextPos end = m_selEnd;
        OrderPositions(start, end);
        const TextPos at{column, line};
        // Both ends are excluded. With columns 3 to 8 of one line selected, a press on 4 to 7 arms
        // a drag, while 3 and 8 place the caret as usual.
        if (before(start, at) && before(at, end)) {
            m_mouse.dragPending = true;
            m_mouse.down = {x, y};
            return;
        }
    }

    m_host.postCaretUpdate(false);
    line = std::clamp(line, 0, std::max(count - 1, 0));
    // On a collapsed line a click up to five columns past the end counts as a click on the end.
    // With length 12, columns 13 to 17 become 12 and column 18 stays.
    if (Properties.AutoExpand && m_folding.Enabled() && IsFoldStart(line) &&
        !IsLineExpanded(line)) {
        const int length = ActiveLines().LineLength(line);
        if (column > length && column <= length + 5)
            column = length;
    }
    SetCurY(line);
    SetCurX(column);
    ForgetDisplayColumn();
    MakeCaretVisible();
    // Other buttons and the late placement from MouseUp end here: they start no selection and
    // follow no link.
    if (button != MouseButton::Left || !dragDetect) {
        m_host.postCaretUpdate(true);
        return;
    }
    // Shift keeps the old anchor and stretches the selection to the new caret; a plain press
    // starts a new one.
    if (shift & kScShift)
        ExtendSelectionToCaret();
    else
        ResetSelection();
    m_mouse.selecting = true;
    // Makes MouseMove drop the next move it gets.
    m_mouse.placed = true;
    if (!Properties.UrlAware)
        return;
    if (const auto link = LinkAt(lineAt(m_caret.y), std::size_t(m_caret.x), linkEscape())) {
        const std::string url(*link);
        // A handler takes the click over; the host opens the link only when none is set.
        if (OnURLClick)
            OnURLClick(url);
        else
            m_host.openUrl(url);
    }
}

// ---- moves ----

void MemoCore::MouseMove(int shift, int x, int y)
{
    // Works once per placed caret: the dropped move changes neither the cursor shape nor the
    // selection.
    if (m_mouse.placed) {
        m_mouse.placed = false;
        return;
    }
    const TextPos cell = PointToCell(x, y);
    const int line = lineOfRow(rowOf(m_topLine) + cell.y);
    // An armed drag starts after three cells in either direction. With cells of 8 by 16 pixels
    // that is 24 pixels across or 48 up or down. Selecting is switched off, so later moves no
    // longer stretch the selection.
    if (m_mouse.dragPending && !m_mouse.dragging &&
        (std::abs(x - m_mouse.down.x) >= 3 * m_cell.width ||
         std::abs(y - m_mouse.down.y) >= 3 * m_cell.height)) {
        m_mouse.dragPending = false;
        m_mouse.dragging = true;
        m_mouse.selecting = false;
        m_host.startDrag();
    }

    bool link = false;
    if (Properties.UrlAware && onTextLine(line))
        link = LinkAt(lineAt(line), std::size_t(cell.x), linkEscape()).has_value();
    if (link)
        m_host.setCursorShape(MemoCursor::HandPoint);
    else
        SetCursorAt(x, y);

    // Only a press that placed the caret in the text sets selecting, so dragging from the gutter
    // selects nothing.
    if (!(shift & kLeftButtonHeld) || !m_mouse.selecting || m_mouse.dragPending)
        return;
    const Rect text = GetTextRect();
    // The lower limit is the one AutoScrollTick uses. If they differed, a move could start the
    // timer and the first tick stop it again.
    const bool outside = y < text.top || y >= text.top + VisibleRows() * m_cell.height;
    // While the timer runs, the ticks alone extend the selection. Once the pointer is back inside,
    // the next tick stops the timer and moves take over again.
    if (outside || m_mouse.autoScroll) {
        if (!m_mouse.autoScroll) {
            m_mouse.autoScroll = true;
            m_host.startTimer(MemoTimer::AutoScroll, kAutoScrollDelay);
        }
        return;
    }
    ExtendSelectionTo(cell.x, std::clamp(line, 0, std::max(LineCount() - 1, 0)));
    stopAutoScroll();
}

// The line is set first because the column is limited to the length of the caret's new line. A
// negative column, with the pointer left of the text, means column 0 and scrolls the view fully
// left. Callers pass a line already limited to the text.
void MemoCore::ExtendSelectionTo(int column, int line)
{
    SetCurY(line);
    if (column < 0) {
        column = 0;
        SetLeftCol(0);
    } else {
        column = std::min(column, ActiveLines().LineLength(m_caret.y));
    }
    SetCurX(column);
    ExtendSelectionToCaret();
}

// Three visible lines a tick towards the mouse, never further than the row just outside
// the window.
void MemoCore::AutoScrollTick(int x, int y)
{
    // A tick can still arrive after the button is up or once a drag is pending; it then ends the
    // scroll.
    if (!m_mouse.selecting || m_mouse.dragPending) {
        stopAutoScroll();
        return;
    }
    const Rect text = GetTextRect();
    const int rows = VisibleRows();
    int step = 0;
    if (y >= text.top + rows * m_cell.height)
        step = 3;
    else if (y < text.top)
        step = -3;
    if (step == 0 || m_cell.height <= 0) {
        stopAutoScroll();
        return;
    }
    m_host.startTimer(MemoTimer::AutoScroll, kAutoScrollDelay);
    const int topRow = rowOf(m_topLine);
    // With top row 20, 30 visible rows and the caret on row 49, 49 + 3 is cut to 50, the first row
    // below the window. Upwards from row 20, 17 is raised to 19.
    int row = std::clamp(rowOf(m_caret.y) + step, topRow - 1, topRow + rows);
    int column = PointToCell(x, y).x;
    // At the top of the text the row becomes -1; the selection then runs to the very start of the
    // first line.
    if (row < 0) {
        row = 0;
        column = 0;
    }
    ExtendSelectionTo(column, std::min(lineOfRow(row), std::max(LineCount() - 1, 0)));
}

// ---- releases and double clicks ----

void MemoCore::MouseUp(MouseButton button, int shift, int x, int y)
{
    if (button == MouseButton::Left) {
        m_host.postCaretUpdate(true);
        m_mouse.selecting = false;
        stopAutoScroll();
    }
    // A press inside the selection that never became a drag was a plain click, so the placement
    // MouseDown held back happens now and the selection is dropped.
    if (m_mouse.dragPending && !m_mouse.dragging) {
        m_mouse.dragPending = false;
        PlaceCaretAtPoint(x, y, button, shift, false);
        ResetSelection();
    }
    m_mouse.dragPending = false;
    m_mouse.dragging = false;
}

// The point only decides whether the gutter was hit. The word or fold is taken from the caret, so
// the caret must already have been placed by the press.
void MemoCore::DoubleClick(int x, int y)
{
    const int line = PointToLineCol(x, y).y;
    if (inGutter(x)) {
        if (onTextLine(line) && OnGutterDblClick)
            OnGutterDblClick(line);
        return;
    }
    if (OnDblClick)
        OnDblClick();
    if (!onTextLine(m_caret.y))
        return;
    const int caretLine = m_caret.y;
    const std::string_view text = lineAt(caretLine);
    const int size = static_cast<int>(text.size());
    const int at = m_caret.x;
    // A caret at the end of the line or on a delimiter has no word and falls through to the
    // folding part.
    if (at >= 0 && at < size && !IsDelimiter(text[std::size_t(at)])) {
        // A collapsed line with a caption shows the caption instead of its text, so it is opened
        // to make the selected word visible.
        if (collapsedWithCaption(caretLine))
            SetLineExpanded(caretLine, true);
        // Widens both ways from the caret to the nearest delimiters. In "foo bar" with the caret
        // at 5, from becomes 4 and to becomes 7, one past the last letter.
        int from = at;
        while (from > 0 && !IsDelimiter(text[std::size_t(from - 1)]))
            --from;
        int to = at;
        while (to < size && !IsDelimiter(text[std::size_t(to)]))
            ++to;
        SetCurX(to);
        // The selection fields are written directly, so the change event and the repaint have to
        // follow here.
        m_selStart = {from, caretLine};
        m_selEnd = m_extendPoint = {to, caretLine};
        if (OnSelectionChange)
            OnSelectionChange();
        m_host.invalidateAll();
        return;
    }
    if (!m_folding.Enabled())
        return;
    if (Properties.AutoExpand) {
        // Trimming comes first, as it can shorten the line whose length is used for the caret.
        if (changeable())
            trimTrailing(caretLine);
        SetCurX(ActiveLines().LineLength(caretLine));
    }
    // A double click opens a region and never closes one.
    if (IsFoldStart(caretLine))
        SetLineExpanded(caretLine, true);
}

void MemoCore::SetCursorAt(int x, int y)
{
    const Rect text = GetTextRect();
    const bool inText = x >= text.left && x < text.right && y >= text.top && y < text.bottom;
    m_host.setCursorShape(inText ? Properties.Cursor : MemoCursor::Arrow);
}

// ---- focus ----

void MemoCore::FocusGained()
{
    m_caretSeen = CaretSeen{};
    m_flushPending = true;
    m_host.postCaretUpdate(true);
    // With HideSelection set the painter shows the selection only with focus, so gaining or losing
    // focus changes rows all over the view.
    m_host.invalidateAll();
}

void MemoCore::FocusLost(bool toOwnScrollBar)
{
    m_host.startTimer(MemoTimer::Hint, Properties.AutoHintParameterDelay);
    HideParameterHint();
    // Focus that moves to the memo's own scroll bar still hides the hint, but the caret stays and
    // nothing is repainted.
    if (toOwnScrollBar)
        return;
    m_host.postCaretUpdate(false);
    m_host.invalidateAll();
}

// ---- the built-in menu ----

std::optional<std::vector<MenuEntry>> MemoCore::ContextMenu(int x, int /*y*/, bool popupMenuSet)
{
    // No value means no built-in menu: the owner has set its own, or the pointer is over the
    // gutter.
    if (popupMenuSet || inGutter(x))
        return std::nullopt;
    if (!m_host.hasFocus())
        m_host.setFocus();
    const bool writable = !m_readOnly;
    const bool selection = HasSelection();
    // The numbers are the commands MenuCommand switches on and must be kept in step with it. The
    // entries with an empty label carry 0, which it ignores.
    return std::vector<MenuEntry>{
        {"Undo", 5, CanUndo() && writable},
        {"Redo", 6, CanRedo() && writable},
        {"", 0, true},
        {"Copy\tCtrl-C", 1, selection},
        {"Cut\tCtrl-X", 2, selection},
        {"Paste\tCtrl-V", 3, !m_host.clipboardText().empty() && writable},
        {"Delete", 7, selection},
        {"", 0, true},
        {"Select All\tCtrl-A", 4, true},
    };
}

void MemoCore::MenuCommand(int command)
{
    switch (command) {
    case 1: CopyToClipboard(); break;
    case 2: CutToClipboard(); break;
    case 3: PasteFromClipboard(); break;
    case 4: SelectAll(); break;
    case 5: Undo(); break;
    case 6: Redo(); break;
    case 7: DeleteSelection(true); break;
    default: break;
    }
}

// ---- theme colours ----

void MemoCore::SetAutoThemeAdapt(bool on)
{
    // Switching this off leaves the gutter colours as they are; nothing restores the earlier ones.
    Properties.AutoThemeAdapt = on;
    if (on)
        applyThemeColors();
}

void MemoCore::ThemeChanged()
{
    if (Properties.AutoThemeAdapt)
        applyThemeColors();
}

void MemoCore::Loaded()
{
    ThemeChanged();
    UpdateScrollBars();
}

void MemoCore::applyThemeColors()
{
    struct Scheme {
        const char *name;
        std::uint32_t from;
        std::uint32_t to;
    };
    static constexpr Scheme kSchemes[] = {
        {"NormalColor", 0xE0A57D, 0xFCE1CB},
        {"HomeStead", 0x8CC0B1, 0xCFF0EA},
        {"Metallic", 0xB39698, 0xECE2E1},
    };
    GutterSettings &gutter = Properties.Gutter;
    // The fallback is set first and overwritten only when the scheme's name matches exactly, so a
    // missing theme or an unknown scheme gets white to button face.
    gutter.GutterColor = colors::white;
    gutter.GutterColorTo = Color::system(SystemColor::ButtonFace);
    const std::optional<std::string> scheme = m_theme ? m_theme->ColorSchemeName() : std::nullopt;
    for (const Scheme &known : kSchemes) {
        if (scheme && *scheme == known.name) {
            gutter.GutterColor = Color::fromBgr(known.from);
            gutter.GutterColorTo = Color::fromBgr(known.to);
        }
    }
    m_host.invalidateAll();
}

// ---- messages, brackets, version ----

void MemoCore::getSel(int *start, int *end) const
{
    // Either pointer may be null when the caller wants only one end.
    const int first = GetSelStart();
    if (start)
        *start = first;
    if (end)
        *end = first + GetSelLength();
}

// Runs only from the timer, never inside an edit, so the text cannot change under the search.
void MemoCore::BracketTimerFired()
{
    // Stopped first, so one start of the timer gives one search.
    m_host.stopTimer(MemoTimer::Bracket);
    if (m_mouse.autoScroll)
        return;
    // Handed over before each search, since the properties and the active styler may have changed
    // since the last one.
    m_matcher.SetBlockShow(Properties.BlockShow);
    m_matcher.SetEscapeChar(BracketEscapeChar(ActiveStyler()));
    const auto pair = m_matcher.FindMatchingBracket(ActiveLines(), m_caret.x, m_caret.y);
    if (!pair)
        return;
    // Index 0 holds the start of the pair and index 1 its end; the painter reads both by these
    // numbers.
    SetBracketHighlight(0, pair->startLine, pair->startColumn, 1);
    SetBracketHighlight(1, pair->endLine, pair->endColumn, 1);
}

std::string MemoCore::Version() const
{
    const std::uint32_t v = kVersionNumber;
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." +
           std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

std::string MemoCore::GetVersionString() const
{
    return Version() + " Mar, 2006";
}

} // namespace qvx
