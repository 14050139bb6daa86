// The bytes as an Intel HEX file: the shared record reader under each policy, the driver's
// reader in both word modes, the chip model's load and the file-loader registry's load.
#include <string>
#include <string_view>

#include "common/hexrecord.h"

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

// The record after each ":" under each policy: it stays within the text, keeps no more bytes
// than it announces, and passes the checksum test only with the sum of what it kept.
void readEveryRecord(std::string_view text)
{
    const HexRecordPolicy policies[] = {
        {.checksum = HexChecksum::Skipped},
        {.checksum = HexChecksum::Read},
        {.checksum = HexChecksum::Tested},
        {.checksum = HexChecksum::Tested, .threeByteWords = true},
    };
    for (std::size_t mark = text.find(':'); mark != std::string_view::npos;
         mark = text.find(':', mark + 1)) {
        for (const HexRecordPolicy &policy : policies) {
            const HexRecord record = ReadHexRecord(text, mark + 1, policy);
            if (record.end < mark + 1 || record.end > text.size())
                oracleFailed("a record ends outside the text");
            if (record.data.size() > record.count || (!record.header && !record.data.empty()))
                oracleFailed("a record keeps more bytes than it announces");
            if (record.fault != HexRecordFault::None)
                continue;
            if (policy.checksum == HexChecksum::Tested &&
                record.checksum != HexRecordChecksum(record.count, record.address, record.type,
                                                     record.data))
                oracleFailed("a record passed the checksum test with another sum");
            const std::size_t kept = policy.threeByteWords && record.type == kHexDataRecord
                                         ? record.count / 4 * 3
                                         : record.count;
            if (record.data.size() != kept)
                oracleFailed("a whole record holds another number of bytes than it announces");
        }
    }
}

} // namespace

int fuzzHex(const std::uint8_t *data, std::size_t size)
{
    readEveryRecord(std::string_view(reinterpret_cast<const char *>(data), size));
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
