// The keyboard of the editor core: the key-down handler, the character handler, the command
// dispatcher they share and the caret moves of the navigation keys. Every key costs the lines
// it reads or edits: moves go through the fold map, never along the text.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/textcells.h"
#include "platform/flagscope.h"
#include "ui/core/shortcut.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

bool held(int shift, TShortCut bit)
{
    return (shift & bit) != 0;
}

// The line without its trailing blanks and TABs, as the word moves see it.
int trimmedLength(std::string_view line)
{
    return static_cast<int>(trimRightIf(line, isBlankByte).size());
}

} // namespace

// ---- entry points ----

void MemoCore::KeyDown(int key, int shift)
{
    if (OnKeyDown)
        OnKeyDown(key, shift);
    m_host.stopTimer(MemoTimer::Completion);
    m_keys.completionReady = true;
    m_keys.ctrlFree = !held(shift, kScCtrl);
    const bool editKey = key == vk::Back || key == vk::Tab || key == vk::Space ||
                         key == vk::Insert || key == vk::Delete;
    if (editKey && collapsedWithCaption(m_caret.y))
        return;
    const int mods = shift & (kScShift | kScCtrl | kScAlt);
    switch (key) {
    case vk::Back:
        if (mods == (kScAlt | kScShift))
            Redo();
        else if (mods == kScAlt)
            Undo();
        else
            ExecuteKeyCommand(key, shift);
        break;
    case vk::Tab:
    case vk::Escape:
    case vk::Prior:
    case vk::Next:
    case vk::End:
    case vk::Home:
    case vk::Insert:
    case vk::Delete:
        ExecuteKeyCommand(key, shift);
        break;
    case vk::Space:
        if (mods == kScCtrl)
            completionKey();
        else if (mods == (kScCtrl | kScShift) &&
                 Properties.AutoHintParameters != HintParameterMode::None) {
            ++m_keys.hintRequests;
            ShowParameterHint();
        }
        break;
    case vk::Left:
    case vk::Right:
        MoveCaretBy(key == vk::Left ? -1 : 1, 0, shift);
        rememberColumn();
        break;
    case vk::Up:
    case vk::Down:
        verticalKey(key == vk::Up ? -1 : 1, shift);
        break;
    case 'F':
        if (held(shift, kScCtrl) && OnFind)
            OnFind();
        break;
    case 'H':
        if (held(shift, kScCtrl) && OnReplace)
            OnReplace();
        break;
    default:
        break;
    }
}

void MemoCore::KeyUp(int key, int shift)
{
    if (!Properties.HiddenCaret)
        m_host.postCaretUpdate(true);
    if (OnKeyUp)
        OnKeyUp(key, shift);
}

// Ctrl+Space: the list for the token at the caret; a token with "." or "(" in it is a member
// or call, whose scope is the word before the caret up to a separator.
void MemoCore::completionKey()
{
    if (!Properties.AutoCompletion.Active)
        return;
    m_keys.completionReady = false;
    const std::string token = GetCompletionToken();
    m_completion.member = token.find_first_of(".(") != std::string::npos;
    if (m_completion.member) {
        m_keys.completionScope = GetWordAt(m_caret.x, m_caret.y);
        m_keys.completionScopeStart = {m_caret.x - static_cast<int>(m_keys.completionScope.size()),
                                       m_caret.y};
    } else {
        m_keys.completionScope.clear();
        m_keys.completionScopeStart = {};
    }
    m_keys.completionShown = true;
    // The scope starts where the member's name does: the list filters by what follows it.
    m_completion.memberStart = m_keys.completionScopeStart;
    ShowAutoCompletion();
}

