/*
 * Runs the find and replace windows that stay open beside a MemoView. The base dialog builds the
 * fields and buttons, and Execute prepares the editor and shows the window. Each button hands the
 * typed texts and options to the editor's core. A failed Find Next or Replace goes through
 * notFound, which may show a message and then calls the derived dialog's searchDone. While the
 * dialog is open the editor's painter carries a flag, which closed() clears again when the dialog
 * finishes or is destroyed while visible.
 */
#include "ide/editor/memofinddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/editor/core/memoerror.h"
#include "ide/editor/memoview.h"
#include "ui/dialogs.h"
#include "ui/qttext.h"

namespace qvx {

// Plain replacement: a stored message is text, never a format with arguments to read.
std::string NotFoundText(std::string_view message, std::string_view findText)
{
    std::string text(message);
    // Only the first placeholder is filled, and the inserted text is not scanned again: "No %s"
    // with "%s" as the search text stays "No %s". A message without a placeholder comes back
    // unchanged.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, findText);
    return text;
}

MemoSearchDialog::MemoSearchDialog(QWidget *parent, bool replace, std::string notFoundMessage)
    : QDialog(parent), NotFoundMessage(std::move(notFoundMessage))
{
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    // Not modal, so the user can work in the editor between searches.
    setModal(false);

    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName("findText");
    auto *fields = new QFormLayout;
    fields->addRow(tr("Fi&nd what:"), m_findEdit);
    // Only the replace form has this field; Execute checks the pointer before filling it.
    if (replace) {
        m_replaceEdit = new QLineEdit(this);
        m_replaceEdit->setObjectName("replaceText");
        fields->addRow(tr("Re&place with:"), m_replaceEdit);
    }

    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_matchCase->setObjectName("matchCase");
    m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    m_wholeWord->setObjectName("wholeWord");
    auto *direction = new QGroupBox(tr("Direction"), this);
    // Both buttons share the group box as parent, which makes them exclusive. Checking one clears
    // the other, and SetOptions relies on that.
    m_up = new QRadioButton(tr("&Up"), direction);
    m_up->setObjectName("up");
    m_down = new QRadioButton(tr("&Down"), direction);
    m_down->setObjectName("down");
    m_down->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    options->addLayout(checks);
    options->addWidget(direction);

    m_buttons = new QDialogButtonBox(Qt::Vertical, this);
    // The action role neither accepts nor rejects the dialog, so it stays open for the next
    // search.
    auto *findNext = m_buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    findNext->setObjectName("findNext");
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, [this] {
        guardedSlot("MemoSearchDialog::findNext", [this] { FindNext(); });
    });
    auto *cancel = m_buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("cancel");
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Cancel, Escape and closing the window all end in finished, so this one connection clears the
    // editor's flag for each of them.
    connect(this, &QDialog::finished, this,
            [this] { guardedSlot("MemoSearchDialog::closed", [this] { closed(); }); });

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_buttons);
}

// Freed while open: the editor must not keep showing its selection for a dialog that is gone.
MemoSearchDialog::~MemoSearchDialog()
{
    // A hidden dialog has already been through finished, or was never shown, and needs no second
    // call.
    if (isVisible())
        closed();
}

std::string MemoSearchDialog::FindText() const
{
    return m_findEdit->text().toStdString();
}

FindOptions MemoSearchDialog::Options() const
{
    return {m_down->isChecked(), m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

void MemoSearchDialog::SetOptions(FindOptions options)
{
    (options.down ? m_down : m_up)->setChecked(true);
    m_matchCase->setChecked(options.matchCase);
    m_wholeWord->setChecked(options.wholeWord);
}

void MemoSearchDialog::Execute()
{
    // Opening without an editor throws, whereas the search methods just return.
    if (!m_memo)
        throw MemoError(kNoMemoAssigned);
    MemoCore &memo = m_memo->Memo();
    // The caret goes to the start and the selection is dropped, so every opening begins from the
    // same state.
    memo.SetSelStart(0);
    memo.SetSelLength(0);
    // The start texts replace whatever was typed during an earlier opening.
    m_findEdit->setText(qtText(m_startFindText));
    if (m_replaceEdit)
        m_replaceEdit->setText(qtText(m_startReplaceText));
    QPoint at = m_memo->mapToGlobal(QPoint(0, 0));
    // If the editor's top left corner lies on no screen, the dialog goes to the origin instead of
    // opening out of sight.
    if (!QGuiApplication::screenAt(at))
        at = QPoint(0, 0);
    move(at);
    m_memo->Painter().SetFindDialogOpen(true);
    m_memo->update();
    show();
    raise();
}

void MemoSearchDialog::closed()
{
    if (!m_memo)
        return;
    m_memo->Painter().SetFindDialogOpen(false);
    m_memo->update();
}

void MemoSearchDialog::notFound()
{
    // Turning the message off silences only the message: searchDone still runs, and it runs after
    // the message.
    if (DisplayMessage)
        dialogs().information(NotFoundText(NotFoundMessage, FindText()));
    searchDone();
}

void MemoSearchDialog::FindNext()
{
    if (!m_memo)
        return;
    // The result is a position, so 0 is a match at the very start and only a negative value is a
    // miss. After a match the focus goes to the editor.
    if (m_memo->Memo().FindText(FindText(), Options()) >= 0) {
        m_memo->setFocus();
        return;
    }
    notFound();
}

MemoFindDialog::MemoFindDialog(QWidget *parent)
    : MemoSearchDialog(parent, false, kDefaultNotFoundMessage)
{
}

void MemoFindDialog::searchDone()
{
    if (OnFindDone)
        OnFindDone();
}

MemoReplaceDialog::MemoReplaceDialog(QWidget *parent)
    : MemoSearchDialog(parent, true, kDefaultNotFoundMessage)
{
    // The base constructor has already built m_buttons, so these buttons are added after its Find
    // Next and Cancel.
    auto *one = m_buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
    one->setObjectName("replace");
    connect(one, &QPushButton::clicked, this,
            [this] { guardedSlot("MemoReplaceDialog::replace", [this] { Replace(); }); });
    auto *all = m_buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
    all->setObjectName("replaceAll");
    connect(all, &QPushButton::clicked, this,
            [this] { guardedSlot("MemoReplaceDialog::replaceAll", [this] { ReplaceAll(); }); });
}

std::string MemoReplaceDialog::ReplaceText() const
{
    return m_replaceEdit->text().toStdString();
}

void MemoReplaceDialog::Replace()
{
    MemoView *memo = AdvMemo();
    if (!memo)
        return;
    const bool found = memo->Memo().ReplaceNext(FindText(), ReplaceText(), Options());
    // The editor is redrawn, found or not, before notFound can open a message over it.
    memo->Memo().Repaint();
    if (!found)
        notFound();
}

// Returns the number the core reports, or 0 without an editor. A count of 0 does not go through
// notFound, so it brings neither the message nor OnReplaceDone.
int MemoReplaceDialog::ReplaceAll()
{
    MemoView *memo = AdvMemo();
    if (!memo)
        return 0;
    const int count = memo->Memo().ReplaceAll(FindText(), ReplaceText(), Options());
    memo->Memo().Repaint();
    return count;
}

// Reached through notFound, so the callback means that a find or a single replace had no match,
// not that a replacement was made.
void MemoReplaceDialog::searchDone()
{
    if (OnReplaceDone)
        OnReplaceDone();
}

} // namespace qvx
