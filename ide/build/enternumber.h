// The "Enter Number" dialog: a prompt centred above a whole-number edit and OK.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;

namespace qvx {

class NumericEdit;

class TFenternumber final : public QDialog {
    Q_OBJECT
public:
    explicit TFenternumber(const std::string &prompt, QWidget *parent = nullptr);
    NumericEdit *Edit() const { return m_edit; }
    QPushButton *OkButton() const { return m_ok; }
    // The edit's value rounded to an integer (0 when it holds none).
    std::int64_t Number() const;

private:
    NumericEdit *m_edit;
    QPushButton *m_ok;
};

// Asks for a number; the value in the edit when the dialog closes.
std::int64_t AskNumber(const std::string &prompt, QWidget *parent = nullptr);

} // namespace qvx
