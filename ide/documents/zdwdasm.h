// Tfzdwdasm, "Disassembly": a program image file becomes an assembler listing file, which the
// main window then opens.
#pragma once

#include <string>

#include <QDialog>

#include "ide/documents/core/disasm/disasmlisting.h"

class QPushButton;
class QRadioButton;

namespace qvx {

class FileNameEdit;

inline constexpr int kDisassemblerHelp = 20601;

class Tfzdwdasm final : public QDialog {
    Q_OBJECT
public:
    explicit Tfzdwdasm(QWidget *parent = nullptr);

    // Writes the listing the choices ask for and closes with OK; a file error is shown and
    // the dialog stays open.
    void BitBtn3Click();
    // "16 bit opcode" and "24 bit opcode": HEX input, address labels and C numbers only, for
    // the rest of the dialog's life.
    void opcode24Click();
    ListingOptions Options() const;

    FileNameEdit &infile() { return *m_infile; }
    FileNameEdit &filename() { return *m_filename; }
    QRadioButton &opcode12() { return *m_opcode12; }
    QRadioButton &opcode14() { return *m_opcode14; }
    QRadioButton &opcode16() { return *m_opcode16; }
    QRadioButton &opcode24() { return *m_opcode24; }
    QRadioButton &labeladdr() { return *m_labeladdr; }
    QRadioButton &labelc() { return *m_labelc; }
    QRadioButton &labelmc() { return *m_labelmc; }
    QRadioButton &filehex() { return *m_filehex; }
    QRadioButton &filebin() { return *m_filebin; }
    QRadioButton &numbersimple() { return *m_numbersimple; }
    QRadioButton &numberasm() { return *m_numberasm; }
    QRadioButton &numberc() { return *m_numberc; }
    QPushButton &BitBtn3() { return *m_disassemble; }

private:
    FileNameEdit *m_infile;
    FileNameEdit *m_filename;
    QRadioButton *m_opcode12;
    QRadioButton *m_opcode14;
    QRadioButton *m_opcode16;
    QRadioButton *m_opcode24;
    QRadioButton *m_labeladdr;
    QRadioButton *m_labelc;
    QRadioButton *m_labelmc;
    QRadioButton *m_filehex;
    QRadioButton *m_filebin;
    QRadioButton *m_numbersimple;
    QRadioButton *m_numberasm;
    QRadioButton *m_numberc;
    QPushButton *m_disassemble;
};

// Shows the dialog with "asmoutput.asm" as the output file; the output file's name after a
// listing was written, else empty.
std::string ShowDisassembler(QWidget *parent = nullptr);

} // namespace qvx
