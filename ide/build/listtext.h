// The lists of the Output window show file bytes: each valid UTF-8 sequence is one character
// and any other byte one Windows-1252 character. They keep the bytes beside the shown text, and
// their slots share one catch-all.
#pragma once

#include "common/exportframe.h"

#include <string>
#include <string_view>

#include <QString>

#include "common/zdwdbg.h"
#include "ui/qttext.h"

class QListWidget;
class QListWidgetItem;

namespace qvx {

// The lists keep each line's bytes (and the find results' file names) in item roles, so that
// what a line leads to is read from the bytes and never from the shown text.
constexpr int kLineBytesRole = 0x0100;     // Qt::UserRole
constexpr int kFileNameBytesRole = 0x0101; // Qt::UserRole + 1
void setItemBytes(QListWidgetItem &item, int role, std::string_view bytes);
std::string itemBytes(const QListWidget &list, int index, int role);
// The index of the selected line, -1 when none is selected.
int selectedRow(const QListWidget &list);

} // namespace qvx