void MemoCore::KeyChar(std::string_view text)
{
    if (text.empty())
        return;
    // One character: whatever follows its bytes is not ours.
    std::string ch(text.substr(0, std::size_t(std::max(CharLength(text, 0), 1))));
    if (OnKeyPress) {
        char key = ch[0];
        OnKeyPress(key);
        if (key != ch[0])
            ch.assign(1, key);
    }
    const auto code = static_cast<unsigned char>(ch[0]);
    if (code == 3) {
        CopyToClipboard();
        return;
    }
    const bool accepted = gateOpen() && (!m_keys.completionShown || m_keys.completionReady) &&
                          (code == 13 || !collapsedWithCaption(m_caret.y));
    if (!accepted || code == 0)
        return;
    m_rescanPending = true;
    if (code == 13 || code == 9 || code == 32)
        wordEnded(static_cast<char>(code));
    if ((code >= 32 && code <= 126) || code >= 128) {
        const bool selected = m_selStart != m_selEnd;
        // A replaced selection repaints everything, so only a plain insert needs the reach.
        const std::optional<LineEditReach> before =
            selected ? std::nullopt : std::optional(lineEditReach());
        {
            const FlagScope repaintHere(m_repaintByCaller);
            if (Properties.DelErase && selected)
                DeleteSelection(true);
            InsertChar(ch);
            SetLineModified(m_caret.y, true);
        }
        if (selected)
            m_host.invalidateAll();
        else
            invalidateLineEdit(*before);
    } else if (code != 8 && code != 9) {
        ExecuteKeyCommand(code, 0);
    }
    if ((code == '(' || code == '.' || (code == '>' && arrowBeforeCaret()))
        && Properties.AutoCompletion.Active)
        m_host.startTimer(MemoTimer::Completion, Properties.AutoCompletion.Delay);
}

MemoCore::LineEditReach MemoCore::lineEditReach()
{
    const int line = m_caret.y;
    return {line, LineCount(), m_lexerCache.ComputeLineState(ActiveLines(), Vocabulary(), line + 1),
            m_foldDirty};
}

// Lines that moved, a new wrap, fold regions to rescan or a comment or string now carried
// further (or no longer) reach beyond the line: all is repainted then.
void MemoCore::invalidateLineEdit(const LineEditReach &before)
{
    const bool lineOnly =
        m_caret.y == before.line && LineCount() == before.count &&
        Properties.WordWrap == WordWrapMode::None && (m_foldDirty == before.foldDirty) &&
        m_lexerCache.ComputeLineState(ActiveLines(), Vocabulary(), before.line + 1) == before.next;
    if (!lineOnly) {
        m_host.invalidateAll();
        return;
    }
    const int row = rowOf(before.line);
    m_host.invalidateRows(row, row);
}

// A C member access by pointer ("->") opens the list as "." does.
bool MemoCore::arrowBeforeCaret() const
{
    const std::string line = ActiveLines().Get(m_caret.y);
    const auto x = static_cast<std::size_t>(m_caret.x);
    return x >= 2 && x <= line.size() && line[x - 2] == '-' && line[x - 1] == '>';
}

