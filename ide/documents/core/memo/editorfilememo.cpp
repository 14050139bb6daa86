/*
 * Binds a document's own source to an editor control that several documents can share.
 * AttachControls finds the editor and styler among the window's options, and Activate then puts
 * the source, styling and gutter in place. Clipboard, undo and caret calls act on whatever the
 * editor shows at that moment, while saving and the bookmark transfers first attach this
 * document's source through a scope guard. Text, modified flag and read-only flag are held in the
 * source, so they can be reached while another document is in front. Loading detaches a shown
 * source, replaces its lines and attaches it again.
 */
#include "ide/documents/core/memo/editorfilememo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/textkit.h"
#include "ide/editor/core/memogutter.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

constexpr const char *kBookmarkSection = "BOOKMARKS";

// One settings key for each pair of file and slot: "a.c" with slot 3 gives "a.c__-3".
// SaveBookmarks and LoadBookmarks must build the same key, so a changed format loses the entries
// already stored.
std::string bookmarkKey(const std::string &fullName, int n)
{
    return fullName + "__-" + std::to_string(n);
}

// Each TAB becomes exactly tabSize spaces, whatever column it stands in: with a size of 4, "a",
// TAB, "b" becomes "a", four spaces, "b". The reserve leaves room for four TABs before the string
// may have to grow.
std::string expandTabs(std::string_view line, int tabSize)
{
    std::string expanded;
    expanded.reserve(line.size() + static_cast<std::size_t>(tabSize) * 4);
    for (const char ch : line) {
        if (ch == '\t')
            expanded.append(static_cast<std::size_t>(tabSize), ' ');
        else
            expanded.push_back(ch);
    }
    return expanded;
}

bool fileNameChar(char ch)
{
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes above
    // 127, hence the unsigned cast.
    const auto byte = static_cast<unsigned char>(ch);
    return std::isalnum(byte) || ch == '.' || ch == '/' || ch == ':' || ch == '\\' || ch == '_';
}

// The owner's write right is the read-only attribute here.
void clearReadOnly(const std::string &fileName)
{
    namespace fs = std::filesystem;
    // The error_code overloads keep this step from throwing on file system errors. If the right
    // cannot be added, the write that follows in Save reports the failure.
    std::error_code error;
    const auto status = fs::status(fileName, error);
    if (error || !fs::is_regular_file(status))
        return;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        fs::permissions(fileName, fs::perms::owner_write, fs::perm_options::add, error);
}

// Gives every document class a factory of the same signature, so that a TEditorClass can hold a
// plain function pointer next to the class name.
template <class Document>
std::unique_ptr<TeditorfileBase> create(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<Document>(std::move(getCompilerId));
}

const TEditorClass kTextClass{"TEditorFileMemoText", create<TEditorFileMemoText>};
const TEditorClass kBinaryClass{"TeditorFileMemoBinary", create<TeditorFileMemoBinary>};

} // namespace

TeditorFileMemo *DocumentShownBy(MemoCore &memo)
{
    // The cast yields null both for no source and for a source that is not a document's, so
    // callers have one case to test.
    auto *source = dynamic_cast<TDocumentSource *>(memo.GetMemoSource());
    return source ? source->Tag : nullptr;
}

// Operations on a document that is not shown reach its lines through the editor: its source
// is attached for their duration and the previous one put back, also after a failure.
class TeditorFileMemo::Attached {
public:
    explicit Attached(TeditorFileMemo &document) : m_document(document)
    {
        if (!document.Editor)
            return;
        // The previous source is remembered before the comparison. If it is already this
        // document's, nothing is swapped and the destructor does nothing, so guards on the same
        // document can be nested.
        m_previous = document.Editor->Memo().GetMemoSource();
        if (m_previous == &document.Source())
            return;
        m_swapped = true;
        // Painting stops before the swap and resumes only after the previous source is back, so
        // the user does not see the other document flash up.
        document.Editor->SetUpdatesEnabled(false);
        document.attachSource();
    }
    ~Attached()
    {
        if (!m_swapped)
            return;
        m_document.Editor->Memo().SetMemoSource(m_previous);
        m_document.Editor->SetUpdatesEnabled(true);
    }
    Attached(const Attached &) = delete;
    Attached &operator=(const Attached &) = delete;
    // The editor, which now shows the document.
    MemoCore *memo() const { return m_document.Editor ? &m_document.Editor->Memo() : nullptr; }

private:
    TeditorFileMemo &m_document;
    // Not owned: the previous source must outlive the guard, because the destructor hands it back
    // to the editor.
    MemoSource *m_previous = nullptr;
    bool m_swapped = false;
};

