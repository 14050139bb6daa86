// The main window's Help and Internet actions: topics of the compiler help (file 0) and of the
// IDE help (file 1), context help for the hinted control, the selected error or the word at
// the caret, the About box, the support wizard and the maker's web pages.
#include "ide/shell/zdwmain.h"

#include <QApplication>
#include <QToolButton>

#include "common/compilewin/zdwabout.h"
#include "common/webaddresses.h"
#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "ide/build/core/errorjump.h"
#include "ide/build/errorlist.h"
#include "ide/build/outputform.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/reportedaction.h"
#include "ide/shell/zdwsupport.h"
#include "platform/files.h"
#include "platform/shellopen.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"

namespace qvx {

namespace {

// What bounds a help word: blanks, TABs and the C punctuation, so that the word can only name
// a page of the help folder.
bool isHelpWordBoundary(char ch)
{
    return std::string_view(" \t\"'(),-.:;<=>[]{}+*/\\%&|^!~?@`$").find(ch) !=
           std::string_view::npos;
}

// The word around column of line; "" past the end of the line.
std::string wordAround(std::string_view line, int column)
{
    const int length = static_cast<int>(line.size());
    if (column < 0 || column > length)
        return {};
    int first = column;
    while (first > 0 && !isHelpWordBoundary(line[std::size_t(first - 1)]))
        --first;
    int last = column;
    while (last < length && !isHelpWordBoundary(line[std::size_t(last)]))
        ++last;
    return std::string(line.substr(std::size_t(first), std::size_t(last - first)));
}

void openPage(const std::string &address)
{
    if (auto opened = shellOpen(address); !opened)
        ShowErrorBox(opened.error().text());
}

} // namespace

void Tfzdwmain::wireHelpActions()
{
    wireAction("ActionHelpContents", reported("Contents", [] { ShowHelpContents(false); }));
    wireAction("ActionHelpIndex", reported("Index", [] { ShowHelpIndex(); }));
    wireAction("HelpKeyword", reported("Keyword at cursor", [this] { KeywordHelp(); }));
    wireAction("HelplastError", reported("Last Error", [this] {
                   // 0xFFFF is the -1 of "no message yet".
                   if (m_lastMessage != 0xFFFF && m_lastMessage + 1000 <= 0xFFFF)
                       ShowMessageHelp(static_cast<std::uint16_t>(m_lastMessage + 1000));
               }));
    wireAction("HelpEditor", reported("Editor", [] { ShowHelpTopic("Editor_Keys", true); }));
    struct Topic {
        ActionName action;
        const char *topic;
    };
    static constexpr Topic kCompilerTopics[] = {
        {"HelpFunction", "BuiltInFunctions_Directory"},
        {"HelpPreprocessor", "PreProcessor"},
        {"HelpData", "Basic_Types"},
        {"Helpopt", "Operators"},
        {"HelpStatement", "Statements"},
    };
    for (const Topic &topic : kCompilerTopics) {
        wireAction(topic.action, reported(topic.action.c_str(), [topic] {
                       ShowHelpTopic(topic.topic, false);
                   }));
    }
    wireAction(
        "HelpOnkeywordAct",
        reported("Help on keyword", [this] {
            if (const std::string word = WordAtCursor(); !word.empty())
                ShowHelpTopic(word, false);
        }),
        [this](TAction &action) {
            const std::string word = WordAtCursor();
            action.SetVisible(!word.empty());
            if (!word.empty())
                action.SetCaption("Help on \"" + word + "\"");
        });
    wireAction("AboutDemoAction", reported("About", [] {
                   if (Tfzdwabout *about = Tfzdwabout::instance()) {
                       closeWhenHeadless(about);
                       about->exec();
                   }
               }));
    for (ActionName name : {ActionName("HelpTechSupport"), ActionName("InternetEmail")})
        wireAction(name, reported("Technical Support", [this] { Tfzdwsupport::Execute(*this); }));

    struct Page {
        ActionName action;
        std::string_view page;
    };
    static constexpr Page kPages[] = {
        {"InternetMat", kNewsPage},
        {"InternetDataSheet", kDataSheetPage},
        {"InternetWebRes", kPicResourcesPage},
        {"DownloadSWUpdates", kDownloadPage},
        {"HomePageAct", ""},
        {"ProductPageAct", kProductPage},
    };
    for (const Page &page : kPages) {
        wireAction(page.action, reported(page.action.c_str(), [page] {
                       openPage(MakerPage(page.page));
                   }));
    }
    wireAction("CheckUpdatesAct", reported("Check for S/W updates", [] {
                   if (const std::string updater = GetUpdateToolPath(); fileExists(updater))
                       StartSideProgram(updater, {});
                   else
                       openPage(MakerPage(kUpdatePage));
               }));
}

void Tfzdwmain::KeywordHelp()
{
    // 1. The control whose hint showed last, unless the editor has been used since.
    if (HintControl && HintShown && !m_editorArea->isAncestorOf(HintControl) &&
        HintControl != m_editorArea) {
        int context = HintControl->property("HelpContext").toInt();
        if (const auto *button = qobject_cast<const QToolButton *>(HintControl.data())) {
            if (const QAction *qt = button->defaultAction()) {
                if (const TAction *action = m_actions.Find(qt->objectName().toStdString()))
                    context = action->HelpContext();
            }
        }
        ShowMessageHelp(static_cast<std::uint16_t>(context));
        return;
    }
    // 2. The selected line of the focused error list.
    TErrorList &errors = m_output->ErrorList();
    if (QApplication::focusWidget() == &errors && errors.SelectedIndex() >= 0) {
        ShowErrorLineHelp(errors.LineAt(errors.SelectedIndex()));
        return;
    }
    // 3. The active document's keyword, else the index.
    IEditorKeywordHelp *keywordHelp = Supports<IEditorKeywordHelp>(ActiveEditorFile());
    if (!keywordHelp || !keywordHelp->ShowKeywordHelp())
        ShowHelpIndex();
}

void Tfzdwmain::ClearHelpTarget()
{
    HintShown = false;
}

std::string Tfzdwmain::WordAtCursor()
{
    TeditorfileBase *document = ActiveEditorFile();
    IEditorCaret *caret = Supports<IEditorCaret>(document);
    IEditorMouseText *text = Supports<IEditorMouseText>(document);
    if (!caret || !text)
        return {};
    return wordAround(text->GetLineText(caret->GetCaretLine()), caret->GetCaretTextCol());
}

} // namespace qvx