// Enter, TAB and blank end a word: the checker sees it first, then the auto-correct list and
// the word-complete handler may replace it.
void MemoCore::wordEnded(char ch)
{
    if (MemoChecker *checker = GetMemoChecker()) {
        const int line = m_caret.y;
        if (ch == '\r') {
            switch (checker->CheckKind()) {
            case MemoChecker::Kind::CorrectLine:
                checker->CorrectLine(line);
                SetCurX(ActiveLines().LineLength(line));
                break;
            case MemoChecker::Kind::CheckLine:
                checker->CheckLine(line);
                break;
            case MemoChecker::Kind::CheckWord: {
                const std::string word = GetWordBeforeCursor();
                checker->CheckWord(line, m_caret.x - static_cast<int>(word.size()), word);
                break;
            }
            }
        } else {
            const std::string word = GetWordBeforeCursor();
            const int start = m_caret.x - static_cast<int>(word.size());
            const std::string corrected = checker->CorrectWord(line, start, word);
            if (!word.empty() && corrected != word) {
                replaceRange({start, line}, m_caret, corrected);
                checker->CheckWord(line, start, corrected);
            } else {
                checker->CheckWord(line, start, word);
            }
        }
    }
    if (ch == '\r') {
        ensureOneLine();
        const std::string_view line = lineAt(m_caret.y);
        if (m_caret.x == 0 && std::all_of(line.begin(), line.end(), isBlankByte))
            m_rescanPending = false;
    }
    const AutoCorrectSettings &correct = Properties.AutoCorrect;
    if (!OnWordComplete && !(correct.Active && !correct.OldValue.empty()))
        return;
    int start = 0;
    const std::string word = GetWordAtCursorStart(start);
    if (word.empty())
        return;
    std::string newWord = word;
    if (correct.Active) {
        const auto found = std::find(correct.OldValue.begin(), correct.OldValue.end(), word);
        const auto index = static_cast<std::size_t>(found - correct.OldValue.begin());
        if (found != correct.OldValue.end() && index < correct.NewValue.size())
            newWord = correct.NewValue[index];
    }
    if (OnWordComplete)
        OnWordComplete(word, newWord);
    if (newWord == word)
        return;
    // The word as found, wherever the caret stands in it.
    const TextPos from{start - 1, m_caret.y};
    replaceRange(from, {from.x + static_cast<int>(word.size()), from.y}, newWord);
}

bool MemoCore::collapsedWithCaption(int line) const
{
    return m_folding.Enabled() && line >= 0 && line < LineCount() && IsFoldStart(line) &&
           !IsLineExpanded(line) && m_folding.HasFoldCaption(line);
}

bool MemoCore::textEmpty() const
{
    const LineStore &lines = ActiveLines();
    return lines.Count() == 0 || (lines.Count() == 1 && lines.LineLength(0) == 0);
}

bool MemoCore::WantsKey(int key) const
{
    switch (key) {
    case vk::Left:
    case vk::Right:
    case vk::Up:
    case vk::Down:
    case vk::Return:
        return true;
    case vk::Tab:
        return Properties.WantTab;
    default:
        return false;
    }
}

// ---- the dispatcher ----

void MemoCore::ExecuteKeyCommand(int c, int shift)
{
    const bool withShift = held(shift, kScShift);
    const bool withCtrl = held(shift, kScCtrl);
    switch (c) {
    case 3:
        CopyToClipboard();
        return;
    case 27:
        return;
    case vk::Prior:
    case vk::Next:
        MovePage(c == vk::Prior ? -1 : 1, shift);
        return;
    case vk::End:
    case vk::Home: {
        if (textEmpty()) {
            SetCurX(0);
            if (c == vk::Home)
                m_keys.rememberedColumn = 0;
            return;
        }
        const TextPos old = m_caret;
        if (c == vk::End)
            CaretEnd(shift);
        else
            CaretHome(shift);
        if (withShift && withCtrl)
            SelectRange(old, m_caret);
        rememberColumn();
        return;
    }
    case vk::Insert:
        if (withCtrl) {
            CopyToClipboard();
            return;
        }
        break;
    default:
        break;
    }
    if (m_readOnly)
        return;
    switch (c) {
    case 1:
        SelectAll();
        break;
    case vk::Back:
        if (!gateOpen() || textEmpty())
            return;
        if (withCtrl)
            DeleteWordLeft();
        else if (!Properties.DelErase || m_selStart == m_selEnd)
            Backspace();
        else
            DeleteSelection(true);
        SetLineModified(m_caret.y, true);
        break;
    case vk::Tab:
        TabKey(withShift, withCtrl);
        SetLineModified(m_caret.y, true);
        break;
    case 13:
        if (m_selStart != m_selEnd)
            DeleteSelection(true);
        NewLine();
        SetLineModified(m_caret.y, true);
        break;
    case 22:
        PasteFromClipboard();
        break;
    case 24:
        CutToClipboard();
        SetLineModified(m_caret.y, true);
        break;
    case 25:
        DeleteCaretLine();
        SetLineModified(m_caret.y, true);
        break;
    case vk::Insert:
        if (withShift) {
            PasteFromClipboard();
        } else {
            bool allow = true;
            if (OnOverwriteToggle)
                OnOverwriteToggle(allow);
            if (allow)
                SetOverwrite(!m_overwrite);
        }
        break;
    case vk::Delete:
        if (textEmpty())
            return;
        if (withShift)
            CutToClipboard();
        else if (Properties.DelErase && m_selStart != m_selEnd)
            DeleteSelection(true);
        else
            DeleteChar();
        SetLineModified(m_caret.y, true);
        break;
    default:
        // 26 (Ctrl+Z) among them: the IDE binds undo itself.
        break;
    }
}

