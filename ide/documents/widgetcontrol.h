// The control of a document whose view is one widget in the window's editor area (a stacked
// widget): shown in front, focused. The view may go before the control does.
#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include "ide/documents/core/editorfilebase.h"

namespace qvx {

class WidgetControl final : public TDocumentControl {
public:
    WidgetControl(QStackedWidget &area, QWidget &view) : m_area(&area), m_view(&view) {}
    void ShowInFront() override
    {
        if (m_area && m_view)
            m_area->setCurrentWidget(m_view);
    }
    bool IsShowing() const override { return m_view && m_view->isVisible(); }
    void SetFocus() override
    {
        if (m_view)
            m_view->setFocus();
    }

private:
    QPointer<QStackedWidget> m_area;
    QPointer<QWidget> m_view;
};

} // namespace qvx
