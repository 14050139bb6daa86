// The statistics and call-tree documents: each hosts its viewer in the window's editor area and
// passes every load to it. They offer no capability beyond IEditorFile.
#pragma once

#include <memory>
#include <string>

#include <QPointer>

#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/staviewer.h"
#include "ide/documents/treviewer.h"

namespace qvx {

// A document whose Control is one viewer widget of type View.
template <class View>
class TViewerDocument : public TeditorfileBase {
public:
    explicit TViewerDocument(TCompilerIdEvent getCompilerId)
        : TeditorfileBase(std::move(getCompilerId))
    {
    }
    ~TViewerDocument() override
    {
        Control = nullptr;
        delete m_view.data(); // the editor area holds it until the document goes
    }
    // parent: the window's editor area (a QStackedWidget); the viewer is put into it.
    void AttachControls(const TcontrolOptions &options, TControlObject *parent) override;
    // The viewer, made on first use: a document that is never shown makes no widget.
    View &Viewer()
    {
        if (!m_view)
            m_view = new View;
        return *m_view;
    }

private:
    QPointer<View> m_view;

    std::unique_ptr<TDocumentControl> m_control;
};

class TSTAfileHelper final : public TViewerDocument<TstaViewer> {
public:
    using TViewerDocument::TViewerDocument;
    void LoadFromFile(const std::string &fileName) override;
};

class TTreFileHelper final : public TViewerDocument<TtreViewer> {
public:
    using TViewerDocument::TViewerDocument;
    void AttachControls(const TcontrolOptions &options, TControlObject *parent) override;
    void LoadFromFile(const std::string &fileName) override;
};

const TEditorClass *STAfileHelperClass();
const TEditorClass *TreFileHelperClass();

} // namespace qvx
