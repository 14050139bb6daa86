// gputils' files as the device-database generator reads them: the first byte picks a device
// header, a linker script or gpasm's property listing, the rest is the file. Each either reads
// or refuses with the file and line; nothing else may leave it.
#include <string>
#include <string_view>

#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"
#include "tools/devdbgen/gputilsfiles.h"

namespace qvx::fuzz {

int fuzzGputils(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    try {
        switch (data[0] % 3) {
        case 0: {
            const devdbgen::DeviceHeader header = devdbgen::parseDeviceHeader(text, "p.inc");
            for (const devdbgen::AddressRange &range : header.badRam)
                if (range.last < range.first)
                    oracleFailed("a __BADRAM range that ends before it starts");
            break;
        }
        case 1:
            for (const devdbgen::LinkerRegion &region : devdbgen::parseLinkerScript(text, "x.lkr"))
                if (region.range.last < region.range.first)
                    oracleFailed("a linker region that ends before it starts");
            break;
        default: devdbgen::parseProcessorListing(text, "listing"); break;
        }
    } catch (const devdbgen::GputilsError &error) {
        if (std::string_view(error.what()).find(':') == std::string_view::npos)
            oracleFailed("a refusal without its file and line");
    }
    return 0;
}

} // namespace qvx::fuzz
