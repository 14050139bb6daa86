/*
 * Keeps a file's raw bytes as a document, shows them as text in a read-only view and writes the
 * same bytes back on saving. The stored bytes are the reference: loading and SetText replace them
 * and refresh the view if there is one, while attaching builds the view from them, so loading and
 * attaching work in either order. The view lives in the editor area but is deleted by the
 * document.
 */
#include "ide/shell/placeholder/placeholderdocument.h"

#include <stdexcept>

#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>

#include "ide/build/listtext.h"
#include "ide/documents/documentclasses.h"
#include "ide/documents/widgetcontrol.h"
#include "platform/fileio.h"

namespace qvx {

namespace {

std::unique_ptr<TeditorfileBase> createPlaceholder(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<TPlaceholderDocument>(std::move(getCompilerId));
}

const TEditorClass kPlaceholderClass{"TPlaceholderDocument", createPlaceholder};

} // namespace

TPlaceholderDocument::TPlaceholderDocument(TCompilerIdEvent getCompilerId)
    : TeditorfileBase(std::move(getCompilerId))
{
}

TPlaceholderDocument::~TPlaceholderDocument()
{
    // Control points into m_control, which is destroyed before the base class part, so it is
    // cleared first.
    Control = nullptr;
    // If the editor area was destroyed first, it took the view with it; the QPointer is then null
    // and the delete does nothing.
    delete m_view.data(); // the editor area holds it until the document goes
}

void TPlaceholderDocument::AttachControls(const TcontrolOptions &options, TControlObject *parent)
{
    TeditorfileBase::AttachControls(options, parent);
    auto *area = dynamic_cast<QStackedWidget *>(parent);
    if (!area)
        return;
    // Attaching again reuses the view and renews only the control around it.
    if (!m_view) {
        m_view = new QPlainTextEdit;
        m_view->setReadOnly(true);
        m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_view->setPlainText(displayText(m_bytes));
    }
    area->addWidget(m_view);
    m_control = std::make_unique<WidgetControl>(*area, *m_view);
    Control = m_control.get();
}

void TPlaceholderDocument::LoadFromFile(const std::string &fileName)
{
    TeditorfileBase::LoadFromFile(fileName);
    const auto bytes = readFileBytes(FullName);
    m_bytes = bytes ? *bytes : std::string();
    if (m_view)
        m_view->setPlainText(displayText(m_bytes));
}

void TPlaceholderDocument::SetText(const std::string &text)
{
    m_bytes = text;
    if (m_view)
        m_view->setPlainText(displayText(m_bytes));
}

void TPlaceholderDocument::Save()
{
    // The backup has to precede the write, which replaces the file's contents. The stamp is taken
    // last, and a failed write throws before reaching it.
    BackupBeforeSave();
    if (const auto written = writeFileBytes(FullName, m_bytes); !written)
        throw std::runtime_error(written.error().text());
    UpdateFileStamp();
}

const TEditorClass &PlaceholderDocumentClass()
{
    return kPlaceholderClass;
}

void RegisterPlaceholderDocument()
{
    RegisterDocumentClasses([](std::string_view className) -> const TEditorClass * {
        return className == "TEditorFileMemoText" ? &kPlaceholderClass : nullptr;
    });
    SetBinaryTextClass(&kPlaceholderClass);
}

} // namespace qvx
