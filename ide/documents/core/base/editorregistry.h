// The document class registry: which document class opens a file, chosen by the file's name.
// Each document module registers its classes at start-up; a class registered as the default
// serves every file that no specific pattern matches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ide/documents/core/base/editorfilebase.h"

namespace qvx {

// A document class: its name and its factory.
struct TEditorClass {
    const char *Name;
    std::unique_ptr<TeditorfileBase> (*Create)(TCompilerIdEvent getCompilerId);
};

enum class TViewerKind : std::uint8_t {
    Extension = 0, // the pattern is an extension, "." included
    FileName = 1,  // the pattern is a whole file name
    Default = 2,   // the default class; the pattern is not used
};

// Appends an entry; the same pattern registered twice keeps both.
void RegisterEditorHelper(const TEditorClass &editorClass, std::string_view pattern,
                          TViewerKind kind);
// The class for a file: the first extension or file-name entry that matches, else the last
// default seen, else none.
const TEditorClass *FindEditorHelper(std::string_view fileName);

// The binary-text document that the main window creates for its hex dumps. It is registered
// for no pattern: the module that provides it names it here.
void SetBinaryTextClass(const TEditorClass *editorClass);
const TEditorClass *BinaryTextClass();

// Tests: forgets every registration and the binary-text class.
void ClearEditorHelpersForTesting();

} // namespace qvx
