// The capability interfaces of the editor documents: every ability a document offers to the
// main window, the floating editor windows, find in files and the debugger front end is one of
// these, asked for with Supports<I>(document). An action whose document lacks the interface is
// disabled or does nothing.
//
// IEditorFile is the root: every interface begins with its two operations. An interface that
// extends another derives from it, so a document offering the extension answers for both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

class IniFile;

class IEditorFile {
public:
    virtual ~IEditorFile() = default;
    virtual void FocusControl() = 0;
    virtual void UpdateTabCaption() = 0;
};

// A point of text: X the column, Y the line.
struct TTextPoint {
    int X = 0;
    int Y = 0;
};

class IEditorMouseText : public virtual IEditorFile {
public:
    virtual std::string GetLineText(int index) = 0;
    virtual TTextPoint GetMouseTextPos() = 0;
};

class IEditorUndo : public virtual IEditorFile {
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
};

class IEditorKeywordHelp : public virtual IEditorFile {
public:
    virtual bool ShowKeywordHelp() = 0;
};

class IEditorClipboard : public virtual IEditorFile {
public:
    virtual bool CanCut() = 0;
    virtual void Cut() = 0;
    virtual bool CanCopy() = 0;
    virtual void Copy() = 0;
    virtual bool CanPaste() = 0;
    virtual void Paste() = 0;
};

class IEditorCaret : public virtual IEditorFile {
public:
    virtual void GotoLine(int line) = 0; // 1-based
    virtual void SetCaretPos(int line, int column) = 0;
    virtual int GetCaretCol() = 0;
    virtual int GetCaretLine() = 0; // 0-based
    virtual int GetCaretTextCol() = 0;
    virtual std::string GetFileNameAtCaret() = 0;
    virtual void CaretMoved() = 0;
};

class IEditorSelectRange : public virtual IEditorCaret {
public:
    virtual void SelectRange(int startLine, int endLine, int startCol, int endCol) = 0;
};

class IEditorBraceMatch : public virtual IEditorFile {
public:
    virtual bool IsAtBrace() = 0;
    virtual void GotoMatchingBrace(bool select) = 0;
};

class IEditorEncrypt : public virtual IEditorFile {
public:
    virtual void EncryptToFile(const std::string &fileName) = 0;
};

// Filled by the print dialog.
struct TPrintSettings {
    bool PrintSelection = false;
    bool LineNumbers = false;
    bool SyntaxPrint = false;
    bool FitToPage = false;
    bool PrintColors = false;
    float Left = 0; // margins in inches
    float Top = 0;
    float Bottom = 0;
    float Right = 0;
};

class IEditorPrint : public virtual IEditorFile {
public:
    virtual void PrintReserved() = 0; // does nothing in every class
    virtual void PrintText(const TPrintSettings &settings, bool preview) = 0;
};

class IEditorSave : public virtual IEditorFile {
public:
    virtual void Save() = 0;
};

class IEditorFind : public virtual IEditorFile {
public:
    virtual bool FindText(std::string_view text, int options, bool fromCaret) = 0;
    virtual void ShowFindDialog() = 0;
    virtual void FindNext() = 0;
    virtual void ShowReplaceDialog() = 0;
};

// Called for each match of SearchAll with the caller's data, the line's text and the file.
using TSearchAllCallback = void (*)(void *data, const std::string &text,
                                    const std::string &fileName);

class IEditorFindAll : public virtual IEditorFind {
public:
    virtual bool SearchAll(std::string_view text, int options, bool fromCaret,
                           TSearchAllCallback callback, void *data) = 0;
};

class IEditorBookmarks : public virtual IEditorFile {
public:
    virtual void ClearBookmarks() = 0;
    virtual void ToggleBookmark(int n) = 0;
    virtual void GotoBookmark(int n) = 0;
    virtual bool IsBookmarkSet(int n) = 0;
    virtual void SaveBookmarks(IniFile &settings) = 0;
    virtual void LoadBookmarks(IniFile &settings) = 0;
};

class IEditorSelection : public virtual IEditorFile {
public:
    virtual bool HasSelection() = 0;
    virtual void SelectAll() = 0;
};

class IEditorIndent : public virtual IEditorSelection {
public:
    virtual void IndentSelection() = 0;
    virtual void UnindentSelection() = 0;
};

class IEditorFormat : public virtual IEditorSelection {
public:
    virtual void FormatSource() = 0;
};

class IEditorDebugMarks : public virtual IEditorFile {
public:
    virtual void SetBreakpointMark(int line) = 0; // 0-based
    virtual void SetExecutionLine(int line) = 0;  // 1-based, -1 none
    virtual void ClearBreakpointMarks() = 0;
};

class IEditorFolding : public virtual IEditorFile {
public:
    virtual void RefreshFolds() = 0;
    virtual void FoldingReserved1() = 0;
    virtual void FoldingReserved2() = 0;
};

class IEditorCommentToggle : public virtual IEditorFormat {
public:
    virtual void ToggleComment() = 0;
};

class IEditorAutoBrace : public virtual IEditorFile {
public:
    virtual void KeyTyped(char key, int line, int column) = 0;
};

class IEditorSpellCheck : public virtual IEditorFile {
public:
    virtual void SpellCheckStrings() = 0;
    virtual void SpellCheckComments() = 0;
};

// The interface when the document offers it, else none.
template <class Interface, class Document>
Interface *Supports(Document *document)
{
    return document ? dynamic_cast<Interface *>(document) : nullptr;
}

} // namespace qvx
