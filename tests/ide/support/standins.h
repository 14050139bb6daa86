// Test stand-ins for the document classes that are not in the program yet: each registers under
// its real class name and patterns (through the document class table) and makes a plain document
// that remembers the class that made it.
#pragma once

#include <string>
#include <string_view>

#include "ide/documents/core/base/editorregistry.h"

namespace qvx::test {

class StandInDocument final : public TeditorfileBase {
public:
    StandInDocument(TCompilerIdEvent getCompilerId, std::string className)
        : TeditorfileBase(std::move(getCompilerId)), ClassName(std::move(className))
    {
    }
    const std::string ClassName;
};

// The stand-in class of that name (one per name, made on first use).
const TEditorClass *StandInClass(std::string_view className);
// Clears the registry and registers the table, stand-ins for the classes not yet built.
void RegisterStandInDocumentClasses();
// The class name of a document: the stand-in's or a text document's, else "?".
std::string ClassNameOf(const TeditorfileBase *document);

} // namespace qvx::test
