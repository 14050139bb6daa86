// The listing document the debugger marks: its execution line (the editor's active line and
// the gutter arrow) and its breakpoint marks, kept while other documents are shown.
#pragma once

#include "ide/documents/core/memo/editorfilememo.h"

namespace qvx {

// Whether the debugger runs; the main window writes it on every action update.
bool &DebuggerActive();

class TBreakpointEditor : public TeditorFileMemo, public IEditorDebugMarks {
public:
    explicit TBreakpointEditor(TCompilerIdEvent getCompilerId)
        : TeditorFileMemo(std::move(getCompilerId))
    {
    }

    // The memo activation, then the execution line while the debugger runs.
    void Activate() override;
    bool ShowsExecutionLine() override;

    // Nothing for a line at or past the end of the text.
    void SetBreakpointMark(int line) override;
    // 1-based, -1 none; a negative line leaves the editor's active line where it was.
    void SetExecutionLine(int line) override;
    void ClearBreakpointMarks() override;

    int ExecutionLine = -1; // 1-based
};

const TEditorClass *BreakpointEditorClass();

} // namespace qvx
