/*
 * Hands a chip model to a file loader, which fills it and reports through Error.
 */
#include "driver/chips/virtualchip.h"

#include "driver/files/fileloader.h"
#include "driver/texts.h"

namespace qvx {

void TVirtualChip::LoadFile(IFileLoader *Loader, std::string &Error)
{
    if (!Loader) {
        Error = texts::kLoadFileInternalError;
        return;
    }
    Loader->LoadInto(*this, Error);
}

} // namespace qvx
