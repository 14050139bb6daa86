// Tfzdwabout, the About box of both programs: the product, the IDE's version and one line per
// compiler-table entry that is known and listed (its version, or "Invalid" in red). The IDE
// creates it at start-up and shows it modally; qvxc shows it as its only window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QPixmap>

#include "common/engine/compilertable.h"

class QLabel;
class QPushButton;

namespace qvx {

// The product label: the edition name + " Compiler" for the IDE, "QVX C Compiler" for the
// command-line program. Only the program's own file name decides, never the folders it lies in.
std::string AboutProductLabel(std::string_view programFile);

// The product picture of the About box and the support wizard.
QPixmap ProductPicture(int size);

class Tfzdwabout final : public QDialog {
    Q_OBJECT
public:
    struct Options {
        std::string programFile; // the running program's file
        bool mainForm = false;   // the application's main form (qvxc): OK closes it
    };
    // Builds the lines from the table the running program filled.
    Tfzdwabout(const CompilerTable &compilers, Options options, QWidget *parent = nullptr);
    ~Tfzdwabout() override;

    // The box the program created at start-up, if any (the first one alive).
    static Tfzdwabout *instance();

    // One shown compiler-table entry.
    struct ComponentLine {
        QLabel *name;
        QLabel *version;
    };

    QLabel *productLabel() const { return m_product; }
    QLabel *ideLabel() const { return m_ide; }
    QLabel *ideVersionLabel() const { return m_ideVersion; }
    const std::vector<ComponentLine> &componentLines() const { return m_lines; }
    QPushButton *okButton() const { return m_ok; }

    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Options m_options;
    QLabel *m_product = nullptr;
    QLabel *m_ide = nullptr;
    QLabel *m_ideVersion = nullptr;
    QPushButton *m_ok = nullptr;
    std::vector<ComponentLine> m_lines;
    bool m_closingWithOk = false;
};

} // namespace qvx
