/*
 * Shows entries as rows with tick boxes and reads the ticks back by row number, so row i of the
 * list stands for entry i of the vector throughout.
 */
#include "ui/checklistdialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/utility.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr QSize kDialogSize(360, 300);

} // namespace

CheckListDialog::CheckListDialog(const QString &caption,
                                 const std::vector<CheckListEntry> &entries, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_continue(new QPushButton("Continue", this))
{
    setWindowTitle(caption);
    setObjectName("CheckListDialog");
    m_list->setObjectName("CheckList");
    m_continue->setObjectName("Continue");
    for (const CheckListEntry &entry : entries) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(qtText(entry.text), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row shows a box only once it has a check state, so unticked entries need theirs set
        // too.
        item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    }
    // An empty vector leaves no row 0 to select.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    auto *panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(m_continue);
    panel->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(panel);

    m_continue->setDefault(true);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(kDialogSize);
}

std::vector<bool> CheckListDialog::ticks() const
{
    std::vector<bool> ticked;
    ticked.reserve(static_cast<std::size_t>(m_list->count()));
    for (int row = 0; row < m_list->count(); ++row)
        ticked.push_back(m_list->item(row)->checkState() == Qt::Checked);
    return ticked;
}

void CheckListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each show event, so a dialog that was moved, hidden and shown again returns to the
    // centre.
    CentreOnScreen(*this);
}

} // namespace qvx
