/*
 * Lists compiler messages and leads from the selected one to its source position. AddLine keeps
 * each line's original bytes beside the shown text, and GotoError and ErrorNumber parse those
 * bytes, got through LineAt. A jump needs a host set beforehand.
 */
#include "ide/build/errorlist.h"

#include "ide/build/core/errorjump.h"
#include "ide/build/listtext.h"

namespace qvx {

TErrorList::TErrorList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { guardedSlot("TErrorList double-click", [this] { GotoError(); }); });
}

void TErrorList::AddLine(const std::string &Line)
{
    auto *item = new QListWidgetItem(qtText(Line), this);
    setItemBytes(*item, kLineBytesRole, Line);
}

void TErrorList::ClearLines()
{
    clear();
}

void TErrorList::GotoError()
{
    if (count() == 0)
        return;
    // In single selection mode making row 0 current also selects it, so SelectedIndex below finds
    // it.
    if (SelectedIndex() < 0)
        setCurrentRow(0);
    if (m_host)
        GotoErrorLine(LineAt(SelectedIndex()), *m_host);
}

bool TErrorList::ErrorNumber(std::int32_t &Number) const
{
    // Set first, so both failing returns leave the caller with kNoErrorNumber.
    Number = kNoErrorNumber;
    const int selected = SelectedIndex();
    if (selected < 0)
        return false;
    const std::optional<std::int32_t> number = ErrorNumberOfLine(LineAt(selected));
    if (!number)
        return false;
    Number = *number;
    return true;
}

std::string TErrorList::LineAt(int index) const
{
    return itemBytes(*this, index, kLineBytesRole);
}

int TErrorList::SelectedIndex() const
{
    return selectedRow(*this);
}

void TErrorList::SelectLine(int Index)
{
    // An index outside the list keeps the present selection; passing -1 on would clear it.
    if (Index >= 0 && Index < count())
        setCurrentRow(Index);
}

void TErrorList::ScrollSelectedToTop()
{
    if (QListWidgetItem *selected = currentItem())
        scrollToItem(selected, QAbstractItemView::PositionAtTop);
}

} // namespace qvx
