// The numeric edit box: a line edit that always shows a number with a set number of decimals
// and is typed over like a pocket calculator. The rules live in NumericEditModel; this widget
// only hands it the keys, the clipboard text and the selection, and shows what results.
//
// Every way of changing the text goes through the model: typed keys, Backspace and Delete,
// the cut and paste shortcuts, the context menu, the cut() and paste() slots, input methods
// and middle-click paste. Undo, redo and dropped text are not taken.
#pragma once

#include <optional>

#include <QLineEdit>

#include "ui/core/numericeditmodel.h"

class QMenu;

namespace qvx {

class NumericEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool AutoSelect READ autoSelect WRITE setAutoSelect)
    Q_PROPERTY(QString Version READ version)

public:
    static constexpr int kDefaultWidth = 73;

    // Value 0 with 2 decimals, right-aligned; the decimal separator is the locale's.
    explicit NumericEdit(QWidget *parent = nullptr);

    int decimals() const { return m_model.decimals(); }
    // Clamped to 0..9; the value is shown again in the new format.
    void setDecimals(int decimals);
    double minValue() const { return m_model.minValue(); }
    void setMinValue(double value) { m_model.setMinValue(value); }
    double maxValue() const { return m_model.maxValue(); }
    void setMaxValue(double value) { m_model.setMaxValue(value); }
    // The shown number; nothing when the text was set to something that holds none.
    std::optional<double> value() const { return m_model.value(); }
    void setValue(double value);
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    static QString version() { return QStringLiteral("1.00.01"); }
    char decimalSeparator() const { return m_model.separator(); }

    // Any text, as QLineEdit::setText; the editing rules then work on it.
    void setText(const QString &text);
    // The context menu: Cut, Copy, Paste, Delete and Select All, the editing ones through the
    // model. The caller owns it.
    QMenu *createContextMenu();

    QSize sizeHint() const override;

public slots:
    void cut();
    void paste();

signals:
    // The focus left while a range is set and the value lies outside it; the text stays.
    void invalidEntry();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Runs one model operation on the widget's current text and selection and shows the
    // result; nothing escapes it.
    template <class Operation>
    void edit(Operation &&operation);
    void takeWidgetState();
    void showModel();
    void typeText(const QString &text);
    void pasteText(const QString &text);
    void deleteSelection();
    bool handleEditingKey(QKeyEvent *event);

    NumericEditModel m_model;
    bool m_autoSelect = true;
    bool m_showing = false;
};

} // namespace qvx