// ---- caret moves ----

// As a key moves the caret: with Shift held and the caret at the last extension point the
// selection grows, else it collapses at the new place. The column goes first, so that a line
// change places (or pads to) the new column, not the old one.
void MemoCore::keyMove(TextPos target, bool shift)
{
    const bool extend = shift && m_caret == m_extendPoint;
    if (target.y != m_caret.y) {
        const int column = m_caret.x;
        m_caret.x = std::max(target.x, 0);
        SetCurY(target.y);
        if (m_caret.x != column && OnColumnChange)
            OnColumnChange(m_caret.x);
    }
    SetCurX(target.x);
    if (extend)
        ExtendSelectionToCaret();
    else
        ResetSelection();
}

// Without AutoExpand a caret left beyond the end of a line it moved to vertically stands on
// the line's last character, as the control did.
int MemoCore::verticalLimit(int line, int column) const
{
    const int length = ActiveLines().LineLength(line);
    if (Properties.AutoExpand || column <= length)
        return column;
    return CharStart(lineAt(line), std::max(length - 1, 0));
}

void MemoCore::MoveCaretBy(int dx, int dy, int shift)
{
    if (held(shift, kScCtrl) && dx != 0) {
        if (dx > 0)
            WordRight(shift);
        else
            WordLeft(shift);
        return;
    }
    ensureOneLine();
    const bool withShift = held(shift, kScShift);
    const std::string_view line = lineAt(m_caret.y);
    const int length = static_cast<int>(line.size());
    const int lastRow = rowCount() - 1;
    const int row = rowOf(m_caret.y);
    if (dx > 0 && dy == 0 && m_caret.x >= length && row < lastRow) {
        keyMove({0, lineOfRow(row + 1)}, withShift);
        return;
    }
    const int target = dy == 0 ? m_caret.y : lineOfRow(std::clamp(row + dy, 0, lastRow));
    int column = m_caret.x;
    for (int step = 0; step < dx; ++step)
        column = NextCharColumn(line, column);
    for (int step = 0; step > dx; --step)
        column = column == 0 ? -1 : PrevCharColumn(line, column);
    if (dy != 0) {
        if (Properties.keepTabs)
            column = DisplayToCharCol(DisplayColumn(line, column, tabRule()), target);
        column = verticalLimit(target, column);
    }
    keyMove({column, target}, withShift);
}

void MemoCore::verticalKey(int dy, int shift)
{
    if (!m_keys.rememberedColumn)
        rememberColumn();
    const int line = m_caret.y;
    MoveCaretBy(0, dy, shift);
    // On the first or last line the key moves nothing, not even to the remembered column.
    const int remembered = *m_keys.rememberedColumn;
    if (m_caret.y != line && CharToDisplayCol(m_caret.x, m_caret.y) < remembered) {
        const int column = verticalLimit(m_caret.y, DisplayToCharCol(remembered, m_caret.y));
        if (column > m_caret.x)
            SetCurX(column);
    }
    if (m_selStart != m_selEnd)
        ExtendSelectionToCaret();
    else
        ResetSelection();
}

