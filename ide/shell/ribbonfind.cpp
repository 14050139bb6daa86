#include "ide/shell/ribbonfind.h"

#include <QComboBox>

namespace qvx {

std::unique_ptr<FindSeam> MakeRibbonFindSeam()
{
    return std::make_unique<RibbonFindSeam>();
}

void RibbonFindSeam::SetFindCombo(QComboBox *combo)
{
    m_combo = combo;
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

void RibbonFindSeam::showHistory()
{
    if (!m_combo)
        return;
    const QSignalBlocker quiet(m_combo);
    const QString typed = m_combo->currentText();
    m_combo->clear();
    for (const std::string &item : m_history.Items())
        m_combo->addItem(QString::fromStdString(item));
    m_combo->setEditText(typed);
}

} // namespace qvx
