// The "Code" window: one read-only memo filling the window on an aqua background, showing the
// code a page of the SX wizard generates.
#pragma once

#include <string>

#include <QDialog>

class QPlainTextEdit;

namespace qvx {

class Tfzdwpopup final : public QDialog {
    Q_OBJECT
public:
    explicit Tfzdwpopup(QWidget *parent = nullptr);
    QPlainTextEdit *Memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};

// Shows text (lines ended by CR LF) modally.
void ShowCodeView(const std::string &text, QWidget *parent = nullptr);

} // namespace qvx
