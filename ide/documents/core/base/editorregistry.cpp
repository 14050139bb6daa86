/*
 * Maps file names to document classes through one process-wide list of entries, searched in the
 * order of registration. The binary-text class sits beside the list and is reached only by its own
 * setter and getter.
 */
#include "ide/documents/core/base/editorregistry.h"

#include <vector>

#include "common/zk_dirs.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

struct TViewer_info {
    const TEditorClass *Class;
    TViewerKind Kind;
    std::string Pattern;
};

// Filled by the modules at start-up, before any window exists, and only read afterwards.
std::vector<TViewer_info> &registry()
{
    // Built on first call, so registering works whatever the order in which modules initialise.
    static std::vector<TViewer_info> entries;
    return entries;
}

const TEditorClass *&binaryTextClass()
{
    static const TEditorClass *named = nullptr;
    return named;
}

} // namespace

void RegisterEditorHelper(const TEditorClass &editorClass, std::string_view pattern,
                          TViewerKind kind)
{
    // Only the address is kept, so the class object must outlive the registry; the pattern is
    // copied.
    registry().push_back({&editorClass, kind, std::string(pattern)});
}

const TEditorClass *FindEditorHelper(std::string_view fileName)
{
    const std::string name = ExtractNameOnly(fileName);
    const auto dot = name.find_last_of('.');
    // "a.tar.gz" gives ".gz"; a name without a dot gives an empty extension, which matches no
    // extension entry.
    const std::string_view extension =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    const TEditorClass *found = nullptr;
    for (const TViewer_info &entry : registry()) {
        switch (entry.Kind) {
        case TViewerKind::Extension:
            if (!extension.empty() && equalsIgnoringCase(entry.Pattern, extension))
                return entry.Class;
            break;
        case TViewerKind::FileName:
            if (equalsIgnoringCase(entry.Pattern, name))
                return entry.Class;
            break;
        case TViewerKind::Default:
            // The search goes on, so a specific entry registered after a default still wins.
            found = entry.Class;
            break;
        }
    }
    return found;
}

void SetBinaryTextClass(const TEditorClass *editorClass)
{
    binaryTextClass() = editorClass;
}

const TEditorClass *BinaryTextClass()
{
    return binaryTextClass();
}

void ClearEditorHelpersForTesting()
{
    registry().clear();
    binaryTextClass() = nullptr;
}

} // namespace qvx
