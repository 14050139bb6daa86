// The link, the command set and the MC protocol under random faults, at a size that runs in
// seconds; bench/driver runs the same at length. No call may report success with wrong or
// missing data, and none may hang.
#include "tests/driver/support/linkstress.h"

#include <gtest/gtest.h>

#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx::test {
namespace {

struct StressRow {
    const char *name;
    double rate;
    StressProtocol protocol;
};

const StressRow kRows[] = {
    {"Packets0_1Percent", 0.001, StressProtocol::Packets},
    {"Packets1Percent", 0.01, StressProtocol::Packets},
    {"Packets10Percent", 0.1, StressProtocol::Packets},
    {"Mc1Percent", 0.01, StressProtocol::Mc},
    {"Mc10Percent", 0.1, StressProtocol::Mc},
};

void PrintTo(const StressRow &row, std::ostream *out)
{
    *out << row.name;
}

class LinkStress : public ::testing::TestWithParam<StressRow> {
protected:
    const ScopedEnv d2xxLibrary{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    const ScopedEnv clockLibrary{"QVX_CLOCK", QVX_FTD2XX_SIM};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
};

TEST_P(LinkStress, NoCallSucceedsWithWrongData)
{
    StressCounts total;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        StressConfig config;
        config.seed = seed;
        config.rate = GetParam().rate;
        config.protocol = GetParam().protocol;
        config.exchanges = 250;
        total += runLinkStress(sim, config);
    }
    EXPECT_EQ(total.wrong, 0);
    for (const std::string &call : total.wrongCalls)
        ADD_FAILURE() << call;
    EXPECT_EQ(total.hangs, 0);
    EXPECT_GE(total.exchanges, 1000);
    // The run is worth something only when faults fired and calls still got through.
    if (GetParam().rate >= 0.01) {
        EXPECT_GT(total.faults, 0);
    }
    EXPECT_GT(total.exchanges - total.failed, total.exchanges / 4);
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkStress, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx::test
