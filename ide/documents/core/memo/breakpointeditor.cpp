#include "ide/documents/core/memo/breakpointeditor.h"

#include "ide/editor/core/memogutter.h"

namespace qvx {

namespace {

std::unique_ptr<TeditorfileBase> create(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<TBreakpointEditor>(std::move(getCompilerId));
}

const TEditorClass kBreakpointClass{"TBreakpointEditor", create};

} // namespace

bool &DebuggerActive()
{
    static bool active = false;
    return active;
}

void TBreakpointEditor::Activate()
{
    TeditorFileMemo::Activate();
    if (Editor && DebuggerActive() && ExecutionLine >= 0)
        Editor->Memo().SetActiveLine(ExecutionLine - 1);
}

bool TBreakpointEditor::ShowsExecutionLine()
{
    return ExecutionLine >= 0 && DebuggerActive();
}

void TBreakpointEditor::SetBreakpointMark(int line)
{
    if (line < 0 || line >= Source().Lines().Count())
        return;
    WithSourceAttached([line](MemoCore &memo) { memo.SetBreakpointLine(line, true); });
}

// The editor is changed only while it shows this document: another document keeps its own
// active line and arrow.
void TBreakpointEditor::SetExecutionLine(int line)
{
    ExecutionLine = line;
    if (!ShownInEditor())
        return;
    MemoCore &memo = Editor->Memo();
    // Following the caret is settled first: while it is on, scrolling to the line would move
    // the active line back to the caret.
    MemoActiveLine marks(memo);
    marks.SetActiveLineAtCursor(!DebuggerActive() && memo.Properties.ActiveLine.ShowActiveLine);
    marks.SetShowActiveLineIndicator(ExecutionLine >= 0);
    if (line >= 0)
        memo.SetActiveLine(line - 1);
}

void TBreakpointEditor::ClearBreakpointMarks()
{
    WithSourceAttached([](MemoCore &memo) { memo.ClearBreakpoints(); });
}

const TEditorClass *BreakpointEditorClass()
{
    return &kBreakpointClass;
}

} // namespace qvx
