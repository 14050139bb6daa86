/*
 * Builds the disassembly dialog, turns its radio buttons into listing options and writes the
 * listing when the button is clicked. The buttons are the only store of the choices: Options reads
 * them afresh at each click, so a slot that restricts the choices does it by checking and
 * disabling buttons. The dialog is accepted only after the listing was written, and
 * ShowDisassembler relies on that to decide whether there is a file name to return.
 */
#include "ide/documents/zdwdasm.h"

#include <initializer_list>

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ui/dialogs.h"
#include "ui/filenameedit.h"
#include "ui/helpbutton.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// A titled group of exclusive radio buttons, one below the other.
QGroupBox *radioGroup(const char *title, std::initializer_list<QRadioButton *> buttons,
                      QWidget *parent)
{
    auto *group = new QGroupBox(qtText(title), parent);
    auto *layout = new QVBoxLayout(group);
    auto *exclusive = new QButtonGroup(group);
    // Adding a button to the layout reparents it from the dialog to this box. That, with the box's
    // own button group, keeps a choice in one box from clearing the choice in another.
    for (QRadioButton *button : buttons) {
        layout->addWidget(button);
        exclusive->addButton(button);
    }
    return group;
}

} // namespace

// The radio buttons start as children of the dialog and move into their boxes through radioGroup
// below. Qt's parent ownership deletes all of these widgets with the dialog, so the raw pointers
// need no delete.
Tfzdwdasm::Tfzdwdasm(QWidget *parent)
    : QDialog(parent),
      m_infile(new FileNameEdit(FileNameEdit::Kind::Open,
                                "HEX files|*.hex|Binary files|*.bin|All files|*.*", this)),
      m_filename(new FileNameEdit(FileNameEdit::Kind::Save, "Assembler files|*.asm|All files|*.*",
                                  this)),
      m_opcode12(new QRadioButton(QStringLiteral("12 Bit opcode"), this)),
      m_opcode14(new QRadioButton(QStringLiteral("14 Bit opcode"), this)),
      m_opcode16(new QRadioButton(QStringLiteral("16 bit opcode"), this)),
      m_opcode24(new QRadioButton(QStringLiteral("24 bit opcode"), this)),
      m_labeladdr(new QRadioButton(QStringLiteral("Addresses"), this)),
      m_labelc(new QRadioButton(QStringLiteral("C Label"), this)),
      m_labelmc(new QRadioButton(QStringLiteral("MC ASM Label"), this)),
      m_filehex(new QRadioButton(QStringLiteral("HEX file"), this)),
      m_filebin(new QRadioButton(QStringLiteral("Binary file"), this)),
      m_numbersimple(new QRadioButton(QStringLiteral("Simple (12)"), this)),
      m_numberasm(new QRadioButton(QStringLiteral("ASM (12H)"), this)),
      m_numberc(new QRadioButton(QStringLiteral("C (0x12)"), this)),
      m_disassemble(new QPushButton(QStringLiteral("Disassemble"), this))
{
    setWindowTitle(QStringLiteral("Disassembly"));
    m_infile->setDialogCaption("Input File");
    m_filename->setDialogCaption("Output File");
    auto *files = new QFormLayout;
    files->addRow(QStringLiteral("Input file:"), m_infile);
    files->addRow(QStringLiteral("Output file:"), m_filename);

    auto *groups = new QGridLayout;
    groups->addWidget(
        radioGroup("Disassemble as", {m_opcode12, m_opcode14, m_opcode16, m_opcode24}, this), 0, 0);
    groups->addWidget(radioGroup("Label format", {m_labeladdr, m_labelc, m_labelmc}, this), 0, 1);
    groups->addWidget(radioGroup("Input file", {m_filehex, m_filebin}, this), 1, 0);
    groups->addWidget(
        radioGroup("Numeric Format", {m_numbersimple, m_numberasm, m_numberc}, this), 1, 1);

    m_disassemble->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_disassemble);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    m_infile->setMinimumWidth(320);
    // after the groups own their buttons: siblings of one parent would be exclusive together
    m_labelc->setChecked(true);
    m_numberc->setChecked(true);

    connect(m_disassemble, &QPushButton::clicked, this,
            [this] { guardedSlot("Tfzdwdasm.BitBtn3Click", [this] { BitBtn3Click(); }); });
    // Only the two wide widths restrict the other groups. clicked comes from a user's click and
    // not from setChecked, so code that checks one of these buttons must call opcode24Click itself
    // to get the same restrictions.
    for (QRadioButton *wide : {m_opcode16, m_opcode24})
        connect(wide, &QRadioButton::clicked, this,
                [this] { guardedSlot("Tfzdwdasm.opcode24Click", [this] { opcode24Click(); }); });
    attachHelpButton(this, kDisassemblerHelp);
}

ListingOptions Tfzdwdasm::Options() const
{
    ListingOptions options;
    // Tested from the widest down, with 12 bits as what remains, so Bits12 is also the answer
    // while no width button is checked. The numbers and labels below work the same way, falling
    // back to Simple and Addresses.
    if (m_opcode24->isChecked())
        options.width = ListingWidth::Bits24;
    else if (m_opcode16->isChecked())
        options.width = ListingWidth::Bits16;
    else
        options.width = m_opcode14->isChecked() ? ListingWidth::Bits14 : ListingWidth::Bits12;
    options.numbers = m_numberc->isChecked()     ? ListingNumbers::C
                      : m_numberasm->isChecked() ? ListingNumbers::Asm
                                                 : ListingNumbers::Simple;
    options.labels = m_labelc->isChecked()    ? ListingLabels::CLabel
                     : m_labelmc->isChecked() ? ListingLabels::McAsmLabel
                                              : ListingLabels::Addresses;
    options.hexInput = m_filehex->isChecked();
    return options;
}

void Tfzdwdasm::BitBtn3Click()
{
    // The listing is written while the dialog is still open, so after a failure the user can
    // correct a name or a choice and click again.
    const auto written = writeDisassembly(Options(), m_infile->fileName(), m_filename->fileName());
    if (!written) {
        dialogs().error(written.error().text(), "Disassembly");
        return;
    }
    accept();
}

void Tfzdwdasm::opcode24Click()
{
    // In each group the permitted button is checked before the others are disabled. A disabled
    // radio button keeps its checked state and Options would still read it: with the initial "C
    // Label" choice, disabling alone would leave CLabel in force, while checking "Addresses" first
    // unchecks it.
    m_filehex->setChecked(true);
    m_filebin->setEnabled(false);
    m_labeladdr->setChecked(true);
    m_labelc->setEnabled(false);
    m_labelmc->setEnabled(false);
    m_numberc->setChecked(true);
    m_numberasm->setEnabled(false);
    m_numbersimple->setEnabled(false);
}

std::string ShowDisassembler(QWidget *parent)
{
    Tfzdwdasm dialog(parent);
    // Set before exec so that it is only a suggestion: the name returned below is read from the
    // field afterwards and includes the user's edits.
    dialog.filename().setFileName("asmoutput.asm");
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.filename().fileName();
}

} // namespace qvx