TeditorFileMemo::TeditorFileMemo(TCompilerIdEvent getCompilerId)
    : TeditorFileMemo(std::move(getCompilerId), true, 0, true)
{
}

TeditorFileMemo::TeditorFileMemo(TCompilerIdEvent getCompilerId, bool foldingAllowed,
                                 std::uint32_t lineHexInc, bool highlighting)
    : TeditorfileBase(std::move(getCompilerId)),
      FoldingAllowed(foldingAllowed),
      LineHexInc(lineHexInc),
      m_source(std::make_unique<TDocumentSource>(*this))
{
    // Inside a constructor this call reaches this class's version, not a later override. Styler is
    // still null here, so the source gets its styler only in AttachControls.
    SetHighlighting(highlighting);
}

TeditorFileMemo::~TeditorFileMemo()
{
    // The editor holds a plain pointer to the source, so it must let go before m_source is
    // destroyed with the members.
    if (ShownInEditor())
        Editor->Memo().SetMemoSource(nullptr);
    Control = nullptr;
}

void TeditorFileMemo::WithSourceAttached(const std::function<void(MemoCore &)> &work)
{
    Attached attached(*this);
    if (MemoCore *memo = attached.memo())
        work(*memo);
}

bool TeditorFileMemo::ShownInEditor() const
{
    return Editor && Editor->Memo().GetMemoSource() == m_source.get();
}

void TeditorFileMemo::attachSource()
{
    MemoCore &memo = Editor->Memo();
    memo.SetMemoSource(m_source.get());
    // The control keeps its table for a source that was never shown: that table belongs to
    // the document shown before.
    if (!m_source->SavedBookmarks()) {
        // An empty slot is -1, because 0 is a real bookmark on the first line.
        BookmarkTable::Values none;
        none.fill(-1);
        memo.Bookmarks().Assign(none);
    }
}

// A document without highlighting is shown without a styler, not with the one the previous
// document left in the editor.
void TeditorFileMemo::applyStyling()
{
    MemoCore &memo = Editor->Memo();
    if (!HighlightOn) {
        memo.SetUseStyler(false);
        return;
    }
    // UseStyler is tested as well as the styler: a document without highlighting may have switched
    // it off and left the same styler in the control.
    if (memo.SyntaxStyles() != m_source->SyntaxStyler() || !memo.UseStyler())
        memo.SetSyntaxStyles(m_source->SyntaxStyler());
}

void TeditorFileMemo::SetHighlighting(bool enabled)
{
    TeditorfileBase::SetHighlighting(enabled);
    HighlightOn = enabled;
    m_source->SetSyntaxStyler(enabled ? Styler : nullptr);
    if (ShownInEditor())
        applyStyling();
}

// The flag first, so that the caption the base writes shows it.
void TeditorFileMemo::SetModified(bool value)
{
    m_source->SetModified(value);
    TeditorfileBase::SetModified(value);
}

bool TeditorFileMemo::IsModified()
{
    return m_source->GetModified();
}

bool TeditorFileMemo::HasSelection()
{
    return Editor && Editor->Memo().HasSelection();
}

bool TeditorFileMemo::CanPaste()
{
    return Editor && Editor->CanPaste();
}

void TeditorFileMemo::SetReadOnly(bool value)
{
    TeditorfileBase::SetReadOnly(value);
    // Passes on the base's ReadOnly rather than value, so the source follows whatever state the
    // base settled on.
    m_source->SetReadOnly(ReadOnly);
}

// The line break stands between lines and not after the last: lines "a" and "b" give "a", CR LF,
// "b". An empty store gives an empty string.
std::string TeditorFileMemo::GetText()
{
    const LineStore &lines = m_source->Lines();
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines.Line(i);
    }
    return text;
}

void TeditorFileMemo::SetText(const std::string &text)
{
    std::vector<std::string> lines;
    forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    m_source->Lines().Assign(lines);
}

