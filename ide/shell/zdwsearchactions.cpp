// The main window's search actions: "Find" from the ribbon's search bar (or the find dialog
// without the ribbon), the search shortcuts built on the word at the caret, find in files, and
// the active document's find and find-all that the find dialog uses too.
#include "ide/shell/zdwmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "ide/build/findresultslist.h"
#include "ide/build/outputform.h"
#include "ide/documents/core/search/findinfiles.h"
#include "ide/documents/core/memo/memotextwork.h"
#include "ide/documents/zdwfif.h"
#include "ide/shell/core/ribbonlayout.h"
#include "ide/shell/reportedaction.h"
#include "ui/dialogs.h"
#include "ui/ribbonbar.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kStringNotFound = "String not found.";

void addFindResult(void *list, const std::string &line, const std::string &fileName)
{
    static_cast<TFindResultsList *>(list)->AddResult(line, fileName);
}

Tfzdwfif *findDialog(ShellSeams &seams)
{
    return seams.Find->FindDialog();
}

bool isBlank(const std::string &text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

void Tfzdwmain::wireSearchActions()
{
    if (!InformationBeep)
        InformationBeep = [] { QApplication::beep(); };
    const auto on = [this](ActionName name, TAction::Handler execute) {
        m_actions.Get(name).OnExecute = std::move(execute);
    };
    on("ActionEditFind", reported("Find", [this] { runFind(); }));
    on("EnterFindText", reported("Find", [this] { enterFindText(); }));
    on("FindNextAtCursorAct", reported("Find Next", [this] { findNextWordAtCursor(); }));
    on("FileInFileAct", reported("Find keyword in file", [this] {
           if (Tfzdwfif *dialog = findDialog(m_parts.Seams))
               dialog->FindAllInFiles(WordAtCursor());
       }));
    on("ActionProjectFindText", reported("Find Text in Files", [this] {
           SaveAll();
           if (Tfzdwfif *dialog = findDialog(m_parts.Seams))
               dialog->ShowFindInFiles(WordAtCursor());
       }));
}

bool Tfzdwmain::ribbonInUse() const
{
    return !m_classicMenu && !m_ribbon->isHidden();
}

// Each caller gives the options of the controls it searches from: the ribbon's search bar,
// or the find dialog's own boxes.
bool Tfzdwmain::FindInActiveEditor(const std::string &text, bool matchCase, int direction)
{
    LastSearchText = text;
    LastSearchKind = 'F';
    return FindInActiveDocument(m_editorFiles, text, matchCase, direction);
}

void Tfzdwmain::FindAllInActiveEditor(const std::string &text, bool matchCase, int direction)
{
    FindAllInActiveDocument(m_editorFiles, text, matchCase, direction, addFindResult,
                            &m_output->FindResults());
}

void Tfzdwmain::runFind()
{
    if (!ribbonInUse()) {
        if (Tfzdwfif *dialog = findDialog(m_parts.Seams))
            dialog->ShowFindTextDialog(WordAtCursor());
        PostActivateEditorFile(ActiveEditorFile());
        return;
    }
    const std::string text = m_findCombo->currentText().toStdString();
    if (text.empty()) {
        showSearchPage();
        return;
    }
    TeditorfileBase *document = ActiveEditorFile();
    if (FindInActiveEditor(text, !m_ignoreCase->isChecked(), SearchDirection())) {
        PostActivateEditorFile(document);
    } else {
        InformationBeep();
        dialogs().warning(kStringNotFound);
        if (document && ActiveEditorFile() == document)
            document->FocusEditor();
    }
    if (!isBlank(text) && m_findCombo->findText(qtText(text),
                                                Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_parts.Seams.Find->RememberSearch(text);
    }
}

void Tfzdwmain::enterFindText()
{
    if (ribbonInUse())
        showSearchPage();
    else
        m_actions.Get("ActionEditFind").Execute();
}

void Tfzdwmain::showSearchPage()
{
    const QString caption = QString::fromLatin1(kSearchPage.data(), kSearchPage.size());
    const int page = m_ribbon->pageIndex(caption);
    if (page >= 0)
        m_ribbon->setCurrentPage(page);
    // A collapsed ribbon opens as on a page switch: a hidden combo cannot take the focus.
    m_ribbon->setExpanded(true);
    m_findCombo->setFocus();
}

void Tfzdwmain::findNextWordAtCursor()
{
    const std::string word = WordAtCursor();
    IEditorFind *find = Supports<IEditorFind>(ActiveEditorFile());
    if (find && !word.empty())
        find->FindText(word, kFindOptionDown, true);
}

} // namespace qvx
