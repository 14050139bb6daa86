// The "Select" dialog of the check list: a list of entries with tick boxes filling the
// window and a bottom panel with "Continue", centred on the screen, of fixed size. Shown by
// QtDialogs::checkList; code asks through dialogs() or SelectFromCheckList.
#pragma once

#include <vector>

#include <QDialog>

#include "ui/core/checklist.h"

class QListWidget;
class QPushButton;

namespace qvx {

class CheckListDialog final : public QDialog {
    Q_OBJECT
public:
    CheckListDialog(const QString &caption, const std::vector<CheckListEntry> &entries,
                    QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *continueButton() const { return m_continue; }
    // One tick per entry, in order.
    std::vector<bool> ticks() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_list;
    QPushButton *m_continue;
};

} // namespace qvx
