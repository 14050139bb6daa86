// "Format Source Code": the non-modal dialog of a text document's format command. It keeps a
// guarded reference to the document: when the document goes, "Format" is disabled; the
// selection is read when "Format" is pressed.
#pragma once

#include <QDialog>

#include "ide/editor/core/memosource.h"
#include "ide/editor/core/observer.h"

class QCheckBox;
class QPushButton;

namespace qvx {

class TeditorFileMemo;
struct FormatOptions;

class Tfsource final : public QDialog {
public:
    Tfsource(TeditorFileMemo &document, QWidget *parent = nullptr);

    // The options as the boxes stand ("Braces" counts as off while disabled).
    FormatOptions Options() const;
    // "Braces" is enabled only while "Trail brace at end of line" is checked.
    void format_braceClick();
    // Formats the document, when it is still there, and closes.
    void BitBtn1Click();

    QCheckBox *format_kw;
    QCheckBox *format_bl;
    QCheckBox *format_long;
    QCheckBox *format_brace;
    QCheckBox *Space_in;
    QCheckBox *space_out;
    QCheckBox *Space_com;
    QCheckBox *space_semi;
    QCheckBox *space_oper;
    QCheckBox *space_and;
    QCheckBox *space_brace;
    QCheckBox *FormatSelection;
    QPushButton *BitBtn1;

private:
    ObservedPtr<MemoSource> m_source;
};

} // namespace qvx
