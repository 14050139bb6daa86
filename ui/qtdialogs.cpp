/*
 * Shows messages, questions, text prompts and file choices as modal Qt dialogs and turns the
 * answers back into the program's own types. On the way in, texts pass through qtText, file names
 * through fromPath, and buttons and icons through toQt; answers come back through fromQt and
 * toPath. Opening and saving share runFileDialog and differ only in the accept mode. A cancelled
 * prompt, check list, file or folder choice comes back as nullopt, so callers can tell it from an
 * answer.
 */
#include "ui/qtdialogs.h"

#include <array>
#include <utility>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "ui/checklistdialog.h"
#include "ui/filefilter.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// One table serves both directions, and each value stands once on either side, so fromQt undoes
// toQt. The size is part of the type: a new row needs a higher number, and a number that is too
// high adds value-initialised rows that the searches also see.
constexpr std::array<std::pair<MessageButton, QMessageBox::StandardButton>, 9> kQtButtons{{
    {MessageButton::Ok, QMessageBox::Ok},
    {MessageButton::Cancel, QMessageBox::Cancel},
    {MessageButton::Yes, QMessageBox::Yes},
    {MessageButton::No, QMessageBox::No},
    {MessageButton::Abort, QMessageBox::Abort},
    {MessageButton::Retry, QMessageBox::Retry},
    {MessageButton::Ignore, QMessageBox::Ignore},
    {MessageButton::YesToAll, QMessageBox::YesToAll},
    {MessageButton::NoToAll, QMessageBox::NoToAll},
}};

// A button without a row, such as MessageButton::None, becomes NoButton.
QMessageBox::StandardButton toQt(MessageButton button)
{
    for (const auto &[ours, qt] : kQtButtons) {
        if (ours == button)
            return qt;
    }
    return QMessageBox::NoButton;
}

// The way back: NoButton, or a Qt button the table lacks, becomes None.
MessageButton fromQt(QMessageBox::StandardButton button)
{
    for (const auto &[ours, qt] : kQtButtons) {
        if (qt == button)
            return ours;
    }
    return MessageButton::None;
}

QMessageBox::Icon toQt(MessageKind kind)
{
    // There is no default label, so a compiler can warn when a new kind has no case; the return
    // after the switch still gives every value an icon.
    switch (kind) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Plain:
        return QMessageBox::NoIcon;
    case MessageKind::Question:
        break;
    }
    return QMessageBox::Question;
}

QString caption(std::string_view given, MessageKind kind)
{
    // An empty caption falls back to the standard one for the kind of message.
    return qtText(given.empty() ? kindCaption(kind) : given);
}

// File names are bytes in the file system's encoding, not necessarily UTF-8.
QString fromPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string toPath(const QString &path)
{
    // Must use the same encoding as fromPath, or a name that is not UTF-8 would come back as a
    // different file.
    return QFile::encodeName(path).toStdString();
}

QWidget *dialogParent()
{
    // An open modal dialog comes first, so that a box raised from inside it lies above it and not
    // behind. The result is null when no window is active; the dialog then has no parent.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

MessageButton showBox(const QuestionBox &box)
{
    QMessageBox dialog(toQt(box.kind), caption(box.caption, box.kind), qtText(box.text),
                       QMessageBox::NoButton, dialogParent());
    // The buttons go in before the default is set, because setDefaultButton ignores a button the
    // box does not hold.
    for (MessageButton button : buttonsInOrder(shownButtons(box.buttons)))
        dialog.addButton(toQt(button));
    dialog.setDefaultButton(toQt(effectiveDefault(box.buttons, box.defaultButton)));
    dialog.exec();
    // Closing the box with Escape counts as its escape button, for example Cancel; when Qt reports
    // no clicked button, NoButton turns into None.
    return fromQt(dialog.standardButton(dialog.clickedButton()));
}

std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &request,
                                              QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(dialogParent(), qtText(request.caption), fromPath(request.folder));
    dialog.setAcceptMode(mode);
    // Qt's own dialog, so that the places the IDE adds show in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An empty list is not passed on, as it would clear the places Qt shows by itself.
    if (const std::vector<std::string> places = sidebarFolders(); !places.empty()) {
        QList<QUrl> urls;
        for (const std::string &place : places)
            urls << QUrl::fromLocalFile(fromPath(place));
        dialog.setSidebarUrls(urls);
    }
    // A save may name a file that does not exist yet, so multiSelect matters only when opening.
    if (mode == QFileDialog::AcceptSave)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string &filter : qtNameFilters(request.filter))
        filters << qtText(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: with three filters, 2 selects filters.at(1), while 0 or 4
        // selects nothing and leaves Qt's own choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    }
    dialog.setDefaultSuffix(qtText(request.defaultExt));
    if (!request.fileName.empty())
        dialog.selectFile(fromPath(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileDialogResult result;
    for (const QString &file : dialog.selectedFiles())
        result.files.push_back(toPath(file));
    // Back to counting from 1: a filter found at 1 is reported as 2. When the text is not in the
    // list, as with no filters at all, indexOf gives -1 and the request's own index is returned.
    // Of two filters with the same text the first is reported.
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    result.filterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : request.filterIndex;
    return result;
}

} // namespace

// Like the two below, blocks until the box is closed and has no answer to report.
void QtDialogs::error(std::string_view message, std::string_view title)
{
    QMessageBox::critical(dialogParent(), caption(title, MessageKind::Error), qtText(message));
}

void QtDialogs::warning(std::string_view message, std::string_view title)
{
    QMessageBox::warning(dialogParent(), caption(title, MessageKind::Warning), qtText(message));
}

void QtDialogs::information(std::string_view message, std::string_view title)
{
    QMessageBox::information(dialogParent(), caption(title, MessageKind::Information),
                             qtText(message));
}

MessageButton QtDialogs::question(const QuestionBox &box)
{
    return showBox(box);
}

std::optional<std::string> QtDialogs::prompt(std::string_view title, std::string_view label,
                                             std::string_view initialText)
{
    // getText returns an empty string for a cancel as well as for an accepted empty field; only ok
    // tells them apart.
    bool ok = false;
    const QString answer = QInputDialog::getText(dialogParent(), qtText(title), qtText(label),
                                                 QLineEdit::Normal, qtText(initialText), &ok);
    if (!ok)
        return std::nullopt;
    return answer.toStdString();
}

std::optional<std::vector<bool>> QtDialogs::checkList(std::string_view caption,
                                                      const std::vector<CheckListEntry> &entries)
{
    CheckListDialog dialog(qtText(caption), entries, dialogParent());
    // The ticks are read after exec has returned and only when the person accepted; otherwise they
    // are dropped with the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ticks();
}

std::optional<FileDialogResult> QtDialogs::openFile(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogResult> QtDialogs::saveFile(const FileDialogRequest &request)
{
    // Qt's save dialog asks before it overwrites an existing file.
    return runFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<std::string> QtDialogs::chooseFolder(std::string_view title,
                                                   std::string_view initialFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(
        dialogParent(), qtText(title), fromPath(std::string(initialFolder)));
    // Qt reports a cancelled folder choice as an empty string.
    if (folder.isEmpty())
        return std::nullopt;
    return asFolderText(toPath(folder));
}

} // namespace qvx
