// The capability interfaces of the editor documents: every ability a document offers to the
// main window, the floating editor windows, find in files and the debugger front end is one of
// these, asked for with Supports<I>(document). An action whose document lacks the interface is
// disabled or does nothing.
//
// IEditorFile is the root: every interface begins with its two operations. An interface that
// extends another derives from it, so a document offering the extension answers for both. Each
// keeps its design identifier for traces and documentation; nothing crosses a process boundary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

class IniFile;

class IEditorFile {
public:
    static constexpr std::string_view Identifier = "{AC0CBC8C-95B3-443F-9A0D-40DE554D0E37}";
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
    static constexpr std::string_view Identifier = "{9585CF74-745A-45A5-AC87-8DAE66C152A0}";
    virtual std::string GetLineText(int index) = 0;
    virtual TTextPoint GetMouseTextPos() = 0;
};

class IEditorUndo : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{1C57571F-D4BF-4B01-B176-B5A3051CCDD5}";
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
};

class IEditorKeywordHelp : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{B4A2D3CD-74EF-4E99-BD8A-B53730E72B76}";
    virtual bool ShowKeywordHelp() = 0;
};

class IEditorClipboard : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{3349D411-5785-4B21-9DB1-E4090C2D1D34}";
    virtual bool CanCut() = 0;
    virtual void Cut() = 0;
    virtual bool CanCopy() = 0;
    virtual void Copy() = 0;
    virtual bool CanPaste() = 0;
    virtual void Paste() = 0;
};

class IEditorCaret : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{2F1AAF04-8C7C-404C-AB83-BBBC68B8709A}";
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
    static constexpr std::string_view Identifier = "{912F7817-AD89-4E82-A702-77BCA3F9DAFC}";
    virtual void SelectRange(int startLine, int endLine, int startCol, int endCol) = 0;
};

class IEditorBraceMatch : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{06A5436D-8200-4B5E-AC48-1D971A067900}";
    virtual bool IsAtBrace() = 0;
    virtual void GotoMatchingBrace(bool select) = 0;
};

class IEditorEncrypt : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{61CED257-D670-45FD-87E5-B1331FAB13FD}";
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
    static constexpr std::string_view Identifier = "{5E7E4886-2172-4B7C-A5A1-DF870FDA8534}";
    virtual void PrintReserved() = 0; // does nothing in every class
    virtual void PrintText(const TPrintSettings &settings, bool preview) = 0;
};

class IEditorSave : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{6CA3F246-7E80-4FD9-AC50-42442E04E37B}";
    virtual void Save() = 0;
};

class IEditorFind : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{5420494C-D2FB-467D-95E9-CDA3EE9C6A47}";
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
    static constexpr std::string_view Identifier = "{2501A80E-A752-4035-BF58-E062682B3A50}";
    virtual bool SearchAll(std::string_view text, int options, bool fromCaret,
                           TSearchAllCallback callback, void *data) = 0;
};

class IEditorBookmarks : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{C3842AF0-2F2C-4227-BA78-98589E45928A}";
    virtual void ClearBookmarks() = 0;
    virtual void ToggleBookmark(int n) = 0;
    virtual void GotoBookmark(int n) = 0;
    virtual bool IsBookmarkSet(int n) = 0;
    virtual void SaveBookmarks(IniFile &settings) = 0;
    virtual void LoadBookmarks(IniFile &settings) = 0;
};

class IEditorSelection : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{A9CD975B-C738-4660-ACB8-57E29BCC7A2C}";
    virtual bool HasSelection() = 0;
    virtual void SelectAll() = 0;
};

class IEditorIndent : public virtual IEditorSelection {
public:
    static constexpr std::string_view Identifier = "{D7B858DB-41D6-48A8-A87E-E5B12076E56E}";
    virtual void IndentSelection() = 0;
    virtual void UnindentSelection() = 0;
};

class IEditorFormat : public virtual IEditorSelection {
public:
    static constexpr std::string_view Identifier = "{993F9528-F150-4ABC-8960-1D59DACDC5AA}";
    virtual void FormatSource() = 0;
};

class IEditorDebugMarks : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{EC65679F-962C-46C2-BB1F-DA2092215CEC}";
    virtual void SetBreakpointMark(int line) = 0; // 0-based
    virtual void SetExecutionLine(int line) = 0;  // 1-based, -1 none
    virtual void ClearBreakpointMarks() = 0;
};

class IEditorFolding : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{4F8E91E7-4467-48A9-817F-8D8458CFBFA4}";
    virtual void RefreshFolds() = 0;
    virtual void FoldingReserved1() = 0;
    virtual void FoldingReserved2() = 0;
};

class IEditorCommentToggle : public virtual IEditorFormat {
public:
    static constexpr std::string_view Identifier = "{3716543D-AE49-4D74-96B8-DF1DB9D45082}";
    virtual void ToggleComment() = 0;
};

class IEditorAutoBrace : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{1FB548B0-F8C1-4D1B-BC51-150916436A42}";
    virtual void KeyTyped(char key, int line, int column) = 0;
};

class IEditorSpellCheck : public virtual IEditorFile {
public:
    static constexpr std::string_view Identifier = "{206C02E2-4230-4248-89B8-4179A5B5B982}";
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
