// A family chip model in this process over the link and the simulated unit, with the standard
// test database in force and HEX files loaded and written in a scratch folder.
#pragma once

#include <string>

#include "driver/verify/verificationresults.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/driver/support/linksim.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/scratch.h"

namespace qvx::test {

template <class Chip>
class ChipOverSim : public LinkOverSim {
protected:
    ChipOverSim()
    {
        useStandardDatabase(scratch);
        sim.setPacketSize(unit, 64);
        VerificationResults().Clear();
    }

    // LoadHexFile's error text ("" when the file loaded).
    std::string load(const std::string &fileName)
    {
        std::string comment;
        std::string error;
        chip.LoadHexFile(fileName, comment, error);
        return error;
    }
    std::string writeHex(const char *name, const std::string &records)
    {
        return writeHexFile(scratch.path(), name, records);
    }

    ScratchDir scratch;
    Chip chip;
};

} // namespace qvx::test
