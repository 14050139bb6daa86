// A small editor over a vector of lines that edits as the control does and records the same
// undo steps into its undo list; the steps replay through it. The user's edits are the
// UndoTarget operations themselves (plus Overwrite), as in the control.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ide/editor/core/undolist.h"
#include "ide/editor/core/undotarget.h"

namespace qvx::test {

class FakeEditor : public UndoTarget {
public:
    explicit FakeEditor(std::vector<std::string> lines = {""});

    std::vector<std::string> lines;
    TextPos caret;
    TextPos selStart;
    TextPos selEnd;
    bool autoIndent = true;
    bool keepTabs = false;
    int repaints = 0;
    int focuses = 0;
    std::vector<std::pair<bool, bool>> undoChanges; // (CanUndo, CanRedo) as reported
    std::vector<std::string> caretLog;              // "y3", "x5": caret setter calls

    UndoList &Undos() { return *m_undo; }
    // Records into another list (a document source's); nullptr: its own again.
    void UseUndoList(UndoList *list) { m_undo = list ? list : &m_ownUndo; }

    void SetCaret(int x, int y);  // line first, then column
    void Type(std::string_view text); // TypeChar for each byte ('\r': NewLine)
    void Overwrite(char ch);      // typing in overwrite mode
    // Lines joined with '\n', for comparing.
    std::string Text() const;

    int LineCount() const override { return static_cast<int>(lines.size()); }
    std::string LineText(int line) const override;
    int CurX() const override { return caret.x; }
    int CurY() const override { return caret.y; }
    void SetCurX(int column) override;
    void SetCurY(int line) override;
    void TypeChar(char ch) override;
    void NewLine() override;
    void Backspace() override;
    void DeleteChar() override;
    void DoInsertText(std::string_view text) override;
    void DeleteSelection(bool repaint) override;
    void IndentLines(int first, int last, int amount) override;
    void DeleteCaretLine() override;
    void InsertLine(int index, std::string_view text) override;
    void SelectRange(TextPos start, TextPos end) override;
    void ResetSelection() override { selStart = selEnd = caret; }
    bool GetAutoIndent() const override { return autoIndent; }
    void SetAutoIndent(bool on) override { autoIndent = on; }
    void Repaint() override { ++repaints; }
    void SetFocus() override { ++focuses; }
    void OnUndoChange(bool canUndo, bool canRedo) override;

private:
    std::string &caretLine() { return lines[static_cast<std::size_t>(caret.y)]; }
    template <class Step, class... Args>
    void record(Args &&...args);

    UndoList m_ownUndo;
    UndoList *m_undo = &m_ownUndo;
};

} // namespace qvx::test
