// The text document that stands in for the editor documents until they land: it keeps the
// file's bytes, shows them read-only in the main window's editor area and saves them back
// unchanged. Registered as the default document class at start-up, and serves the hex dumps.
#pragma once

#include <memory>
#include <string>

#include <QPlainTextEdit>
#include <QPointer>

#include "ide/documents/core/editorfilebase.h"
#include "ide/documents/core/editorregistry.h"


namespace qvx {

class TPlaceholderDocument final : public TeditorfileBase, public IEditorSave {
public:
    explicit TPlaceholderDocument(TCompilerIdEvent getCompilerId);
    ~TPlaceholderDocument() override;

    // parent: the window's editor area (a QStackedWidget); the view is put into it.
    void AttachControls(const TcontrolOptions &options, TControlObject *parent) override;
    void LoadFromFile(const std::string &fileName) override;
    std::string GetText() override { return m_bytes; }
    // The text shown (the hex dumps); the file is not read.
    void SetText(const std::string &text) override;
    void Save() override;

    QPlainTextEdit *View() const { return m_view.data(); }

private:
    std::string m_bytes;
    QPointer<QPlainTextEdit> m_view; // in the editor area once attached
    std::unique_ptr<TDocumentControl> m_control;
};

// The placeholder's class; the registration of the document class table with the placeholder
// standing in for the text document (the default), and as the binary-text class.
const TEditorClass &PlaceholderDocumentClass();
void RegisterPlaceholderDocument();

} // namespace qvx
