// TGotoLineForm: the "Goto Line" dialog. The caller shows it modally and passes the number to
// the active document's caret (IEditorCaret::GotoLine, which clamps to the text).
#pragma once

#include <QDialog>
#include <QSpinBox>

class QPushButton;

namespace qvx {

// A whole-number edit showing thousands separators and negative numbers in parentheses.
class GroupedNumberEdit final : public QSpinBox {
    Q_OBJECT
public:
    explicit GroupedNumberEdit(QWidget *parent = nullptr);

    static QString Format(int value);
    // The number a text shows; false when it is none.
    static bool Parse(const QString &text, int &value);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
};

class TGotoLineForm final : public QDialog {
    Q_OBJECT
public:
    explicit TGotoLineForm(QWidget *owner = nullptr);

    int GetLineNumber() const;
    void SetLineNumber(int line);
    // The whole text selected, so that typing replaces it.
    void SelectLineNumber();

    GroupedNumberEdit &NumberEdit() const { return *m_edit; }
    QPushButton &OkButton() const { return *m_ok; }
    QPushButton &CancelButton() const { return *m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    GroupedNumberEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace qvx
