// The link under injected faults, at length: for each fault rate and fault kind, many seeds of
// command exchanges against the simulated unit, each seed in a child process. Prints per row
// the exchanges, the faults fired, the calls that failed, the calls that reported success with
// wrong or missing data (must be 0), hangs and crashes.
//
//   link_stress_bench [--seeds N] [--exchanges N] [--rates 0.001,0.01,0.1] [--kinds] [--wall S]
//
// --kinds adds a row per fault kind under each rate; without it only the mix of all kinds runs.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/driver/support/linkstress.h"
#include "tests/support/buildpaths.h"

namespace {

using qvx::test::StressConfig;
using qvx::test::StressCounts;
using qvx::test::StressProtocol;

struct Options {
    int seeds = 20;
    int exchanges = 1500;
    std::vector<double> rates{0.001, 0.01, 0.1};
    bool kinds = false;
    int wallSeconds = 120;
};

// One row of the table: which faults are on.
struct Row {
    std::string name;
    std::uint32_t linkFaults;
    bool hostFaults;
    bool unplug;
    StressProtocol protocol;
};

constexpr const char *kLinkFaultNames[] = {
    "corrupt checksum", "drop answer", "withhold ACK", "delay ACK", "NAK", "garbage prefix",
    "split stall", "packet for ACK", "other code", "button report", "short payload",
    "length zero"};

std::vector<Row> rowsOf(const Options &options)
{
    std::vector<Row> rows{{"all kinds", ~0u, true, true, StressProtocol::Packets},
                          {"MC firmware", 0, true, false, StressProtocol::Mc}};
    if (!options.kinds)
        return rows;
    for (std::uint32_t kind = 0; kind < std::size(kLinkFaultNames); ++kind)
        rows.push_back({kLinkFaultNames[kind], 1u << kind, false, false, StressProtocol::Packets});
    rows.push_back({"FT_* failures", 0, true, false, StressProtocol::Packets});
    rows.push_back({"unplug/replug", 0, false, true, StressProtocol::Packets});
    return rows;
}

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--kinds") {
            options.kinds = true;
        } else if (arg == "--seeds" && next) {
            options.seeds = std::atoi(argv[++i]);
        } else if (arg == "--exchanges" && next) {
            options.exchanges = std::atoi(argv[++i]);
        } else if (arg == "--wall" && next) {
            options.wallSeconds = std::atoi(argv[++i]);
        } else if (arg == "--rates" && next) {
            options.rates.clear();
            std::istringstream list(argv[++i]);
            for (std::string rate; std::getline(list, rate, ',');)
                options.rates.push_back(std::atof(rate.c_str()));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    // The driver loads the simulated library and waits on its clock.
    setenv("QVX_FTD2XX", QVX_FTD2XX_SIM, 1);
    setenv("QVX_CLOCK", QVX_FTD2XX_SIM, 1);
    qvx::sim::Ftd2xxSim sim(QVX_FTD2XX_SIM);

    std::printf("| fault rate | faults | seeds | exchanges | faults fired | failed calls | "
                "success with wrong/missing data | hangs | crashes |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    long wrongTotal = 0;
    std::vector<std::string> wrongCalls;
    for (const double rate : options.rates) {
        for (const Row &row : rowsOf(options)) {
            StressCounts total;
            for (int seed = 1; seed <= options.seeds; ++seed) {
                StressConfig config;
                config.seed = static_cast<std::uint32_t>(seed);
                config.rate = rate;
                config.linkFaults = row.linkFaults;
                config.hostFaults = row.hostFaults;
                config.unplug = row.unplug;
                config.protocol = row.protocol;
                config.exchanges = options.exchanges;
                total += qvx::test::runLinkStressIsolated(
                    sim, config, std::chrono::seconds(options.wallSeconds));
            }
            std::printf("| %g%% | %s | %d | %ld | %ld | %ld | %ld | %ld | %ld |\n", rate * 100,
                        row.name.c_str(), options.seeds, total.exchanges, total.faults,
                        total.failed, total.wrong, total.hangs, total.crashes);
            std::fflush(stdout);
            wrongTotal += total.wrong + total.hangs + total.crashes;
            for (const std::string &call : total.wrongCalls)
                if (wrongCalls.size() < 20)
                    wrongCalls.push_back(row.name + " at " + std::to_string(rate) + ": " + call);
        }
    }
    for (const std::string &call : wrongCalls)
        std::printf("  %s\n", call.c_str());
    std::printf(wrongTotal == 0 ? "verdict: no wrong data, no hang, no crash\n"
                                : "verdict: FAULTY\n");
    return wrongTotal == 0 ? 0 : 1;
}
