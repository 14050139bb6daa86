#include "ide/documents/documentclasses.h"

#include <array>

#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/compare/filecomparedocument.h"
#include "ide/documents/editorfilesrc.h"
#include "ide/documents/hexfiledocument.h"
#include "ide/documents/memodocumentui.h"
#include "ide/documents/frmpagesetup.h"
#include "ide/documents/previewprinter.h"
#include "ide/documents/sourcedocumentui.h"
#include "ide/documents/viewerdocuments.h"

namespace qvx {

namespace {

// A specific pattern wins over the default wherever the default stands, so the default's place
// only matters among defaults; the order is kept as the modules registered them.
constexpr std::array kTable{
    TDocumentClassRow{"TeditorFilememoFileCompare", "compare.$$$", TViewerKind::FileName,
                      EditorFilememoFileCompareClass},
    TDocumentClassRow{"TeditorFileSrc", ".C", TViewerKind::Extension, EditorFileSrcClass},
    TDocumentClassRow{"TeditorFileSrc", ".H", TViewerKind::Extension, EditorFileSrcClass},
    TDocumentClassRow{"TBreakpointEditor", ".lst", TViewerKind::Extension,
                      BreakpointEditorClass},
    TDocumentClassRow{"TEditorFileMemoText", "*.*", TViewerKind::Default,
                      EditorFileMemoTextClass},
    TDocumentClassRow{"TEditorFileHex", ".HEX", TViewerKind::Extension, EditorFileHexClass},
    TDocumentClassRow{"TSTAfileHelper", ".STA", TViewerKind::Extension, STAfileHelperClass},
    TDocumentClassRow{"TTreFileHelper", ".TRE", TViewerKind::Extension, TreFileHelperClass},
};

} // namespace

// The span looks into a constant table that lives as long as the program, so callers may keep it.
std::span<const TDocumentClassRow> DocumentClassTable()
{
    return kTable;
}

void RegisterDocumentClasses(const TDocumentStandIn &standIn)
{
    for (const TDocumentClassRow &row : kTable) {
        const TEditorClass *editorClass =
            row.Class ? row.Class() : (standIn ? standIn(row.ClassName) : nullptr);
        if (editorClass)
            RegisterEditorHelper(*editorClass, row.Pattern, row.Kind);
    }
    SetBinaryTextClass(EditorFileMemoBinaryClass());
    // Each job starts from the page setup's stored values.
    PrintJobFactory() = [] { return CreatePreviewPrinter(); };
    InstallMemoDocumentUi();
    InstallSourceDocumentUi();
}

} // namespace qvx
