// The document classes the IDE registers at start-up, in their order: which class opens which
// files. Each row's class is filled in by the module that provides the class; until a class is
// in the program, its row registers the stand-in the caller gives for it, or nothing.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "ide/documents/core/base/editorregistry.h"

namespace qvx {

struct TDocumentClassRow {
    std::string_view ClassName;
    std::string_view Pattern;
    TViewerKind Kind;
    const TEditorClass *(*Class)(); // none while the class is not in the program
};

std::span<const TDocumentClassRow> DocumentClassTable();

// The class to register for a row whose class is not in the program, or none to skip the row.
using TDocumentStandIn = std::function<const TEditorClass *(std::string_view className)>;

// Registers the table's rows in order, and the binary view as the binary-text class; the
// program block runs it once, before any window exists.
void RegisterDocumentClasses(const TDocumentStandIn &standIn = {});

} // namespace qvx
