// The production tests the maker runs on new units with a test fixture on a serial port: the
// numbered tests of DBG_TEST_PRODUCTION and the production programmer's pin test. The fixture
// port is opened at 9600 baud for one test and closed when it ends, whatever its outcome; its
// number comes from "ZDW.INI" beside the host program. The build variant gives the values the
// two builds differ in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/commands/qvxcommands.h"
#include "driver/connection/commandframe.h"

namespace qvx {

// One row of the fixture pin test: what the unit drives and what the fixture must answer.
struct Ttestrec {
    SignalValues values;
    std::string answer; // five characters
};
using Ttestvalues = std::vector<std::vector<Ttestrec>>;

// The pin-test table: the test codes and, at the same index, their rows.
struct ProductionTable {
    std::vector<std::int32_t> codes; // TIntArray
    Ttestvalues rows;
};
ProductionTable BuildProductionTable();

// The rows the pin test runs for a unit's option byte and the revision byte sent with each:
// the option's own code, else its top three bits; no rows when neither is a code.
struct PinTestChoice {
    const std::vector<Ttestrec> *rows = nullptr;
    std::uint8_t rev = 0;
};
PinTestChoice ChoosePinTestRows(const ProductionTable &table, std::uint8_t option);

// The fixture's current reading (its answer to "C", line end included) judged against the
// highest current that passes: the current in mA and, when the test fails, why.
struct CurrentReading {
    std::int32_t milliamps = 0;
    std::string failure; // empty: passed
};
CurrentReading JudgeCurrent(const std::string &answer, std::int32_t maxMilliamps = 140);

// The file the fixture settings live in: "ZDW.INI" in the host folder, found by the
// fixed-name rule; the name to create when there is none.
std::string FixtureIniPath();

// Production test number test; Current, Analog0 and Analog1 are in/out as the caller keeps
// them between tests.
bool TestProduction(std::uint8_t test, std::uint8_t option, const ErrorText &result,
                    std::uint8_t &current, std::uint8_t &analog0, std::uint8_t &analog1,
                    const ErrorText &error);
// The production programmer's pin test, group by group.
bool TavroProductionTest(const ErrorText &error);

} // namespace qvx
