// Tfqvxcchips, the chip list ("List of all chips"): every device of the families qvxc compiles
// for with its compiler id; a double click opens the device's header file.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

namespace qvx {

class Tfqvxcchips final : public QDialog {
    Q_OBJECT
public:
    explicit Tfqvxcchips(QWidget *parent = nullptr);

    QListWidget *listbox() const { return m_listbox; }
    QLabel *label1() const { return m_label1; }

    void FormCreate();
    void listboxDblClick();

private:
    QListWidget *m_listbox = nullptr;
    QLabel *m_label1 = nullptr;
};

} // namespace qvx
