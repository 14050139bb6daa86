/*
 * Stores raw bytes in list items, reads them back and finds the selected row.
 */
#include "ide/build/listtext.h"

#include <QListWidget>

namespace qvx {

void setItemBytes(QListWidgetItem &item, int role, std::string_view bytes)
{
    // Copies the bytes with their length, so NULs inside them survive.
    item.setData(role, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string itemBytes(const QListWidget &list, int index, int role)
{
    // Gives null for an index outside the list, including the -1 of selectedRow.
    const QListWidgetItem *line = list.item(index);
    if (!line)
        return {};
    const QByteArray bytes = line->data(role).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int selectedRow(const QListWidget &list)
{
    const QList<QListWidgetItem *> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

} // namespace qvx
