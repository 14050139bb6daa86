// The find seam: the ribbon's search combo with its recent list, loaded from and saved to
// "SEARCH-MRU", and the find dialog, whose history it saves and which it closes.
#pragma once

#include <string>

#include <QPointer>

#include "ide/shell/core/searchmru.h"
#include "ide/shell/shellseams.h"

class QComboBox;

namespace qvx {

class Tfzdwfif;

class RibbonFindSeam : public FindSeam {
public:
    // The combo that shows the list; it is refilled whenever the list changes.
    void SetFindCombo(QComboBox *combo) override;
    void LoadSearchMru(IniFile &settings) override;
    void SaveSearchMru(IniFile &settings) override;
    // A searched text goes to the head of the list; the combo keeps showing it.
    void RememberSearch(const std::string &text) override;
    const SearchMru &History() const { return m_history; }

    // The dialog made at start-up; none before.
    void AttachFindDialog(Tfzdwfif &dialog) override;
    Tfzdwfif *FindDialog() const override;
    void SaveFindHistory(IniFile &settings) override;
    void CloseFindDialog() override;

private:
    void showHistory();

    SearchMru m_history;
    QPointer<QComboBox> m_combo;
    QPointer<Tfzdwfif> m_dialog;
};

} // namespace qvx
