/*
 * Keeps one list of recent searches and shows it again in the ribbon's combo after a load or a new
 * search. The combo and the dialog are held by QPointer, so a call does nothing for a widget that
 * was not set or is already destroyed.
 */
#include "ide/shell/ribbonfind.h"

#include <QComboBox>

#include "ide/documents/zdwfif.h"
#include "ui/combolist.h"

namespace qvx {

std::unique_ptr<FindSeam> MakeRibbonFindSeam()
{
    return std::make_unique<RibbonFindSeam>();
}

void RibbonFindSeam::SetFindCombo(QComboBox *combo)
{
    m_combo = combo;
    // The list may have been loaded before the combo was set, so it is shown at once.
    showHistory();
}

void RibbonFindSeam::LoadSearchMru(IniFile &settings)
{
    m_history.Load(settings);
    showHistory();
}

void RibbonFindSeam::SaveSearchMru(IniFile &settings)
{
    m_history.Save(settings);
}

void RibbonFindSeam::RememberSearch(const std::string &text)
{
    m_history.Add(text);
    showHistory();
}

void RibbonFindSeam::AttachFindDialog(Tfzdwfif &dialog)
{
    m_dialog = &dialog;
}

Tfzdwfif *RibbonFindSeam::FindDialog() const
{
    return m_dialog.data();
}

void RibbonFindSeam::SaveFindHistory(IniFile &settings)
{
    if (m_dialog)
        m_dialog->SaveFindHistory(settings);
}

void RibbonFindSeam::CloseFindDialog()
{
    if (m_dialog)
        m_dialog->close();
}

void RibbonFindSeam::showHistory()
{
    if (m_combo)
        fillComboList(*m_combo, m_history.Items());
}

} // namespace qvx
