// The ribbon's part of the find seam: the search combo's recent list, loaded from and saved to
// "SEARCH-MRU". The find dialog's work extends this object; the other calls do nothing here.
#pragma once

#include <string>

#include <QPointer>

#include "ide/shell/core/searchmru.h"
#include "ide/shell/shellseams.h"

class QComboBox;

namespace qvx {

class RibbonFindSeam : public FindSeam {
public:
    // The combo that shows the list; it is refilled whenever the list changes.
    void SetFindCombo(QComboBox *combo);
    void LoadSearchMru(IniFile &settings) override;
    void SaveSearchMru(IniFile &settings) override;
    // A searched text goes to the head of the list; the combo keeps showing it.
    void RememberSearch(const std::string &text);
    const SearchMru &History() const { return m_history; }

private:
    void showHistory();

    SearchMru m_history;
    QPointer<QComboBox> m_combo;
};

} // namespace qvx
