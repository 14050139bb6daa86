// The run tree's device database made from gputils: one device record for every PIC12/16/18
// part whose header has a generic linker script, the configuration keywords as header texts,
// and the register names in 'b' records, written through the test database builder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvx::devdbgen {

struct GeneratorInputs {
    std::string headerDir;    // ".../gputils/header/"
    std::string linkerDir;    // ".../gputils/lkr/"
    std::string listingFile;  // the output of "gpasm -s"
    std::string numbersFile;  // coffnumbers.txt
};

struct GeneratedDatabase {
    std::string bytes;               // the whole devices4.dat
    std::vector<std::string> parts;  // device names in record order, from record 1
    std::vector<std::string> notes;  // what did not fit, for the build log
};

// Throws GputilsError for a file it cannot read, std::runtime_error for one it cannot open.
GeneratedDatabase generateDatabase(const GeneratorInputs &inputs);

// The device name of a part stem ("16f877a" -> "PIC16F877A", "rf675f" -> "RF675F").
std::string deviceNameOf(const std::string &stem);

} // namespace qvx::devdbgen
