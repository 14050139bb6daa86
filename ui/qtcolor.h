// The one place a stored Color becomes a QColor: a plain colour by its parts, a system colour
// through the palette role that plays its part on this desktop, and "none" as an invalid
// QColor, which painters read as "paint nothing".
#pragma once

#include <QColor>
#include <QPalette>

#include "platform/color.h"

namespace qvx {

QColor toQColor(Color color, const QPalette &palette);
// With the application's palette.
QColor toQColor(Color color);

} // namespace qvx
