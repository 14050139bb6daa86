// The customizer of one tool bar: the available commands on the left (every action with an
// image, by its command caption, its hint as description), the tool bar's items on the right,
// and Add, Remove, Up, Down and Separator between them. F1 opens the help of the action under
// the focused line. Items are action names, or kToolbarSeparator for a separator.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qvx {

class ActionListBinding;

class ToolbarCustomizer final : public QDialog {
    Q_OBJECT
public:
    ToolbarCustomizer(const QString &title, ActionListBinding &actions,
                      const std::vector<std::string> &items, QWidget *parent = nullptr);

    std::vector<std::string> Items() const;

    QListWidget &Commands() const { return *m_commands; }
    QListWidget &ItemList() const { return *m_items; }
    QPushButton &AddButton() const { return *m_add; }
    QPushButton &RemoveButton() const { return *m_remove; }
    QPushButton &UpButton() const { return *m_up; }
    QPushButton &DownButton() const { return *m_down; }
    QPushButton &SeparatorButton() const { return *m_separator; }
    QPushButton &OkButton() const { return *m_ok; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QListWidgetItem *itemFor(const std::string &name) const;
    void insertItem(QListWidgetItem *item);
    void moveSelected(int step);
    void showHelp();

    ActionListBinding &m_actions;
    QListWidget *m_commands = nullptr;
    QListWidget *m_items = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_separator = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace qvx
