// The standard test database in force for a test, and its device records by name.
#pragma once

#include <string>
#include <string_view>

#include "common/devicerecord.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// Writes the standard "devices4.dat" into dir and makes it the database of the process.
// Returns its path.
std::string useStandardDatabase(const ScratchDir &dir);

// The device record of that name, read with FindDevice (which also loads the header texts the
// fuse names come from); std::runtime_error when the database has no such device.
DeviceRecord standardDevice(std::string_view name);
// The programming-information record of that selector; std::runtime_error when there is none.
DeviceRecord standardInfo(std::uint8_t selector);

// A fixture with the standard database in force in its scratch folder.
class StandardDbTest : public ScratchTest {
protected:
    void SetUp() override { useStandardDatabase(scratch); }
};

} // namespace qvx::test
