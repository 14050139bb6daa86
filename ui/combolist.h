// Refills an editable combo box's drop-down list with texts, keeping what is typed in its
// edit and sending no change signals.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QSignalBlocker>
#include "ui/qttext.h"

namespace qvx {

inline void fillComboList(QComboBox &combo, const std::vector<std::string> &texts)
{
    const QSignalBlocker quiet(&combo);
    const QString typed = combo.currentText();
    combo.clear();
    for (const std::string &text : texts)
        combo.addItem(qtText(text));
    combo.setEditText(typed);
}

} // namespace qvx
