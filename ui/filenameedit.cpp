/*
 * Joins a line edit and a "..." button into one field. The line edit's text is the only copy of
 * the name: browse() offers it to the dialog and writes the choice back.
 */
#include "ui/filenameedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "ui/dialogs.h"
#include "ui/qttext.h"

namespace qvx {

// Both children have this widget as parent, so Qt deletes them with it.
FileNameEdit::FileNameEdit(Kind kind, std::string filter, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_filter(std::move(filter)), m_edit(new QLineEdit(this)),
      m_browse(new QToolButton(this))
{
    m_browse->setText("...");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    connect(m_browse, &QToolButton::clicked, this, &FileNameEdit::browse);
}

std::string FileNameEdit::fileName() const
{
    return m_edit->text().toStdString();
}

void FileNameEdit::setFileName(const std::string &name)
{
    m_edit->setText(qtText(name));
}

void FileNameEdit::browse()
{
    FileDialogRequest request;
    request.caption = m_caption;
    request.fileName = fileName();
    request.filter = m_filter;
    request.defaultExt = m_defaultExt;
    // Cancelling leaves the field as it was. A result holds at least one file by the contract of
    // FileDialogResult, which front() relies on.
    const auto chosen = m_kind == Kind::Open ? dialogs().openFile(request)
                                             : dialogs().saveFile(request);
    if (chosen)
        setFileName(chosen->files.front());
}

} // namespace qvx
