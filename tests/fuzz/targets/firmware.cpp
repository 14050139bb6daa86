// The bytes as the unit's firmware file: loaded into the firmware model in both layouts, cut
// into flash blocks, moved to device addresses and turned into erase commands, as an update
// does before it talks to the unit.
#include <string>

#include "driver/chips/fqvxicd.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzFirmware(const std::uint8_t *data, std::size_t size)
{
    const std::string file = scratchFile("firmware.hex", data, size);
    for (bool pic18 : {false, true}) {
        TFQVXICD model;
        model.SetPic18Firmware(pic18);
        std::string comment, error;
        model.LoadHexFile(file, comment, error);
        if (!error.empty())
            continue;
        try {
            model.SplitBlocks(static_cast<int>(kIcdFlashBlockBytes));
            model.ToDeviceAddresses();
        } catch (const EICDException &) {
            continue; // an image the unit cannot take: the answer
        }
        for (const IcdErase &erase : IcdEraseRuns(model.ProgramBlocks, pic18 ? 1 : 2)) {
            if (erase.Count == 0 || erase.Count > kIcdEraseMaxBlocks)
                oracleFailed("an erase command of no block or of more than 255");
        }
    }
    return 0;
}

} // namespace qvx::fuzz
