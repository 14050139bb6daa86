// TFrmSelDesktop: the chooser of a desktop name, with an editable combo where a new name may be
// typed, or a drop-down list of the listed names only. SelectDesktop runs it.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QPushButton;

namespace qvx {

inline constexpr int kSelectDesktopHelp = 20405;

class TFrmSelDesktop final : public QDialog {
    Q_OBJECT
public:
    // The entry at index is chosen; without one the given name is the typed text (typing
    // allowed) or chooses its entry; without either the first entry is chosen.
    TFrmSelDesktop(const std::vector<std::string> &names, bool allowTyping, int index,
                   const std::string &name, const std::string &caption, QWidget *parent);

    // The combo's text.
    std::string Choice() const;

    QComboBox &Combo() const { return *m_combo; }
    QPushButton &OkButton() const { return *m_ok; }
    QPushButton &CancelButton() const { return *m_cancel; }

private:
    QComboBox *m_combo;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// Runs the chooser; true after OK, with name := the combo's text.
bool SelectDesktop(const std::vector<std::string> &names, bool allowTyping, int index,
                   std::string &name, const std::string &caption, QWidget *parent);

} // namespace qvx
