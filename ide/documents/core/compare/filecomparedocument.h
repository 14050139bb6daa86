// The file-compare result view: "compare.$$$" shown read-only, its lines from file 1 alone
// ("D <!") and from file 2 alone ("I !>") painted on their own backgrounds without the marker.
#pragma once

#include <memory>
#include <string>

#include "ide/documents/core/memo/editorfilememo.h"

namespace qvx {

class MemoCanvas;

// The markers of the result's lines and their backgrounds.
inline constexpr Color kCompareDeletedBackground = Color::fromBgr(0x96A3FE);
inline constexpr Color kCompareInsertedBackground = Color::fromBgr(0xA7FB9B);

// The line colouring: a marked line's text loses its marker and is drawn black on its colour.
void PaintCompareLine(MemoCanvas &canvas, std::string &text);

class TeditorFilememoFileCompare : public TEditorFileMemoText {
public:
    explicit TeditorFilememoFileCompare(TCompilerIdEvent getCompilerId);
    ~TeditorFilememoFileCompare() override;

    // The memo load, then the text cannot be changed.
    void LoadFromFile(const std::string &fileName) override;
    void SetHighlighting(bool) override {}
    void SetReadOnly(bool) override {}
    // The window's styler is not taken: the view keeps its own, which colours nothing.
    void AttachControls(const TcontrolOptions &options, TControlObject *parent) override;
    void Activate() override;

private:
    std::unique_ptr<MemoStyler> m_styler;
};

const TEditorClass *EditorFilememoFileCompareClass();

} // namespace qvx
