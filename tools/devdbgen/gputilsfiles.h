// Readers of the gputils files the run tree's device database is made from: a device header
// ("p16f877a.inc"), a generic linker script ("16f877a_g.lkr") and gpasm's listing of processor
// properties ("gpasm -s"). They take only what the database needs and refuse a line they
// cannot read with GputilsError naming the file and the line.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::devdbgen {

class GputilsError : public std::runtime_error {
public:
    GputilsError(const std::string &fileName, std::size_t line, const std::string &what);
};

struct AddressRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// One option of a configuration setting as the header gives it: the whole word's value with
// every other bit set.
struct HeaderConfigOption {
    std::string name; // without the leading '_'
    std::uint32_t value = 0;
};

// The options of one setting: the header's lines between two blank lines.
struct HeaderConfigSetting {
    std::string word; // "CONFIG", "CONFIG1", "CONFIG1H" ...
    std::vector<HeaderConfigOption> options;
};

struct DeviceHeader {
    // Register name and address, in the order of the file; names may share an address.
    std::vector<std::pair<std::string, std::uint32_t>> registers;
    std::uint32_t maxRam = 0;
    std::vector<AddressRange> badRam;
    std::map<char, std::uint8_t> portPins; // 'A'-'K'; GPIO counts as port A
    std::vector<HeaderConfigSetting> configSettings;
    std::map<std::string, std::uint32_t> configAddresses; // "_CONFIG1H" -> 0x300001
};

DeviceHeader parseDeviceHeader(std::string_view text, const std::string &fileName);

struct LinkerRegion {
    std::string kind; // CODEPAGE, DATABANK, SHAREBANK, ACCESSBANK, LINEARMEM
    std::string name;
    AddressRange range;
    bool isProtected = false;
};

// The regions of the script as it reads with no symbol defined: every #IFDEF takes its #ELSE.
std::vector<LinkerRegion> parseLinkerScript(std::string_view text, const std::string &fileName);

struct ConfigOption {
    std::string name;
    std::uint32_t value = 0; // the setting's bits only
};
struct ConfigDirective {
    std::string name;
    std::vector<ConfigOption> options;
};
struct ConfigWord {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    std::vector<ConfigDirective> directives;
};

struct ProcessorProperties {
    std::vector<std::string> names; // "pic16f877a", "p16f877a", "16f877a"
    std::string coreClass;          // "PIC12", "PIC14", "PIC14E", "PIC16E" ...
    std::uint32_t configRangeStart = 0;
    bool hasConfigRange = false;
    std::vector<ConfigWord> configWords;
    std::string headerFile;
    std::string linkerScript;
};

std::vector<ProcessorProperties> parseProcessorListing(std::string_view text,
                                                       const std::string &fileName);

} // namespace qvx::devdbgen
