/*
 * Lists the fuzz targets as one static table, each a name beside the function that takes the raw
 * bytes and their size, and hands it out as a read-only view.
 */
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

std::span<const FuzzTarget> fuzzTargets()
{
    // Static storage keeps the returned span valid after the call; a plain local array would leave
    // it dangling.
    static constexpr FuzzTarget kTargets[] = {
        {"coff", fuzzCoff}, {"cod", fuzzCod},         {"expr", fuzzExpr},
        {"ini", fuzzIni},   {"registry", fuzzRegistry}, {"project", fuzzProject},
        {"devdb", fuzzDevdb}, {"hex", fuzzHex},       {"err", fuzzErr},
        {"sym", fuzzSym},   {"esym", fuzzEsym},     {"ani", fuzzAni},
        {"hexview", fuzzHexView},
        {"viewers", fuzzViewers},
        {"options", fuzzOptions}, {"buildlist", fuzzBuildList},
        {"macro", fuzzMacro},     {"firmware", fuzzFirmware},
        {"hexcomments", fuzzHexComments},
        {"link", fuzzLink},       {"params", fuzzParams},
        {"gputils", fuzzGputils},
    };
    return kTargets;
}

} // namespace qvx::fuzz
