// The text documents' find, search listing, keyword help, bracket and indent operations.
#include <algorithm>
#include <string>

#include "common/zdwhelp.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memosearchui.h"
#include "ide/documents/core/memo/memotextwork.h"
#include "ide/editor/core/bracketmatcher.h"

namespace qvx {

namespace {

// Null until SetMemoSearchUi is called, so FindNext and both dialog methods test it before use.
TMemoSearchUi *g_searchUi = nullptr;

bool isBracket(char ch)
{
    return std::string_view("()[]{}").find(ch) != std::string_view::npos;
}

// The dialogs start from the selection, else the word at the caret.
std::string dialogStartText(MemoCore &memo)
{
    std::string text = memo.GetSelText();
    return text.empty() ? memo.GetWordAtCursor() : text;
}

} // namespace

TMemoSearchUi *MemoSearchUi()
{
    return g_searchUi;
}

void SetMemoSearchUi(TMemoSearchUi *ui)
{
    g_searchUi = ui;
}

// From the top the caret goes to (0, 0) first, and it stays there when nothing is found only
// if that is where it was.
bool TeditorFileMemo::FindText(std::string_view text, int options, bool fromCaret)
{
    // The options and text are stored before the editor is tested, so FindNext can repeat this
    // search later even when no editor was attached now. The highest option bit in use is bit 11,
    // which fits the 16 bits kept.
    LastSearchOptions() = static_cast<std::uint16_t>(options);
    LastSearchText() = std::string(text);
    if (!Editor)
        return false;
    MemoCore &memo = Editor->Memo();
    // Kept so that a failed search can put the caret back after the move to the top below.
    const int savedLine = memo.CurY();
    const int savedColumn = memo.CurX();
    if (!fromCaret) {
        if (!memo.HasSelection())
            memo.SetSelStart(0);
        memo.SetCurY(0);
        memo.SetCurX(0);
    }
    FocusControl();
    if (memo.FindText(text, FindOptionsFromBits(options)) >= 0)
        return true;
    memo.SetCurY(savedLine);
    memo.SetCurX(savedColumn);
    return false;
}

void TeditorFileMemo::FindNext()
{
    // Repeats the stored text with the stored options from where the caret is. The caret is not
    // moved to the top first, and a miss is reported through the installed UI, if there is one.
    const std::string text = LastSearchText();
    if (text.empty() || !Editor)
        return;
    if (Editor->Memo().FindText(text, FindOptionsFromBits(LastSearchOptions())) >= 0)
        return;
    if (TMemoSearchUi *ui = MemoSearchUi())
        ui->Information("\"" + text + "\" was not found");
}

void TeditorFileMemo::ShowFindDialog()
{
    TMemoSearchUi *ui = MemoSearchUi();
    if (!ui || !Editor)
        return;
    // The text the dialog answers becomes the last search text, so a following FindNext looks for
    // it. The stored options are left alone, and ShowReplaceDialog changes neither.
    LastSearchText() = ui->ShowFindDialog(*Editor, dialogStartText(Editor->Memo()));
}

void TeditorFileMemo::ShowReplaceDialog()
{
    TMemoSearchUi *ui = MemoSearchUi();
    if (ui && Editor)
        ui->ShowReplaceDialog(*Editor, dialogStartText(Editor->Memo()));
}

// The lines carry the full name: the Output window opens them by it after the current folder
// has moved on.
bool TeditorFileMemo::SearchAll(std::string_view text, int options, bool fromCaret,
                                TSearchAllCallback callback, void *data)
{
    const LineStore &lines = m_source->Lines();
    const int start = fromCaret && Editor ? Editor->Memo().CurY() : 0;
    const int length = static_cast<int>(text.size());
    // ScanLines gives 0-based columns and the listing wants 1-based ones: a 3-character text found
    // at column 4 is listed as (5,8). Without a callback the scan still runs, and the result tells
    // whether there was a match.
    return ScanLines(lines, text, options, start, [&](int line, int column) {
        if (callback)
            callback(data, FindResultLine(FullName, line, column + 1, column + 1 + length,
                                          lines.Line(line)),
                     FullName);
    });
}

bool TeditorFileMemo::ShowKeywordHelp()
{
    if (!Editor)
        return false;
    MemoCore &memo = Editor->Memo();
    const std::string topic = KeywordHelpTopic(GetLineText(memo.CurY()), memo.CurX());
    if (topic.empty())
        return false;
    ShowHelpTopic(topic, false);
    // True means that a topic was found at the caret and passed on.
    return true;
}

bool TeditorFileMemo::IsAtBrace()
{
    if (!ShownInEditor())
        return false;
    MemoCore &memo = Editor->Memo();
    const std::string line = GetLineText(memo.CurY());
    // A negative column must be raised to 0 before the cast, or it would become a huge unsigned
    // index.
    const auto column = static_cast<std::size_t>(std::max(memo.CurX(), 0));
    // The caret stands between two characters, so both neighbours count. In "f(x)" column 1 finds
    // the "(" after it and column 4 the ")" before it. The size tests keep a caret beyond the line
    // end from reading outside the string.
    return (column < line.size() && isBracket(line[column])) ||
           (column > 0 && column <= line.size() && isBracket(line[column - 1]));
}

void TeditorFileMemo::GotoMatchingBrace(bool select)
{
    if (!ShownInEditor())
        return;
    MemoCore &memo = Editor->Memo();
    const auto pair = memo.Brackets().FindMatchingBracket(memo.ActiveLines(), memo.CurX(),
                                                          memo.CurY());
    if (!pair)
        return;
    // The caret goes to the far end of the pair: its end when the match was found forwards, else
    // its start.
    const int line = pair->forward ? pair->endLine : pair->startLine;
    const int column = pair->forward ? pair->endColumn : pair->startColumn;
    memo.SetCurY(line);
    memo.SetCurX(column);
    if (!select)
        return;
    // The selection always runs from the start of the pair to its end, whichever way the search
    // went.
    const int start = memo.PosToCharIndex(pair->startColumn, pair->startLine);
    const int end = memo.PosToCharIndex(pair->endColumn, pair->endLine);
    memo.SetSelStart(start);
    // The end index is that of the closing bracket itself, so one is added to take it in: indexes
    // 10 and 14 select 5 characters.
    memo.SetSelLength(end - start + 1);
}

void TeditorFileMemo::IndentSelection()
{
    if (!Editor)
        return;
    MemoCore &memo = Editor->Memo();
    const TextPos anchor = memo.SelStart();
    const TextPos caret = memo.SelEnd();
    // Without a selection the caret line is indented; the column-0 rule is for selections
    // that end at the start of a line, and would leave nothing to indent.
    const int firstLength = static_cast<int>(GetLineText(std::min(anchor.y, caret.y)).size());
    const LineSpan span = memo.HasSelection() ? IndentSpan(anchor, caret, firstLength)
                                              : LineSpan{memo.CurY(), memo.CurY()};
    // IndentSpan can leave no line at all, which shows as first past last.
    if (span.first > span.last)
        return;
    memo.IndentLines(span.first, span.last, memo.TabSize());
    // The line is measured after the indent, so the caret lands behind the added blanks. An upward
    // selection can push span.last one past the text, hence the test against LineCount before the
    // line is read.
    if (memo.CurY() == span.last && span.last < memo.LineCount())
        memo.SetCurX(static_cast<int>(GetLineText(span.last).size()));
}

void TeditorFileMemo::UnindentSelection()
{
    if (!Editor)
        return;
    MemoCore &memo = Editor->Memo();
    if (!memo.HasSelection()) {
        // A negative amount takes indent away; without a selection this touches the caret line
        // alone.
        memo.IndentLines(memo.CurY(), memo.CurY(), -memo.TabSize());
        return;
    }
    memo.IndentLines(memo.SelStart().y, memo.SelEnd().y, -memo.TabSize());
}

} // namespace qvx
