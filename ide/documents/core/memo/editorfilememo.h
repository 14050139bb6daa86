// The text documents: each keeps its text, undo list, view and flags in a document source of
// its own and attaches it to the editor control of its window when it is brought to the front.
// TeditorFileMemo loads and saves, answers for the modified and read-only state, clipboard,
// undo, caret, selection and bookmarks (kept in the settings file); the plain text view and
// the read-only binary view only change its construction values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/core/format/formatter.h"
#include "ide/documents/core/memo/memoeditor.h"
#include "ide/editor/core/memosource.h"

namespace qvx {

class TeditorFileMemo;

// A document's source, tagged with its document.
class TDocumentSource final : public MemoSource {
public:
    explicit TDocumentSource(TeditorFileMemo &document) : Tag(&document) {}
    TeditorFileMemo *const Tag;
};

// The document whose source the editor shows; none for its own lines or another source.
TeditorFileMemo *DocumentShownBy(MemoCore &memo);

// The document's timer: created disabled; only the folding documents start it.
struct TDocumentTimer {
    bool Enabled = false;
    int Interval = 1000; // ms
    std::function<void()> OnTimer;
};

class TeditorFileMemo : public TeditorfileBase,
                        public IEditorMouseText,
                        public IEditorUndo,
                        public IEditorClipboard,
                        public IEditorSelectRange,
                        public IEditorBookmarks,
                        public IEditorPrint,
                        public IEditorSave,
                        public IEditorFindAll,
                        public IEditorKeywordHelp,
                        public IEditorBraceMatch,
                        public IEditorIndent,
                        public virtual IEditorFormat,
                        public IEditorEncrypt {
public:
    explicit TeditorFileMemo(TCompilerIdEvent getCompilerId);
    // Clears the editor's source when it shows this document.
    ~TeditorFileMemo() override;

    // Overridden operations of the base.
    void SetHighlighting(bool enabled) override;
    void SetModified(bool value) override;
    bool IsModified() override;
    bool HasSelection() override;
    bool CanPaste() override;
    void SetReadOnly(bool value) override;
    // Lines joined by CR LF.
    std::string GetText() override;
    // Split at LF, CR LF and CR.
    void SetText(const std::string &text) override;
    void Activate() override;
    void AttachControls(const TcontrolOptions &options, TControlObject *parent) override;
    void TextChanged() override;
    // Throws (naming the file) when it cannot be read; the text is then as it was.
    void LoadFromFile(const std::string &fileName) override;

    // Added operations.
    virtual bool ShowsExecutionLine() { return false; }
    void Cut() override;
    void Paste() override;
    void Undo() override;
    void Redo() override;

    bool CanCut() override;
    bool CanCopy() override;
    void Copy() override;
    bool CanUndo() override;
    bool CanRedo() override;

    std::string GetLineText(int index) override;
    // X the column (a column of 0 or less reads as the largest integer), Y the line.
    TTextPoint GetMouseTextPos() override;

    void GotoLine(int line) override; // 1-based, clamped to the text
    void SetCaretPos(int line, int column) override;
    int GetCaretCol() override;
    int GetCaretLine() override;
    int GetCaretTextCol() override;
    std::string GetFileNameAtCaret() override;
    void CaretMoved() override {}
    void SelectRange(int startLine, int endLine, int startCol, int endCol) override;
    void SelectAll() override;

    void ClearBookmarks() override {}
    void ToggleBookmark(int n) override;
    void GotoBookmark(int n) override;
    bool IsBookmarkSet(int n) override;
    // Section "BOOKMARKS", key FullName + "__-" + n, value the 0-based line.
    void SaveBookmarks(IniFile &settings) override;
    void LoadBookmarks(IniFile &settings) override;

    void PrintReserved() override {}
    // The lines, or the selected ones, on pages of the print job factory's making, then
    // printed or previewed (memoprint.cpp). Throws when no print job can be made.
    void PrintText(const TPrintSettings &settings, bool preview) override;

    // Writes to FullName; a failure to write throws and leaves the document modified.
    void Save() override;
    // The gutter fits the number of lines; nothing when the count did not change.
    void UpdateGutterWidth();

    // Find, the search listing, keyword help, brackets and indenting
    // (editorfilememosearch.cpp).
    bool FindText(std::string_view text, int options, bool fromCaret) override;
    void ShowFindDialog() override;
    void FindNext() override;
    void ShowReplaceDialog() override;
    // Each line holding text once, named by the full file name.
    bool SearchAll(std::string_view text, int options, bool fromCaret,
                   TSearchAllCallback callback, void *data) override;
    bool ShowKeywordHelp() override;
    bool IsAtBrace() override;
    void GotoMatchingBrace(bool select) override;
    void IndentSelection() override;
    void UnindentSelection() override;
    // Opens the format dialog (editorfilememoformat.cpp).
    void FormatSource() override;
    // Formats the selected lines (all lines without a selection or when not selectionOnly)
    // through the editor, as one undo step; the document is modified when the text changed.
    void FormatText(const FormatOptions &options, bool selectionOnly);
    // Writes the encrypted copy (editorfilememoencrypt.cpp): every line and CR LF, scrambled;
    // nothing when a line is longer than the engine takes. A relative name goes beside
    // FullName. A failure to write throws, naming the file.
    void EncryptToFile(const std::string &fileName) override;

    // The last search, shared by every text document of the process.
    static std::string &LastSearchText();
    static std::uint16_t &LastSearchOptions();

    TDocumentSource &Source() { return *m_source; }
    bool ShownInEditor() const;

    int LastLineCount = -1;
    TMemoEditor *Editor = nullptr;
    bool FoldingAllowed = true;
    TDocumentTimer Timer;
    std::uint32_t LineHexInc = 0;
    MemoStyler *Styler = nullptr;
    bool HighlightOn = false;

protected:
    TeditorFileMemo(TCompilerIdEvent getCompilerId, bool foldingAllowed, std::uint32_t lineHexInc,
                    bool highlighting);
    // Runs work on the editor with this document's source attached, the previous source put
    // back afterwards (also after a failure); nothing without an editor.
    void WithSourceAttached(const std::function<void(MemoCore &)> &work);

private:
    // Attaches the source to the editor, painting held, for as long as it lives.
    class Attached;
    // Shows the source in the editor; a source never shown starts with no bookmarks.
    void attachSource();
    void applyStyling();

    std::unique_ptr<TDocumentSource> m_source;
};

// The plain text view, the default class.
class TEditorFileMemoText : public TeditorFileMemo {
public:
    explicit TEditorFileMemoText(TCompilerIdEvent getCompilerId)
        : TeditorFileMemo(std::move(getCompilerId), false, 0, false)
    {
    }
};

// The binary view: line numbers in hexadecimal, stepping by 16.
class TeditorFileMemoBinary : public TeditorFileMemo {
public:
    explicit TeditorFileMemoBinary(TCompilerIdEvent getCompilerId)
        : TeditorFileMemo(std::move(getCompilerId), false, 16, false)
    {
    }
};

const TEditorClass *EditorFileMemoTextClass();
const TEditorClass *EditorFileMemoBinaryClass();

} // namespace qvx
