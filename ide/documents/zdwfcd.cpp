/*
 * Runs the file comparison dialog: the file type chosen decides which ignore boxes are offered,
 * and the Compare button checks both names, compares into a result file and closes the dialog. The
 * dialog's result and m_resultFile are set together, so an accepted dialog has a result name and a
 * rejected one has none. ShowCompareFilesDialog turns that pair into a single string.
 */
#include "ide/documents/zdwfcd.h"

#include <filesystem>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/documents/core/compare/filecompare.h"
#include "ui/dialogs.h"
#include "ui/filenameedit.h"
#include "ui/helpbutton.h"

namespace qvx {

namespace {

constexpr int kHelpContext = 20604;
constexpr char kFilter[] = "All files (*.*)|*.*";

// An empty name, a folder or a name whose status cannot be read all count as no file. The
// error_code overload reports a failure through its argument where the other one would throw.
bool isFile(const std::string &name)
{
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(name, error);
}

} // namespace

Tfzdwfcd::Tfzdwfcd(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Compare Files");
    auto *layout = new QVBoxLayout(this);
    auto *files = new QGridLayout;
    file1 = new FileNameEdit(FileNameEdit::Kind::Open, kFilter, this);
    file2 = new FileNameEdit(FileNameEdit::Kind::Open, kFilter, this);
    files->addWidget(new QLabel("File #1:", this), 0, 0);
    files->addWidget(file1, 0, 1);
    files->addWidget(new QLabel("File #2:", this), 1, 0);
    files->addWidget(file2, 1, 1);
    layout->addLayout(files);

    auto *row = new QHBoxLayout;
    auto *filetypebox = new QGroupBox("File Type", this);
    auto *types = new QVBoxLayout(filetypebox);
    sourceText = new QRadioButton("Source or Text", filetypebox);
    listing = new QRadioButton("Listing", filetypebox);
    sourceText->setChecked(true);
    types->addWidget(sourceText);
    types->addWidget(listing);
    row->addWidget(filetypebox);

    ignorebox = new QGroupBox("Ignore", this);
    auto *ignores = new QVBoxLayout(ignorebox);
    romcheck = new QCheckBox("ROM addresses", ignorebox);
    ramcheck = new QCheckBox("RAM addresses", ignorebox);
    IgnoreMOVLB = new QCheckBox("MOVLB opcode", ignorebox);
    IgnoreMOVLW = new QCheckBox("MOVLW", ignorebox);
    for (QCheckBox *box : {romcheck, ramcheck, IgnoreMOVLB, IgnoreMOVLW})
        ignores->addWidget(box);
    // Hidden by hand to match the initial "Source or Text" choice: the toggled signal is connected
    // further down, so checking that button above does not run filetypeboxClick.
    ignorebox->setVisible(false);
    row->addWidget(ignorebox);

    auto *options = new QGroupBox("Options", this);
    auto *optionRows = new QVBoxLayout(options);
    IgnoreCase = new QCheckBox("Ignore case", options);
    IgnoreCase->setChecked(true);
    optionRows->addWidget(IgnoreCase);
    row->addWidget(options);
    layout->addLayout(row);

    BitBtn1 = new QPushButton("Compare", this);
    BitBtn1->setDefault(true);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    attachHelpButton(this, kHelpContext);

    // One connection covers both buttons: they are exclusive within their box, so choosing either
    // one toggles sourceText. Connecting listing as well would run the slot twice for each change.
    connect(sourceText, &QRadioButton::toggled, this, [this] {
        guardedSlot("Tfzdwfcd.filetypeboxClick", [&] { filetypeboxClick(); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        guardedSlot("Tfzdwfcd.BitBtn1Click", [&] { BitBtn1Click(); });
    });
}

void Tfzdwfcd::filetypeboxClick()
{
    // BitBtn1Click reads the boxes even while their group is hidden, so hiding is not enough; the
    // three below are also unchecked for text files.
    const bool listingKind = listing->isChecked();
    ignorebox->setVisible(listingKind);
    for (QCheckBox *box : {romcheck, ramcheck, IgnoreMOVLB})
        box->setChecked(listingKind);
}

// A comparison that could not read a file or create the result leaves nothing to open: the
// old "compare.$$$" would show as this comparison's result.
void Tfzdwfcd::BitBtn1Click()
{
    // Cleared first, so that the early returns below cannot leave the name from a previous run.
    m_resultFile.clear();
    const std::string name1 = file1->fileName();
    const std::string name2 = file2->fileName();
    if (!isFile(name1) || !isFile(name2)) {
        dialogs().information("File not found");
        reject();
        return;
    }
    // A bare name has no parent path, so it is made absolute first: "a.txt" with the current
    // folder /work gives /work/compare.$$$.
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(name1, error).parent_path();
    const std::string result = (folder / "compare.$$$").string();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const CompareReport report = CompareFiles(
        name1, name2, result, IgnoreCase->isChecked(), IgnoreMOVLW->isChecked(),
        IgnoreMOVLB->isChecked(), ramcheck->isChecked(), romcheck->isChecked());
    // Restored before any message, so the error box does not appear under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    // The message is independent of the outcome: NotListing still accepts the dialog below, so a
    // comparison can show a message and yield a result.
    if (!report.message.empty())
        dialogs().error(report.message);
    // There is no default label, which lets a compiler warn when an outcome is added and not
    // handled here.
    switch (report.outcome) {
    case CompareOutcome::Done:
    case CompareOutcome::NotListing:
        m_resultFile = result;
        accept();
        return;
    case CompareOutcome::File1Unreadable:
    case CompareOutcome::File2Unreadable:
    case CompareOutcome::ResultNotCreatable:
        reject();
        return;
    }
}

std::string ShowCompareFilesDialog(QWidget *parent)
{
    Tfzdwfcd dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ResultFile() : std::string();
}

} // namespace qvx
