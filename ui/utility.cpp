#include "ui/utility.h"

#include "ui/dialogs.h"

namespace qvx {

void ShowErrorBox(std::string_view text)
{
    dialogs().error(text);
}

} // namespace qvx