// Word moves see the line without its trailing white space; they stop at word starts (a blank
// or TAB before, anything else at the caret) and after the styler's symbol characters. Bytes
// 128-255 are word characters, so a stop never falls inside a UTF-8 sequence.
void MemoCore::WordLeft(int shift)
{
    ensureOneLine();
    const auto symbol = [this](char ch) {
        return static_cast<unsigned char>(ch) < 128 && IsSymbolChar(ch);
    };
    TextPos pos = m_caret;
    std::string_view line = lineAt(pos.y);
    pos.x = std::min(pos.x, trimmedLength(line));
    if (pos.x == 0) {
        const int row = rowOf(pos.y);
        if (row == 0) {
            keyMove(pos, held(shift, kScShift));
            return;
        }
        pos.y = lineOfRow(row - 1);
        line = lineAt(pos.y);
        pos.x = trimmedLength(line);
    } else {
        --pos.x;
    }
    const auto wordStart = [&](int x) {
        return x > 0 && x < static_cast<int>(line.size()) && isBlankByte(line[std::size_t(x - 1)]) &&
               !isBlankByte(line[std::size_t(x)]);
    };
    while (pos.x > 0 && !symbol(line[std::size_t(pos.x - 1)]) && !(wordStart(pos.x) && pos.x > 1))
        --pos.x;
    keyMove(pos, held(shift, kScShift));
}

void MemoCore::WordRight(int shift)
{
    ensureOneLine();
    const auto symbol = [this](char ch) {
        return static_cast<unsigned char>(ch) < 128 && IsSymbolChar(ch);
    };
    TextPos pos = m_caret;
    const std::string_view line = lineAt(pos.y);
    const int length = trimmedLength(line);
    pos.x = std::min(pos.x, length) + 1;
    const auto wordStart = [&](int x) {
        return x > 0 && x < length && isBlankByte(line[std::size_t(x - 1)]) && !isBlankByte(line[std::size_t(x)]);
    };
    while (pos.x < length && !symbol(line[std::size_t(pos.x - 1)]) && !wordStart(pos.x))
        ++pos.x;
    if (pos.x > length) {
        const int row = rowOf(pos.y);
        if (row < rowCount() - 1)
            pos = {0, lineOfRow(row + 1)};
        else
            pos.x = length;
    }
    keyMove(pos, held(shift, kScShift));
}

// By a page of visible rows less one through the fold map; the caret line becomes the top.
void MemoCore::MovePage(int direction, int shift)
{
    ensureOneLine();
    const LineStore &lines = ActiveLines();
    TextPos target;
    if (held(shift, kScCtrl)) {
        const int last = lines.Count() - 1;
        target = direction < 0 ? TextPos{0, 0} : TextPos{lines.LineLength(last), last};
    } else {
        // A view of one row still moves.
        const int page = std::max(VisibleRows() - 1, 1);
        const int row = std::clamp(rowOf(m_caret.y) + (direction < 0 ? -page : page), 0,
                                   rowCount() - 1);
        target.y = lineOfRow(row);
        target.x = std::min(m_caret.x, lines.LineLength(target.y));
    }
    keyMove(target, held(shift, kScShift));
    SetTopLine(m_caret.y);
}

void MemoCore::CaretHome(int shift)
{
    ensureOneLine();
    TextPos target = held(shift, kScCtrl) ? TextPos{0, 0} : m_caret;
    if (Properties.EnhancedHomeKey) {
        const std::string_view line = lineAt(target.y);
        const int limit = std::min(target.x, static_cast<int>(line.size()));
        int first = 0;
        while (first < limit && isBlankByte(line[std::size_t(first)]))
            ++first;
        target.x = first >= limit || first == target.x ? 0 : first;
        keyMove(target, held(shift, kScShift));
        if (m_caret.x < m_leftCol)
            SetLeftCol(m_caret.x);
    } else {
        target.x = 0;
        keyMove(target, held(shift, kScShift));
        SetLeftCol(0);
    }
}

void MemoCore::CaretEnd(int shift)
{
    ensureOneLine();
    const int line = held(shift, kScCtrl) ? LineCount() - 1 : m_caret.y;
    keyMove({ActiveLines().LineLength(line), line}, held(shift, kScShift));
}

} // namespace qvx
