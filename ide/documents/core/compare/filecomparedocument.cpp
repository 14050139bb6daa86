/*
 * Supplies the comparison result editor through a class entry that pairs its name with a factory
 * function. The view owns a styler and hands the base a raw pointer to it, set again after
 * AttachControls. Colours come at paint time instead, from the hook Activate puts on the memo once
 * there is an editor.
 */
#include "ide/documents/core/compare/filecomparedocument.h"

#include "ide/editor/core/memocanvas.h"
#include "ide/editor/core/memostyler.h"

namespace qvx {

namespace {

std::unique_ptr<TeditorfileBase> create(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<TeditorFilememoFileCompare>(std::move(getCompilerId));
}

const TEditorClass kCompareClass{"TeditorFilememoFileCompare", create};

} // namespace

void PaintCompareLine(MemoCanvas &canvas, std::string &text)
{
    const std::string_view line = text;
    Color background;
    if (line.starts_with("D <!"))
        background = kCompareDeletedBackground;
    else if (line.starts_with("I !>"))
        background = kCompareInsertedBackground;
    else
        return;
    canvas.BrushColor = background;
    canvas.Font.FontColor = colors::black;
    // Only the marker's four characters go, so "D <! NOP" is drawn as " NOP".
    text.erase(0, 4);
}

TeditorFilememoFileCompare::TeditorFilememoFileCompare(TCompilerIdEvent getCompilerId)
    : TEditorFileMemoText(std::move(getCompilerId)), m_styler(std::make_unique<MemoStyler>())
{
    m_styler->AllStyles().Clear();
    Styler = m_styler.get();
}

TeditorFilememoFileCompare::~TeditorFilememoFileCompare()
{
    // m_styler is destroyed before the base part, which must not keep a pointer to it.
    Styler = nullptr;
}

void TeditorFilememoFileCompare::LoadFromFile(const std::string &fileName)
{
    TeditorFileMemo::LoadFromFile(fileName);
    // Set on the source directly, since SetReadOnly does nothing in this class.
    Source().SetReadOnly(true);
}

void TeditorFilememoFileCompare::AttachControls(const TcontrolOptions &options,
                                               TControlObject *parent)
{
    TeditorFileMemo::AttachControls(options, parent);
    Styler = m_styler.get();
}

void TeditorFilememoFileCompare::Activate()
{
    TeditorFileMemo::Activate();
    if (Editor)
        Editor->Memo().LinePaintHook = PaintCompareLine;
}

const TEditorClass *EditorFilememoFileCompareClass()
{
    return &kCompareClass;
}

} // namespace qvx
