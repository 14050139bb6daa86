/*
 * Builds the shared memo editor with the main preset and the C styler, then wraps both in the
 * objects that ControlOptions lends to documents as plain pointers, valid only as long as the area
 * lives.
 */
#include "ide/shell/editorarea.h"

#include "ide/documents/core/memo/memoeditor.h"
#include "ide/documents/memoeditorcontrol.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/memoview.h"

namespace qvx {


EditorArea::EditorArea(QWidget *parent)
    : QStackedWidget(parent), m_styler(std::make_unique<CStyler>())
{
    setObjectName(QStringLiteral("MemoPanel"));
    m_editor = new MemoView(this);
    m_editor->setObjectName(QStringLiteral("Memo"));
    ApplyMainEditorPreset(m_editor->Memo(), m_styler.get());
    m_editorControl = std::make_unique<TMemoViewControl>(*this, *m_editor);
    m_stylerOption = std::make_unique<TStylerOption>(*m_styler);
}

EditorArea::~EditorArea() = default;

TcontrolOptions EditorArea::ControlOptions() const
{
    return {m_editorControl.get(), m_stylerOption.get()};
}

} // namespace qvx
