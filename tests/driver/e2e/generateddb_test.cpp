// The run tree's database (made from gputils) in the driver's install folder, and a target
// shaped by its record: gpasm's programs for parts of both families are detected by their
// device ids, written, verified and read back byte for byte.
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "testing/ftd2xx/control/recordtarget.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::EndsWith;
using test::fromShortString;
using test::shortString;

const std::string kRunTreeDatabase = std::string(QVX_STAGE_DIR) + "/devices4.dat";

// Answers 1 to every progress report, which lets the driver carry on; an answer of 0 would cancel
// the command.
std::uint8_t keepGoing(std::int32_t, std::int32_t, const std::uint8_t *)
{
    return 1;
}

class GeneratedDatabaseTargets : public test::DriverEndToEnd {
protected:
    GeneratedDatabaseTargets()
    {
        // The same database goes to two readers: the copy in the install folder serves the driver,
        // and the call below it serves the test's own FindDevice. The simulated target and the
        // driver thus work from the same records.
        test::writeFile(install / "devices4.dat", test::readFile(kRunTreeDatabase));
        SetDeviceDatabaseFile(kRunTreeDatabase);
    }

    // gpasm's HEX file of the source, in the work folder.
    std::string assemble(const std::string &name, const std::string &source)
    {
        const std::string asmFile = (work / (name + ".asm")).string();
        test::writeFile(asmFile, source);
        const std::string hexFile = (work / (name + ".hex")).string();
        const std::string command = "gpasm -q -o '" + hexFile + "' '" + asmFile + "' > /dev/null 2>&1";
        // gpasm's messages are thrown away, so a failure shows the source instead. The path is
        // returned even then.
        EXPECT_EQ(std::system(command.c_str()), 0) << source;
        return hexFile;
    }

    // Binds whichever name it gets with the type of DBG_VERIFY_HEX_FILE. That holds for
    // DBG_UPLOAD_FROM_TARGET too, which takes the same parameters; an export with another list
    // must not go through here.
    test::DriverLibrary::Answer call(const char *name, const std::string &file)
    {
        auto err = shortString("untouched");
        const auto function = driver.bind<decltype(&DBG_VERIFY_HEX_FILE)>(name);
        const bool result = function(shortString(file).data(), keepGoing, err.data(), 255) != 0;
        return {result, fromShortString(err)};
    }
};

TEST_F(GeneratedDatabaseTargets, GpasmProgramsAreDetectedWrittenVerifiedAndReadBack)
{
    // Each program puts words at the start of the flash and in its upper part, and bytes in the
    // data EEPROM, which gpasm addresses from 0x2100 on the PIC16 parts and from 0xF00000 on the
    // PIC18 parts.
    const struct {
        const char *part;
        const char *source;
    } rows[] = {
        {"PIC16F877A", " list p=16f877a\n __config 0x3F3A\n org 0\n movlw 0x12\n movwf 0x20\n"
                       " goto 0\n org 0x1800\n retlw 0x34\n org 0x2100\n de 0x11, 0x22, 0x33\n end\n"},
        {"PIC16F628A", " list p=16f628a\n __config 0x3F3A\n org 0\n movlw 0x12\n movwf 0x20\n"
                       " goto 0\n org 0x700\n retlw 0x34\n org 0x2100\n de 0x11, 0x22\n end\n"},
        {"PIC18F4520", " list p=18f4520\n config OSC=HS, WDT=OFF, LVP=OFF\n org 0\n movlw 0x12\n"
                       " goto 0\n org 0x7000\n retlw 0x34\n org 0xF00000\n de 0x11, 0x22\n end\n"},
        {"PIC18F452", " list p=18f452\n config OSC=HS, WDT=OFF, LVP=OFF\n org 0\n movlw 0x12\n"
                      " goto 0\n org 0x7000\n retlw 0x34\n org 0xF00000\n de 0x11, 0x22\n end\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.part);
        const auto record = FindDevice(row.part);
        ASSERT_TRUE(record);
        // The scenario gives a unit with no chip on it, and the record then supplies the chip.
        // This comes before the connect, and the driver is never told the part's name, so it has
        // to find it from the device id.
        useScenario("debugger 1.05 without target");
        sim::attachRecordTarget(sim, units[0], *record);
        ASSERT_TRUE(connect().result);

        const std::string file = assemble(row.part, row.source);
        std::uint8_t debugMode = 0;
        auto err = shortString("untouched");
        const auto download = driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET");
        ASSERT_TRUE(download(shortString(file).data(), &debugMode, keepGoing, err.data(), 255))
            << fromShortString(err);
        const auto verified = call("DBG_VERIFY_HEX_FILE", file);
        ASSERT_TRUE(verified.result) << verified.error;
        const std::string back = (work / "back.hex").string();
        const auto read = call("DBG_UPLOAD_FROM_TARGET", back);
        ASSERT_TRUE(read.result) << read.error;
        // The read-back file ends with the name of the chip the driver detected, so this line
        // proves the detection.
        EXPECT_THAT(test::readFile(back), EndsWith(std::string(";") + row.part));

        const auto written = test::hexBytes(file);
        // The read-back also holds memory the program does not mention. Only the addresses in the
        // assembled file are compared.
        EXPECT_EQ(test::bytesWhere(test::hexBytes(back), written),
                  test::bytesWhere(written, written));
    }
}

} // namespace
} // namespace qvx
