#include "driver/connection/librarystart.h"

#include "driver/chips/getpic.h"
#include "driver/connection/debugging.h"
#include "driver/runtime/drivercontext.h"

namespace qvx {

void StartDriverLibrary(std::unique_ptr<BuildVariant> variant) noexcept
{
    loadDriverLibrary();
    try {
        SetBuildVariant(std::move(variant));
        // The PIC18 model writes its break registers as DBG_WRITE_RAM would, without the
        // busy test: it does so in the middle of other exports.
        GetPic().RamWriteRoutine = WriteRamForModel;
    } catch (...) {
    }
}

void StopDriverLibrary() noexcept
{
    unloadDriverLibrary();
}

} // namespace qvx
