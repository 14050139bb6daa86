// The SX project wizard from start to the two written files: asks for the main file, shows the
// wizard and writes the main and header files on OK.
#pragma once

#include <string>

class QWidget;

namespace qvx {

// Both names are set on success and left empty when the user cancels the file dialog or the
// wizard. A missing or unreadable "devices.dat" raises IoError before anything is shown, and
// a failed write raises IoError naming the file.
void RunSxWizard(std::string &MainFile, std::string &HeaderFile, QWidget *parent = nullptr);

} // namespace qvx