void TeditorFileMemo::Activate()
{
    TeditorfileBase::Activate();
    if (!Editor)
        return;
    MemoCore &memo = Editor->Memo();
    // The source goes in before the styling and the gutter. The properties below belong to the
    // shared control, so each activation sets them again over what the previous document left.
    attachSource();
    applyStyling();
    memo.Properties.LineHexInc = LineHexInc;
    memo.LinePaintHook = nullptr;
    memo.Properties.UrlAware = false;
    MemoActiveLine(memo).SetShowActiveLineIndicator(ShowsExecutionLine());
    memo.Properties.TrimTrailingSpaces = false;
    // Another document may have sized the shared gutter, so the remembered count is dropped to
    // force a new width even when this text has not changed.
    LastLineCount = -1;
    UpdateGutterWidth();
}

void TeditorFileMemo::AttachControls(const TcontrolOptions &options, TControlObject *parent)
{
    TeditorfileBase::AttachControls(options, parent);
    for (TControlObject *option : options) {
        if (auto *editor = dynamic_cast<TMemoEditor *>(option)) {
            Editor = editor;
            Control = &editor->Control();
        } else if (auto *styler = dynamic_cast<TStylerOption *>(option)) {
            Styler = &styler->Styler;
            // A document without highlighting still remembers the styler, so that SetHighlighting
            // can hand it to the source later.
            if (Highlighting)
                m_source->SetSyntaxStyler(Styler);
        }
    }
}

void TeditorFileMemo::TextChanged()
{
    if (IsActiveTab())
        UpdateGutterWidth();
}

// The source loads detached, so that TABs follow keepTabs alone, and its undo list starts
// afresh: steps recorded on the old text would replay on the new one.
void TeditorFileMemo::LoadFromFile(const std::string &fileName)
{
    TeditorfileBase::LoadFromFile(fileName);
    const bool shown = ShownInEditor();
    if (shown)
        Editor->Memo().SetMemoSource(nullptr);
    LineStore &lines = m_source->Lines();
    // Reads FullName, not the argument, so the base call above has to come first.
    const Result<void> loaded = lines.LoadFromFile(FullName);
    if (loaded && Editor) {
        Editor->Memo().Properties.TrimTrailingSpaces = false;
        if (!Editor->Memo().keepTabs()) {
            // A size below 1 is raised to 1, otherwise a TAB would vanish and join the words on
            // either side.
            const int tabSize = std::max(Editor->Memo().TabSize(), 1);
            for (int i = 0; i < lines.Count(); ++i) {
                const std::string_view line = lines.Line(i);
                if (line.find('\t') != std::string_view::npos)
                    lines.Put(i, expandTabs(line, tabSize));
            }
        }
    }
    if (loaded) {
        m_source->GetUndoList().Clear();
        m_source->SetModified(false);
        LastLineCount = -1;
    }
    // The source goes back before the throw, so a failed load leaves the editor showing this
    // document again.
    if (shown)
        attachSource();
    if (!loaded)
        throw std::runtime_error(loaded.error().text());
}

void TeditorFileMemo::Cut()
{
    if (!Editor)
        return;
    Editor->Memo().CopyToClipboard();
    Editor->Memo().ClearSelection();
}

void TeditorFileMemo::Paste()
{
    if (Editor)
        Editor->Memo().PasteFromClipboard();
}

void TeditorFileMemo::Undo()
{
    if (!Editor)
        return;
    Editor->Memo().Undo();
    Editor->Memo().Repaint();
}

void TeditorFileMemo::Redo()
{
    if (Editor)
        Editor->Memo().Redo();
}

// Cutting changes the text, so it needs writable text as well as a selection; CanCopy asks for the
// selection alone.
bool TeditorFileMemo::CanCut()
{
    return Editor && Editor->Memo().HasSelection() && !Editor->Memo().GetReadOnly();
}

bool TeditorFileMemo::CanCopy()
{
    return HasSelection();
}

void TeditorFileMemo::Copy()
{
    if (Editor)
        Editor->Memo().CopyToClipboard();
}

bool TeditorFileMemo::CanUndo()
{
    return Editor && Editor->Memo().CanUndo();
}

bool TeditorFileMemo::CanRedo()
{
    return Editor && Editor->Memo().CanRedo();
}

