/*
 * Gathers formatting choices for one document in a dialog and hands them to that document. The
 * constructor sets the check boxes from a default FormatOptions, points m_source at the document's
 * source and connects the two slots. Pressing the button turns the boxes back into a FormatOptions
 * through Options(), calls FormatText on the document reached through m_source, and closes. As the
 * dialog does not block the editor, the document may go first, and the callback of m_source then
 * disables the button.
 */
#include "ide/documents/formatsourcecode.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/documents/core/format/formatter.h"
#include "ide/documents/core/memo/editorfilememo.h"

namespace qvx {

namespace {

QCheckBox *box(QWidget *parent, QLayout *layout, const char *text, bool checked)
{
    auto *made = new QCheckBox(text, parent);
    made->setChecked(checked);
    layout->addWidget(made);
    return made;
}

} // namespace

Tfsource::Tfsource(TeditorFileMemo &document, QWidget *parent)
    : QDialog(parent), m_source([this] { BitBtn1->setEnabled(false); })
{
    setWindowTitle("Format Source Code");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Closing also deletes the dialog, so whoever opened it must not use its pointer after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const FormatOptions initial;
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    auto *options = new QGroupBox("Options", this);
    auto *optionRows = new QVBoxLayout(options);
    format_kw = box(options, optionRows, "Key Words in Upper Case", initial.keywordsUpperCase);
    format_bl =
        box(options, optionRows, "Add blank lines between blocks", initial.blankLinesBetweenBlocks);
    format_long = box(options, optionRows, "Split long lines", initial.splitLongLines);
    format_brace = box(options, optionRows, "Trail brace at end of line", initial.trailBrace);
    groups->addWidget(options);
    auto *spaces = new QGroupBox("Add Spaces", this);
    auto *spaceRows = new QVBoxLayout(spaces);
    Space_in = box(spaces, spaceRows, "In Parentheses", initial.spaceInParentheses);
    space_out = box(spaces, spaceRows, "Out of Parentheses", initial.spaceOutOfParentheses);
    Space_com = box(spaces, spaceRows, "Comma", initial.spaceComma);
    space_semi = box(spaces, spaceRows, "Semicolon", initial.spaceSemicolon);
    space_oper = box(spaces, spaceRows, "Operators (+, -, *. /. =, <, >)", initial.spaceOperators);
    space_and = box(spaces, spaceRows, "And/Or Sign", initial.spaceAndOr);
    space_brace = box(spaces, spaceRows, "Braces", initial.spaceBraces);
    groups->addWidget(spaces);
    layout->addLayout(groups);
    FormatSelection = new QCheckBox("Format Selection", this);
    layout->addWidget(FormatSelection);
    BitBtn1 = new QPushButton("Format", this);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);

    // Without a selection at opening the box is unticked and greyed, so BitBtn1Click() passes
    // false for the selection.
    const bool selection = document.HasSelection();
    FormatSelection->setEnabled(selection);
    FormatSelection->setChecked(selection);
    // Called by hand once: the boxes got their ticks before toggled was connected, so no signal
    // has set the state of "Braces" yet.
    format_braceClick();
    // Filled only now, because the callback of m_source uses BitBtn1, which must exist by then.
    m_source.reset(&document.Source());
    connect(format_brace, &QCheckBox::toggled, this, [this] {
        guardedSlot("Tfsource.format_braceClick", [&] { format_braceClick(); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        guardedSlot("Tfsource.BitBtn1Click", [&] { BitBtn1Click(); });
    });
}

FormatOptions Tfsource::Options() const
{
    FormatOptions options;
    options.keywordsUpperCase = format_kw->isChecked();
    options.blankLinesBetweenBlocks = format_bl->isChecked();
    options.splitLongLines = format_long->isChecked();
    options.trailBrace = format_brace->isChecked();
    options.spaceInParentheses = Space_in->isChecked();
    options.spaceOutOfParentheses = space_out->isChecked();
    options.spaceComma = Space_com->isChecked();
    options.spaceSemicolon = space_semi->isChecked();
    options.spaceOperators = space_oper->isChecked();
    options.spaceAndOr = space_and->isChecked();
    // A disabled box keeps its tick, so both states are tested. With "Trail brace" off and
    // "Braces" ticked the result is false, and the tick counts again once "Trail brace" is back
    // on.
    options.spaceBraces = space_brace->isEnabled() && space_brace->isChecked();
    return options;
}

void Tfsource::format_braceClick()
{
    space_brace->setEnabled(format_brace->isChecked());
}

void Tfsource::BitBtn1Click()
{
    // The cast gives null for an empty reference as well as for a source of another type; the
    // dialog then stays open and nothing is formatted.
    auto *source = dynamic_cast<TDocumentSource *>(m_source.get());
    if (!source)
        return;
    const bool selection = FormatSelection->isEnabled() && FormatSelection->isChecked();
    source->Tag->FormatText(Options(), selection);
    close();
}

} // namespace qvx
