// Tfzdwgetdocdesc: the "Documentation Description" dialog that asks how a documentation entry
// is titled and opened. Made once and shown again for every entry added.
#pragma once

#include <QDialog>

#include "ide/shell/navigator/navigatorhost.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace qvx {

class FileNameEdit;

class Tfzdwgetdocdesc final : public QDialog {
    Q_OBJECT
public:
    explicit Tfzdwgetdocdesc(QWidget *parent = nullptr);
    ~Tfzdwgetdocdesc() override;

    // Shows the dialog modally with the title prefilled, "IDE (ZDW file)" chosen and the
    // program field empty; the answers whatever way it was closed.
    DocumentDescription Ask(const std::string &title);

    QLineEdit &TitleEdit() { return *m_title; }
    QRadioButton &OpenWith(int mode);
    FileNameEdit &ProgramEdit() { return *m_program; }

private:
    void modeChanged();

    QLineEdit *m_title = nullptr;
    QButtonGroup *m_openWith = nullptr;
    FileNameEdit *m_program = nullptr;
};

// The dialog the program block made; none before it or after it went.
Tfzdwgetdocdesc *fzdwgetdocdesc();

} // namespace qvx
