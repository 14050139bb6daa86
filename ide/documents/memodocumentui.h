// The screen side of the text documents: the process-wide find and replace dialogs, made on
// first use and bound to the editor asking, the not-found message box, and the format dialog.
#pragma once

namespace qvx {

// Installs it for the documents (RegisterDocumentClasses does).
void InstallMemoDocumentUi();

} // namespace qvx
