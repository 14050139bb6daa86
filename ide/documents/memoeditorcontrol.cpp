/*
 * Adds the memo view to the editor area as a page and gives the mouse position in the view's own
 * coordinates.
 */
#include "ide/documents/memoeditorcontrol.h"

#include <QCursor>

namespace qvx {

TMemoViewControl::TMemoViewControl(QStackedWidget &area, MemoView &view)
    : m_view(&view), m_control(area, view)
{
    area.addWidget(&view);
}

Point TMemoViewControl::PointerPosition()
{
    const QPoint at = m_view->mapFromGlobal(QCursor::pos());
    return {at.x(), at.y()};
}

} // namespace qvx
