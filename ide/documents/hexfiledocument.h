// TEditorFileHex: the document of an Intel HEX file, shown and edited as a memory grid
// (TFrmMemory) in the layout of the chip family of the compiler chosen in the main window, and
// saved by rewriting the file's records with the edited cells.
#pragma once

#include <memory>
#include <string>

#include <QPointer>

#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/frmmemory.h"

namespace qvx {

class TEditorFileHex final : public TeditorfileBase, public IEditorSave {
public:
    explicit TEditorFileHex(TCompilerIdEvent getCompilerId);
    ~TEditorFileHex() override;

    bool IsModified() override;
    void SetModified(bool value) override;
    // parent: the window's editor area (a stacked widget); the frame becomes one of its pages.
    void AttachControls(const TcontrolOptions &options, TControlObject *parent) override;
    // Throws "This class requires info about chip family" when made without the compiler-id
    // callback, and the file layer's error when the file cannot be read.
    void LoadFromFile(const std::string &fileName) override;
    // Rewrites the file; on success the document is no longer modified and its stamp is the
    // file's new one. Throws, writing nothing, when the loaded file is gone.
    void Save() override;

    TFrmMemory &Frame() const { return *m_frame; }

private:
    QPointer<TFrmMemory> m_frame; // in the editor area once attached
    std::unique_ptr<TDocumentControl> m_control;
};

// The ".HEX" class of the document class table.
const TEditorClass *EditorFileHexClass();

} // namespace qvx