std::string TeditorFileMemo::GetLineText(int index)
{
    const LineStore &lines = m_source->Lines();
    if (index < 0 || index >= lines.Count())
        return {};
    return lines.Get(index);
}

TTextPoint TeditorFileMemo::GetMouseTextPos()
{
    if (!Editor)
        return {INT_MAX, 0};
    const Point pointer = Editor->PointerPosition();
    const TextPos at = Editor->Memo().PointToLineCol(pointer.x, pointer.y);
    return {at.x <= 0 ? INT_MAX : at.x, at.y};
}

void TeditorFileMemo::GotoLine(int line)
{
    if (!Editor)
        return;
    MemoCore &memo = Editor->Memo();
    // The caret line counts from 0 and the argument from 1. In a text of 100 lines, 250 goes to 99
    // and 0 goes to 0; the outer max also covers an empty text, where the inner result is -1.
    memo.SetCurY(std::max(std::min(line, memo.LineCount()) - 1, 0));
    FocusControl();
}

void TeditorFileMemo::SetCaretPos(int line, int column)
{
    if (!Editor)
        return;
    Editor->Memo().SetCurY(line);
    Editor->Memo().SetCurX(column);
}

int TeditorFileMemo::GetCaretCol()
{
    return Editor ? Editor->Memo().CurX() : 0;
}

int TeditorFileMemo::GetCaretLine()
{
    return Editor ? Editor->Memo().CurY() : 0;
}

int TeditorFileMemo::GetCaretTextCol()
{
    if (!Editor)
        return 0;
    MemoCore &memo = Editor->Memo();
    // The conversion needs this document's line, so with another source in the editor the plain
    // character column is returned.
    return ShownInEditor() ? memo.CharToDisplayCol(memo.CurX(), memo.CurY()) : memo.CurX();
}

