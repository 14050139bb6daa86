// The document of C sources (".C", ".H"): the folding document with the IDE's own comment
// toggle, the typed closing brace moved under its opening line, and the spelling check of
// string literals or comments.
#pragma once

#include <QObject>

#include "ide/documents/codefoldingeditor.h"
#include "ide/documents/core/source/srcparser.h"

namespace qvx {

class TeditorFileSrc : public TcodefoldingEditor,
                       public IEditorCommentToggle,
                       public IEditorAutoBrace,
                       public IEditorSpellCheck {
public:
    explicit TeditorFileSrc(TCompilerIdEvent getCompilerId);
    // Calls still queued for the document are dropped with it.
    ~TeditorFileSrc() override;

    // "//!" in front of each selected line, or its first "//!" off; the caret line without a
    // selection. One undo step; the selection stays on the same lines.
    void ToggleComment() override;
    // For "}", a queued call of RepositionBrace(line): the main window calls this before the
    // key reaches the text, so the brace is in the line by the time the call runs.
    void KeyTyped(char key, int line, int column) override;
    // Moves the "}" starting the line under the line holding its "{", as one undo step, the
    // caret just after it; nothing when no such line is found.
    void RepositionBrace(int line);
    // Flags: TSrcParser::kStopInStrings, kStopInComments. The editor shows its selection
    // while the check runs.
    void SpellCheck(int flags);
    void SpellCheckStrings() override { SpellCheck(TSrcParser::kStopInStrings); }
    void SpellCheckComments() override { SpellCheck(TSrcParser::kStopInComments); }

private:
    QObject m_messages; // the queued calls' context
};

const TEditorClass *EditorFileSrcClass();

} // namespace qvx
