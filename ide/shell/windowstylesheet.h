// The style sheet of the main window for a colour style: menus, tool bars, the ribbon, the
// status bar, and the banded gradient behind the dock areas.
#pragma once

#include <QString>

#include "ide/shell/core/windowstyle.h"

namespace qvx {

QString WindowStyleSheet(const WindowStyle &style);

} // namespace qvx
