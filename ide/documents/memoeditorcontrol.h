// The editor control of a window's editor area as the text documents take it: the shared
// MemoView, brought to the front of the area (a stacked widget) when a document is shown.
#pragma once

#include <QPointer>
#include <QStackedWidget>

#include "ide/documents/core/memo/memoeditor.h"
#include "ide/documents/widgetcontrol.h"
#include "ide/editor/memoview.h"

namespace qvx {

class TMemoViewControl final : public TMemoEditor {
public:
    // The view is put into the area.
    TMemoViewControl(QStackedWidget &area, MemoView &view);

    MemoCore &Memo() override { return m_view->Memo(); }
    MemoPainter &Painter() override { return m_view->Painter(); }
    TDocumentControl &Control() override { return m_control; }
    bool CanPaste() override { return m_view->CanPaste(); }
    Point PointerPosition() override;
    void SetUpdatesEnabled(bool enabled) override { m_view->setUpdatesEnabled(enabled); }

    MemoView &View() const { return *m_view; }

private:
    QPointer<MemoView> m_view;
    TWidgetControl m_control;
};

} // namespace qvx
