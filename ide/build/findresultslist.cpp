/*
 * Lists search hits and opens the file behind the selected one. Each item carries two byte
 * strings, its line and its file name, so the two cannot get out of step. OpenSelected hands both
 * to OpenFindResult, provided a host was set.
 */
#include "ide/build/findresultslist.h"

#include "ide/build/core/errorjump.h"
#include "ide/build/listtext.h"

namespace qvx {

TFindResultsList::TFindResultsList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Find in files may list many thousands of lines.
    setLayoutMode(QListView::Batched);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { guardedSlot("TFindResultsList double-click", [this] { OpenSelected(); }); });
}

void TFindResultsList::AddResult(const std::string &Text, const std::string &FileName)
{
    // The display form is what gets stored too, so ResultAt returns the text after
    // FindResultDisplayText, not the Text passed in.
    const std::string shown = FindResultDisplayText(Text);
    auto *item = new QListWidgetItem(qtText(shown), this);
    setItemBytes(*item, kLineBytesRole, shown);
    setItemBytes(*item, kFileNameBytesRole, FileName);
}

void TFindResultsList::ClearResults()
{
    clear();
}

void TFindResultsList::OpenSelected()
{
    if (count() == 0)
        return;
    if (SelectedIndex() < 0)
        setCurrentRow(0);
    // Read again because the row may just have been selected above; the list is not empty here, so
    // row 0 exists.
    const int selected = SelectedIndex();
    if (m_host)
        OpenFindResult(ResultAt(selected), FileNameAt(selected), *m_host);
}

std::string TFindResultsList::ResultAt(int index) const
{
    return itemBytes(*this, index, kLineBytesRole);
}

std::string TFindResultsList::FileNameAt(int index) const
{
    return itemBytes(*this, index, kFileNameBytesRole);
}

int TFindResultsList::SelectedIndex() const
{
    return selectedRow(*this);
}

} // namespace qvx
