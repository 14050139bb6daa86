// The bytes as an Intel HEX file: the record reader in both word modes, the chip model's load
// and the file-loader registry's load.
#include <string>

#include "driver/chips/fpic.h"
#include "driver/files/fileloaders.h"
#include "driver/files/hexloader.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

// A chip that checks what the loaders hand it: no empty record, none longer than a record can
// hold.
class CheckingChip : public TFPIC {
public:
    bool VerifyAfterDownload() override { return false; }
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override
    {
        if (Record.Data.empty() || Record.Data.size() > 255)
            oracleFailed("a loaded record has no data or more than 255 bytes");
        return TFPIC::AddLoadedRecord(Record, Source);
    }
};

} // namespace

int fuzzHex(const std::uint8_t *data, std::size_t size)
{
    const std::string file = scratchFile("fuzz.hex", data, size);
    for (bool threeByteWords : {false, true}) {
        THEXLoader reader;
        if (!reader.Open(file))
            oracleFailed("a HEX file that exists does not open");
        try {
            memdata block;
            // A record takes at least ":" and ten digits, so this bounds a sound reader.
            for (std::size_t records = 0; reader.ReadRecord(threeByteWords, block); ++records) {
                if (records > size / 11)
                    oracleFailed("more records than the file can hold");
            }
        } catch (const EICDException &) {
            // a damaged record: the answer
        }
    }
    {
        CheckingChip chip;
        std::string comment, error;
        chip.LoadHexFile(file, comment, error);
    }
    {
        CheckingChip chip;
        chip.ThreeByteWords = true;
        std::string error;
        THexFileLoader(file).LoadInto(chip, error);
    }
    THEXLoader::HasTrailerComment(file);
    return 0;
}

} // namespace qvx::fuzz