// The run of file-name characters holding the character before the caret, else the one that
// begins at the caret.
std::string TeditorFileMemo::GetFileNameAtCaret()
{
    if (!Editor)
        return {};
    MemoCore &memo = Editor->Memo();
    if (memo.CurY() >= memo.LineCount())
        return {};
    const std::string line = memo.ActiveLines().Get(memo.CurY());
    // The caret may stand beyond the end of the line, so it is cut to the line's length before it
    // is used as an index.
    const int caret = std::min(memo.CurX(), static_cast<int>(line.size()));
    int start = caret;
    // In "see a/b.h" with the caret at 6, the character before it is "/", so the start walks back
    // to 4 and the end runs to 9, giving "a/b.h". With the caret at 4 a space comes before it, so
    // the run starts at the caret and gives the same name. With no such character on either side
    // the result is empty.
    if (caret > 0 && fileNameChar(line[static_cast<std::size_t>(caret - 1)])) {
        start = caret - 1;
        while (start > 0 && fileNameChar(line[static_cast<std::size_t>(start - 1)]))
            --start;
    }
    int end = start;
    while (end < static_cast<int>(line.size()) && fileNameChar(line[static_cast<std::size_t>(end)]))
        ++end;
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void TeditorFileMemo::SelectRange(int startLine, int endLine, int startCol, int endCol)
{
    if (!Editor)
        return;
    MemoCore &memo = Editor->Memo();
    // A column before the line's start (an error position without columns) is its start.
    startCol = std::max(startCol, 0);
    endCol = std::max(endCol, 0);
    memo.SetCurY(0);
    memo.SetCurX(0);
    memo.SetCurY(startLine);
    memo.SetCurX(startCol);
    memo.ResetSelection(); // else SetSelStart would keep the old selection's length
    // The selection is set as a start and a length, so both ends are first turned into character
    // indexes; these count across lines, and their difference is the length.
    const int start = memo.PosToCharIndex(startCol, startLine);
    const int end = memo.PosToCharIndex(endCol, endLine);
    memo.SetSelStart(start);
    memo.SetSelLength(end - start);
}

void TeditorFileMemo::SelectAll()
{
    if (Editor)
        Editor->Memo().SelectAll();
}

// A set bookmark loses its mark; on the caret line it goes, elsewhere it moves to the caret
// line. Line 0 counts as set.
void TeditorFileMemo::ToggleBookmark(int n)
{
    if (!Editor)
        return;
    MemoCore &memo = Editor->Memo();
    const int line = memo.GetBookmark(n);
    if (line >= 0)
        memo.SetLineBookmarked(line, false);
    if (line >= 0 && line == memo.CurY()) {
        memo.SetBookmark(n, -1);
        return;
    }
    memo.SetBookmark(n, memo.CurY());
    memo.SetLineBookmarked(memo.CurY(), true);
}

void TeditorFileMemo::GotoBookmark(int n)
{
    if (Editor)
        Editor->Memo().GotoBookmark(n);
}

// A document that is not shown answers from the table its source keeps.
bool TeditorFileMemo::IsBookmarkSet(int n)
{
    if (!Editor)
        return false;
    if (ShownInEditor())
        return Editor->Memo().GetBookmark(n) >= 0;
    BookmarkTable table;
    if (const auto &saved = m_source->SavedBookmarks())
        table.Assign(*saved);
    return table.GetBookmark(n) >= 0;
}

void TeditorFileMemo::SaveBookmarks(IniFile &settings)
{
    Attached attached(*this);
    MemoCore *memo = attached.memo();
    if (!memo)
        return;
    for (int n = 0; n < BookmarkTable::kCount; ++n) {
        const int line = memo->GetBookmark(n);
        // An empty slot deletes its key, otherwise a bookmark removed since the last save would
        // return on the next load.
        if (line == -1)
            settings.DeleteKey(kBookmarkSection, bookmarkKey(FullName, n));
        else
            settings.WriteInteger(kBookmarkSection, bookmarkKey(FullName, n), line);
    }
}

void TeditorFileMemo::LoadBookmarks(IniFile &settings)
{
    Attached attached(*this);
    MemoCore *memo = attached.memo();
    if (!memo)
        return;
    ClearBookmarks();
    for (int n = 0; n < BookmarkTable::kCount; ++n) {
        const int line = settings.ReadInteger(kBookmarkSection, bookmarkKey(FullName, n), -1);
        // A missing key reads as -1 and is skipped. So is a line the text no longer has: a stored
        // 120 is dropped when the text has 100 lines, where 0 to 99 are valid.
        if (line < 0 || line >= memo->LineCount())
            continue;
        memo->SetLineBookmarked(line, true);
        memo->SetBookmark(n, line);
    }
}

void TeditorFileMemo::Save()
{
    // The backup is taken before the file is touched. A failed write throws past the flag resets,
    // the file stamp and the caption, while the guard still puts the previous source back.
    BackupBeforeSave();
    {
        Attached attached(*this);
        clearReadOnly(FullName);
        LineStore &lines = m_source->Lines();
        if (const Result<void> written = lines.SaveToFile(FullName); !written)
            throw std::runtime_error(written.error().text());
        m_source->SetModified(false);
        // Besides the document's flag, each line carries a modified flag of its own; lines without
        // a property record have nothing to reset.
        for (int i = 0; i < lines.Count(); ++i) {
            if (LineProps *props = lines.GetLineProp(i))
                props->modified = false;
        }
    }
    UpdateFileStamp();
    UpdateTabCaption();
}

void TeditorFileMemo::UpdateGutterWidth()
{
    if (!Editor)
        return;
    const int count = m_source->Lines().Count();
    if (count == LastLineCount)
        return;
    // Counts decimal digits, with 1 for an empty text. For 250 lines that is 3, so the margin is 4
    // cells wide; with cells of 8 pixels the margin is 32 and the gutter 56.
    int digits = 1;
    for (int rest = count; rest >= 10; rest /= 10)
        ++digits;
    const int width = Editor->Memo().Cell().width * (digits + 1);
    MemoGutter &gutter = Editor->Painter().Gutter();
    gutter.SetGutterWidth(width + 24);
    gutter.SetGutterMargin(width);
    LastLineCount = count;
}

// Returns a reference to a function-local static, created on first use, so callers read and write
// the one shared value through it.
std::string &TeditorFileMemo::LastSearchText()
{
    static std::string text;
    return text;
}

std::uint16_t &TeditorFileMemo::LastSearchOptions()
{
    static std::uint16_t options = 0;
    return options;
}

const TEditorClass *EditorFileMemoTextClass()
{
    return &kTextClass;
}

const TEditorClass *EditorFileMemoBinaryClass()
{
    return &kBinaryClass;
}

} // namespace qvx
