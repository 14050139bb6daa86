/*
 * Converts to UTF-8 first, because QString::fromStdString reads its input as UTF-8.
 */
#include "common/compilewin/displaytext.h"

#include "platform/displaychars.h"

namespace qvx {

QString displayText(std::string_view bytes)
{
    return QString::fromStdString(DisplayUtf8(bytes));
}

} // namespace qvx
