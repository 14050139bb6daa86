// The control of a document whose view is a page of its window's editor area (a stacked
// widget): shown by making it the current page.
#pragma once

#include <QPointer>
#include <QStackedWidget>

#include "ide/documents/core/base/editorfilebase.h"

namespace qvx {

class TWidgetControl final : public TDocumentControl {
public:
    TWidgetControl(QStackedWidget &area, QWidget &view) : m_area(&area), m_view(&view) {}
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
