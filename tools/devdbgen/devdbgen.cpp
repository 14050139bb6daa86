/*
 * Builds a device database from gputils' device headers, linker scripts and processor listing,
 * together with a list of device numbers. All parts are read first, because configuration keywords
 * and register names get numbers that are shared by the whole database, and the device records
 * refer to them by number only. Only then is each part coded: its memory sizes, fuses, register
 * list and RAM map. The header record goes in first, the devices follow, and the blocks of
 * register names come last. Whatever outgrows a limit of the format is left out and counted, and
 * the counts end up in the notes of the result.
 */
#include "tools/devdbgen/devdbgen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/textkit.h"
#include "testing/devdb/devdbbuilder.h"
#include "tools/devdbgen/gputilsfiles.h"
#include "tools/devdbgen/knownparts.h"

namespace qvx::devdbgen {

namespace {

namespace fs = std::filesystem;

enum class Family { TwelveBit, FourteenBit, Pic18 };

constexpr std::uint8_t kCompilerId12 = 0;
constexpr std::uint8_t kCompilerId14 = 1;
constexpr std::uint8_t kCompilerIdPic18 = 3;

constexpr int kMaxKeywords = 0x3FF;   // 10-bit keyword numbers
// Bytes of record 0 counted as taken before the first keyword text; the budget for keywords starts
// from here.
constexpr std::size_t kHeaderTextsFirst = 60;
constexpr int kMaxFuseEntries = 130;  // the fuse review lists entries 1-130
constexpr std::size_t kRegisterListBytes = 999;
constexpr std::size_t kMaxRegisterPairs = 512;
constexpr std::size_t kRegisterNameChars = 31;
// Used in two places that have to agree: generateDatabase sorts the registers above this address
// downwards, and codeRegisters expects falling addresses there. Address 1000 itself still counts
// upwards.
constexpr std::uint32_t kDownwardsAbove = 1000;
constexpr std::size_t kRamMapBytes = 512;

// Reads the whole file in binary mode, so line ends reach the parsers as they are in the file. A
// file that cannot be opened throws with its name and the system's reason.
std::string readText(const std::string &fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error(fileName + ": cannot open (" + std::strerror(errno) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class Region { Program, IdLocations, Config, DeviceId, Eeprom };

// Tells a region's use from its name, ignoring case and one leading dot, so ".idlocs" and "IDLOCS"
// are the same.
Region regionOf(const LinkerRegion &region)
{
    std::string name = asciiLowerCased(region.name);
    if (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    if (name == "idlocs" || name == "userid" || name == "usrlocs")
        return Region::IdLocations;
    if (name == "config" || name == "cfgmem")
        return Region::Config;
    if (name == "devid" || name == "device_id")
        return Region::DeviceId;
    if (name == "eedata")
        return Region::Eeprom;
    // Any other name counts as program memory. A special region whose name is not listed above
    // would therefore enlarge the program size that generateDatabase works out.
    return Region::Program;
}

// The first code page of the wanted kind in script order; further ones of that kind are ignored.
// The result is empty when the script has none, and callers have to test for that.
std::optional<AddressRange> codeRegion(const std::vector<LinkerRegion> &regions, Region wanted)
{
    for (const LinkerRegion &region : regions)
        if (region.kind == "CODEPAGE" && regionOf(region) == wanted)
            return region.range;
    return std::nullopt;
}

// A setting's options as fuse entries take them: the mask of its bits in the configuration
// word, each option's value under that mask.
struct Setting {
    std::uint32_t wordAddress = 0;
    std::uint32_t mask = 0;
    std::vector<std::pair<std::string, std::uint32_t>> options; // keyword, value
};

std::vector<Setting> settingsFromListing(const ProcessorProperties &properties)
{
    std::vector<Setting> settings;
    for (const ConfigWord &word : properties.configWords)
        for (const ConfigDirective &directive : word.directives) {
            if (directive.options.size() < 2)
                continue; // nothing to choose
            Setting setting{word.address, 0, {}};
            // The listing gives each option as bits within its own field, so the OR of all options
            // is the field: 0x0, 0x4 and 0x8 give the mask 0xC. Every value lies inside the mask
            // by construction and needs no masking below.
            for (const ConfigOption &option : directive.options)
                setting.mask |= option.value;
            for (const ConfigOption &option : directive.options)
                setting.options.emplace_back(directive.name + "_" + option.name, option.value);
            settings.push_back(std::move(setting));
        }
    return settings;
}

// "OSC_HS_1H" -> "OSC_HS": the PIC18 headers name the configuration byte at the end.
std::string headerKeyword(const std::string &name)
{
    const std::size_t n = name.size();
    // Something must stand before the suffix: "_1H" alone has only three characters and stays
    // whole.
    if (n > 3 && name[n - 3] == '_' && std::isdigit(static_cast<unsigned char>(name[n - 2])) &&
        (name[n - 1] == 'L' || name[n - 1] == 'H'))
        return name.substr(0, n - 3);
    return name;
}

// Turns the header's option values into settings. A setting is skipped when its word has no
// address in the header or when it has fewer than two options to choose from.
std::vector<Setting> settingsFromHeader(const DeviceHeader &header)
{
    std::vector<Setting> settings;
    for (const HeaderConfigSetting &found : header.configSettings) {
        const auto address = header.configAddresses.find("_" + found.word);
        if (address == header.configAddresses.end() || found.options.size() < 2)
            continue;
        Setting setting{address->second, 0, {}};
        // Header values may carry set bits of other fields, so the field is found from the bits in
        // which the options differ. 0xFF, 0xFD and 0xFB differ from the first by 0, 2 and 4, which
        // gives the mask 6 and the values 6, 4 and 2.
        for (const HeaderConfigOption &option : found.options)
            setting.mask |= option.value ^ found.options.front().value;
        std::set<std::uint32_t> seen; // later names of the same value are aliases
        for (const HeaderConfigOption &option : found.options)
            if (seen.insert(option.value & setting.mask).second)
                setting.options.emplace_back(headerKeyword(option.name), option.value & setting.mask);
        settings.push_back(std::move(setting));
    }
    return settings;
}

// Everything read for one part. The stem finds the linker script and the device number, while the
// header's file name finds the part in the listing; the two may differ by a leading "p".
struct Part {
    std::string stem;       // "16f877a"
    std::string name;       // "PIC16F877A"
    std::string headerFile; // "p16f877a.inc"
    DeviceHeader header;
    std::vector<LinkerRegion> regions;
    std::vector<Setting> settings;
    Family family = Family::FourteenBit;
};

// Only a PIC18 script has an access bank. The other two families are told apart by the address of
// the configuration word: 0xFFF means 12-bit, 0x2007 means 14-bit. A script without a
// configuration region counts as 14-bit.
Family familyOf(const std::vector<LinkerRegion> &regions)
{
    const bool accessBank = std::any_of(regions.begin(), regions.end(),
                                        [](const LinkerRegion &r) { return r.kind == "ACCESSBANK"; });
    if (accessBank)
        return Family::Pic18;
    const auto config = codeRegion(regions, Region::Config);
    return config && config->first < 0x2000 ? Family::TwelveBit : Family::FourteenBit;
}

// The fuse entries of a part, at most kMaxFuseEntries: settings with many values give up
// their middle values first, so that every setting keeps a place.
struct Fuse {
    std::uint16_t mask;
    std::uint16_t value;
    std::string keyword;
    std::uint8_t word;
};

// Works on a copy of the settings, since it shortens their option lists. The base is the address
// that counts as configuration word 1, and the number of values given up is added to dropped.
std::vector<Fuse> fusesOf(const Part &part, std::uint32_t base, std::size_t &dropped)
{
    std::vector<Setting> settings = part.settings;
    auto total = [&] {
        std::size_t count = 0;
        for (const Setting &setting : settings)
            count += setting.options.size();
        return count;
    };
    while (total() > kMaxFuseEntries) {
        // Among equally wide settings the first is taken, so it loses one value and the next round
        // goes to another. No setting is emptied while others stay long.
        auto widest = std::max_element(settings.begin(), settings.end(),
                                       [](const Setting &a, const Setting &b) {
                                           return a.options.size() < b.options.size();
                                       });
        // With two options at most in every setting there are no middle values left; the cut at
        // the end then has to enforce the limit.
        if (widest->options.size() < 3)
            break;
        // Removes the last but one, so the first and the last option stay: A B C D becomes A B D,
        // then A D.
        widest->options.erase(widest->options.end() - 2);
        ++dropped;
    }
    std::vector<Fuse> fuses;
    for (const Setting &setting : settings) {
        // A mask of 0 comes from options that all have the same value. An address below the base
        // would wrap around in the unsigned subtraction that follows.
        if (setting.mask == 0 || setting.wordAddress < base)
            continue;
        const std::uint32_t offset = setting.wordAddress - base;
        const bool bytes = part.family == Family::Pic18;
        // PIC18 configuration is addressed by bytes, two to a word, and the odd byte is the high
        // one. Address 0x300003 with base 0x300000 has offset 3, which gives word 2 and a shift of
        // 8, so the mask 0x02 becomes 0x0200. The other families count whole words, and offset 0
        // is word 1.
        const std::uint32_t word = (bytes ? offset / 2 : offset) + 1;
        const unsigned shift = bytes && (offset & 1) ? 8 : 0;
        // Checked before the casts below, which would silently cut a mask wider than 16 bits.
        if (word > 0x3F || (setting.mask << shift) > 0xFFFF)
            continue;
        for (const auto &[keyword, value] : setting.options)
            fuses.push_back({static_cast<std::uint16_t>(setting.mask << shift),
                             static_cast<std::uint16_t>(value << shift), keyword,
                             static_cast<std::uint8_t>(word)});
    }
    if (fuses.size() > kMaxFuseEntries) {
        dropped += fuses.size() - kMaxFuseEntries;
        fuses.resize(kMaxFuseEntries);
    }
    return fuses;
}

// The register list in its coded form: runs where addresses and name numbers both count on,
// stepped groups elsewhere; low registers upwards, those above 1000 downwards, as the reader
// decodes them. Stops before the list would pass its 999 bytes or 512 pairs.
using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// Expects the low registers rising and then the high ones falling, as generateDatabase arranges
// them. Used and pairs track the bytes and registers already coded, and whatever no longer fits is
// added to dropped.
void codeRegisters(devdb::DeviceBuilder &device, const Pairs &ordered, std::size_t &dropped)
{
    std::size_t used = 0;
    std::size_t pairs = 0;
    std::size_t i = 0;
    const std::size_t n = ordered.size();
    const auto direction = [&](std::size_t at) { return ordered[at].first > kDownwardsAbove ? -1 : 1; };
    // Length of the run starting at a position, at least 1 and at most 127. Addresses 5, 6, 7 with
    // name numbers 10, 11, 12 make a run of 3. Above 1000 the addresses have to fall while the
    // numbers still rise.
    const auto runFrom = [&](std::size_t at) {
        std::size_t length = 1;
        while (at + length < n && length < 0x7F &&
               ordered[at + length].first == ordered[at].first + direction(at) * static_cast<int>(length) &&
               ordered[at + length].second == ordered[at].second + length)
            ++length;
        return length;
    };
    while (i < n) {
        const std::size_t run = runFrom(i);
        // A run costs 5 bytes whatever its length, a stepped group 5 bytes plus 2 for each pair
        // after the first. Three registers thus take 5 bytes as a run and 9 as a group. A run that
        // does not fit ends the list; it is not shortened.
        if (run >= 3) {
            if (used + 5 > kRegisterListBytes || pairs + run > kMaxRegisterPairs)
                break;
            device.sfrRun(ordered[i].first, ordered[i].second, static_cast<std::uint8_t>(run));
            used += 5;
            pairs += run;
            i += run;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && j - i < 0x7F) {
            const int addressStep = direction(i) * (ordered[j].first - ordered[j - 1].first);
            const int numberStep = ordered[j].second - ordered[j - 1].second;
            // A step is coded in two bytes: the address distance as 0 to 255 in the direction of
            // the group, the number distance as -128 to 127. The group also ends where a run of
            // three or more begins, since that is cheaper by itself.
            if (addressStep < 0 || addressStep > 0xFF || numberStep < -128 || numberStep > 127 ||
                runFrom(j) >= 3)
                break;
            ++j;
        }
        const std::size_t room = (kRegisterListBytes - std::min(used, kRegisterListBytes));
        std::size_t count = j - i;
        if (room < 5 || pairs >= kMaxRegisterPairs)
            break;
        // Shortens the group to the room left. With 10 bytes free, (10 - 5) / 2 + 1 allows 3
        // pairs, which take 9 bytes. The next round then finds too little room and stops.
        count = std::min({count, (room - 5) / 2 + 1, kMaxRegisterPairs - pairs});
        device.sfrPairs(Pairs(ordered.begin() + static_cast<std::ptrdiff_t>(i),
                              ordered.begin() + static_cast<std::ptrdiff_t>(i + count)));
        used += 5 + 2 * (count - 1);
        pairs += count;
        i += count;
    }
    // The list is coded strictly in order, so everything from the first register that did not fit
    // is lost, and the high registers go before the low ones.
    dropped += n - i;
}

// One name per register address: the last the header gives (TMR1L after TMR1).
std::map<std::uint32_t, std::string> registersOf(const DeviceHeader &header)
{
    // The map keeps the registers sorted by address, which the runs in codeRegisters depend on.
    // Addresses above 0xFFFF are skipped because the register pairs hold 16 bits. Names that
    // become equal when cut to 31 characters share one name number later.
    std::map<std::uint32_t, std::string> byAddress;
    for (const auto &[name, address] : header.registers)
        if (address <= 0xFFFF)
            byAddress[address] = name.substr(0, kRegisterNameChars);
    return byAddress;
}

// Reads lines of a processor name and a hex number. Empty lines and lines starting with "#" are
// skipped, further fields are ignored, and a name given twice keeps its last number.
std::map<std::string, std::uint16_t> readNumbers(const std::string &fileName)
{
    std::map<std::string, std::uint16_t> numbers;
    std::istringstream lines(readText(fileName));
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        std::string hex;
        fields >> name >> hex;
        std::size_t used = 0;
        unsigned long value = 0;
        try {
            value = std::stoul(hex, &used, 16);
        } catch (const std::exception &) {
            used = 0;
        }
        // The number must be used up completely: "12G4" stops after 2 of 4 characters and is
        // refused. A missing number also leaves used at 0, equal to the empty text's size, so it
        // needs the test for an empty field.
        if (name.empty() || used != hex.size() || hex.empty() || value > 0xFFFF)
            throw GputilsError(fileName, lineNumber, "expected a processor name and a hex number");
        numbers[name] = static_cast<std::uint16_t>(value);
    }
    return numbers;
}

// Pairs each header with its linker script and reads both. Headers without a script are passed
// over silently, while a part without settings stays in and gets a note.
std::vector<Part> readParts(const GeneratorInputs &inputs, std::vector<std::string> &notes)
{
    const std::vector<ProcessorProperties> listing =
        parseProcessorListing(readText(inputs.listingFile), inputs.listingFile);
    // The pointers lead into the listing above, which must stay unchanged while this map is in
    // use.
    std::map<std::string, const ProcessorProperties *> byHeader;
    for (const ProcessorProperties &properties : listing)
        byHeader[properties.headerFile] = &properties;

    std::vector<std::pair<std::string, std::string>> found; // stem, header file
    for (const auto &entry : fs::directory_iterator(inputs.headerDir)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".inc")
            continue;
        std::string stem = entry.path().stem().string();
        // The name without its "p" is tried first: p16f877a.inc belongs to 16f877a_g.lkr.
        // Otherwise the whole name has to have a script.
        if (stem.size() > 1 && stem.front() == 'p' &&
            fs::exists(fs::path(inputs.linkerDir) / (stem.substr(1) + "_g.lkr")))
            stem.erase(0, 1);
        else if (!fs::exists(fs::path(inputs.linkerDir) / (stem + "_g.lkr")))
            continue;
        if (stem.rfind("17c", 0) == 0 || stem.rfind("17C", 0) == 0)
            continue; // the PIC17 family: no compiler of ours
        found.emplace_back(stem, file);
    }
    // A directory is listed in no particular order; sorting gives the same database for the same
    // input files.
    std::sort(found.begin(), found.end());

    std::vector<Part> parts;
    for (const auto &[stem, file] : found) {
        Part part;
        part.stem = stem;
        part.name = deviceNameOf(stem);
        part.headerFile = file;
        const std::string headerPath = (fs::path(inputs.headerDir) / file).string();
        const std::string linkerPath = (fs::path(inputs.linkerDir) / (stem + "_g.lkr")).string();
        part.header = parseDeviceHeader(readText(headerPath), headerPath);
        part.regions = parseLinkerScript(readText(linkerPath), linkerPath);
        part.family = familyOf(part.regions);
        // The header's option values; the headers of the J series and a few others give their
        // settings as comments only, and those come from gpasm's listing.
        part.settings = settingsFromHeader(part.header);
        const auto properties = byHeader.find(file);
        if (part.settings.empty() && properties != byHeader.end())
            part.settings = settingsFromListing(*properties->second);
        if (part.settings.empty())
            notes.push_back(part.name + ": no configuration settings in gputils");
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace

// Only a name that starts with a digit gets the prefix: "16f877a" becomes "PIC16F877A", while
// "ps500" becomes just "PS500".
std::string deviceNameOf(const std::string &stem)
{
    const std::string name = asciiUpperCased(stem);
    return !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) ? "PIC" + name
                                                                                     : name;
}

GeneratedDatabase generateDatabase(const GeneratorInputs &inputs)
{
    GeneratedDatabase result;
    std::vector<Part> parts = readParts(inputs, result.notes);
    const std::map<std::string, std::uint16_t> numbers = readNumbers(inputs.numbersFile);

    // Header texts: as many keywords as record 0 holds.
    // The parts the project knows come first, then the most uses per byte of record 0.
    std::map<std::string, int> uses;
    std::set<std::string> ofKnownParts;
    for (const Part &part : parts)
        for (const Setting &setting : part.settings)
            for (const auto &option : setting.options) {
                ++uses[option.first];
                if (isKnownPart(part.name))
                    ofKnownParts.insert(option.first);
            }
    // The map yields the keywords in alphabetical order, and the stable sort keeps that order for
    // ties, so the numbering is reproducible.
    std::vector<std::pair<std::string, int>> byUse(uses.begin(), uses.end());
    std::stable_sort(byUse.begin(), byUse.end(), [&](const auto &a, const auto &b) {
        const bool knownA = ofKnownParts.count(a.first) != 0;
        const bool knownB = ofKnownParts.count(b.first) != 0;
        if (knownA != knownB)
            return knownA;
        // Compares uses per byte, with the NUL counted in, by cross-multiplying instead of
        // dividing. Ten uses of a 4-character keyword against 18 of a 9-character one give 10 * 10
        // = 100 and 18 * 5 = 90, so the shorter one goes first.
        return a.second * (b.first.size() + 1) > b.second * (a.first.size() + 1);
    });
    devdb::HeaderBuilder header;
    std::map<std::string, std::uint16_t> keywordNumbers;
    std::size_t headerBytes = kHeaderTextsFirst + 1; // the second NUL at the end
    for (const auto &[keyword, count] : byUse) {
        // Goes on instead of stopping, because a shorter keyword further down may still fit in the
        // bytes that are left.
        if (header.textCount() >= kMaxKeywords || headerBytes + keyword.size() + 1 > devdb::kRecordSize)
            continue;
        headerBytes += keyword.size() + 1;
        header.text(keyword);
        // Taken after the text was added, so the first keyword has number 1.
        keywordNumbers[keyword] = static_cast<std::uint16_t>(header.textCount());
    }
    if (byUse.size() > keywordNumbers.size())
        result.notes.push_back(std::to_string(byUse.size() - keywordNumbers.size()) +
                               " rarely used configuration keywords have no header text");

    // Register name numbers: the parts with most registers first, each name numbered where
    // it first appears, so that a part's list mostly counts on and codes short.
    std::vector<const Part *> bySize;
    // Indexed like parts. The pointers in bySize give a part's index back by subtracting
    // parts.data(), so parts must not grow or be reordered from here on.
    std::vector<std::map<std::uint32_t, std::string>> registers(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        registers[k] = registersOf(parts[k].header);
        bySize.push_back(&parts[k]);
    }
    std::stable_sort(bySize.begin(), bySize.end(), [&](const Part *a, const Part *b) {
        return registers[static_cast<std::size_t>(a - parts.data())].size() >
               registers[static_cast<std::size_t>(b - parts.data())].size();
    });
    // Numbers start at 1, and the name at index k of names has number k + 1. The emplace fails for
    // a name already known, which then keeps its first number.
    std::map<std::string, std::uint16_t> nameNumbers;
    std::vector<std::string> names;
    for (const Part *part : bySize)
        for (const auto &[address, name] : registers[static_cast<std::size_t>(part - parts.data())])
            if (nameNumbers.emplace(name, static_cast<std::uint16_t>(names.size() + 1)).second)
                names.push_back(name);

    devdb::DatabaseBuilder database;
    database.add(header);
    std::size_t droppedFuses = 0;
    std::size_t droppedKeywords = 0;
    std::size_t droppedRegisters = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part &part = parts[k];
        const std::uint8_t compilerId = part.family == Family::Pic18       ? kCompilerIdPic18
                                        : part.family == Family::TwelveBit ? kCompilerId12
                                                                           : kCompilerId14;
        devdb::DeviceBuilder device(part.name, compilerId);
        device.dataSheet(asciiLowerCased(part.name));
        // The numbers file may name a processor with or without the leading "p"; the form with it
        // wins. A part in neither form gets no device number.
        const auto number = numbers.find("p" + part.stem);
        if (number != numbers.end())
            device.deviceNumber(number->second);
        else if (const auto plain = numbers.find(part.stem); plain != numbers.end())
            device.deviceNumber(plain->second);

        // Program memory: the code pages; a J-series PIC18 keeps its configuration bytes in
        // the last bytes of it.
        std::uint32_t programEnd = 0;
        for (const LinkerRegion &region : part.regions)
            if (region.kind == "CODEPAGE" && regionOf(region) == Region::Program)
                programEnd = std::max(programEnd, region.range.last + 1);
        const auto config = codeRegion(part.regions, Region::Config);
        // A configuration region below 0x200000 lies in program memory itself, so it counts
        // towards the program size and the fuse words start at its first address.
        const bool configInFlash = part.family == Family::Pic18 && config && config->first < 0x200000;
        if (configInFlash)
            programEnd = std::max(programEnd, config->last + 1);
        // PIC18 addresses count bytes, two to a program word: an end of 0x8000 makes 0x4000 words.
        // The other families address words already.
        device.programWords(part.family == Family::Pic18 ? programEnd / 2 : programEnd);
        // The size is given in units of 16: a region from 0x2100 to 0x21FF has 256 places, which
        // makes 16.
        if (const auto eeprom = codeRegion(part.regions, Region::Eeprom))
            device.eepromUnits(static_cast<std::uint16_t>((eeprom->last - eeprom->first + 1) / 16));
        if (config && part.family != Family::Pic18)
            device.configAddress(static_cast<std::uint16_t>(config->first));
        if (const auto ids = codeRegion(part.regions, Region::IdLocations))
            device.idLocation(ids->first);

        const KnownPart facts = knownPartFacts(part.name, part.family == Family::Pic18,
                                               part.family == Family::TwelveBit,
                                               config ? config->first : 0);
        device.deviceId(facts.deviceId, facts.deviceIdMask)
            .algorithm(facts.algorithm)
            .breakpointKind(facts.breakpointKind)
            .dataBreakKind(facts.dataBreakKind)
            .debuggerReleased(facts.released)
            .threeVolt(facts.threeVolt);

        for (const auto &[port, pins] : part.header.portPins)
            if (std::string_view("ABCDEFGHJK").find(port) != std::string_view::npos)
                device.port(port, pins); // the record has no place for port L

        // The address of configuration word 1 for fusesOf. A PIC18 whose configuration is not in
        // flash counts from 0x300000, even if its script has no such region.
        const std::uint32_t base =
            part.family == Family::Pic18 && !configInFlash ? 0x300000 : (config ? config->first : 0);
        int entry = 0;
        for (const Fuse &fuse : fusesOf(part, base, droppedFuses)) {
            const auto keyword = keywordNumbers.find(fuse.keyword);
            // A fuse whose keyword found no place in record 0 is left out before the entry number
            // is raised, so the entries of a device stay numbered without gaps.
            if (keyword == keywordNumbers.end()) {
                ++droppedKeywords;
                continue;
            }
            device.fuse(++entry, fuse.mask, fuse.value, keyword->second, fuse.word);
        }

        Pairs low;
        Pairs high;
        for (const auto &[address, name] : registers[k]) {
            const std::pair<std::uint16_t, std::uint16_t> pair{static_cast<std::uint16_t>(address),
                                                               nameNumbers.at(name)};
            (address > kDownwardsAbove ? high : low).push_back(pair);
            // The address is stored in one byte, hence the limit of 0x100.
            if (name == "OSCCAL" && address < 0x100 && part.family != Family::Pic18)
                device.oscCal(static_cast<std::uint8_t>(address));
        }
        // The map gave rising addresses; the high part is turned round because codeRegisters steps
        // downwards above 1000.
        std::reverse(high.begin(), high.end());
        low.insert(low.end(), high.begin(), high.end());
        codeRegisters(device, low, droppedRegisters);

        // One byte for each of the first 512 addresses, 1 where RAM or a register exists. The
        // range up to maxRam is filled first and the bad ranges are cleared afterwards; the other
        // order would set them again.
        std::string ramMap(kRamMapBytes, '\0');
        for (std::uint32_t address = 0; address < kRamMapBytes && address <= part.header.maxRam; ++address)
            ramMap[address] = 1;
        for (const AddressRange &bad : part.header.badRam)
            for (std::uint32_t address = bad.first; address <= bad.last && address < kRamMapBytes; ++address)
                ramMap[address] = 0;
        device.ramMap(ramMap);

        database.add(device);
        result.parts.push_back(part.name);
    }

    // The names go out in the order of their numbers. A full block is stored before the next name
    // is added, and the last block only if it holds something, so no empty block is written.
    devdb::RegisterNamesBuilder block('b');
    for (const std::string &name : names) {
        if (block.size() == block.capacity()) {
            database.add(block);
            block = devdb::RegisterNamesBuilder('b');
        }
        block.add(name, nameNumbers.at(name));
    }
    if (block.size() > 0)
        database.add(block);

    if (droppedFuses > 0)
        result.notes.push_back(std::to_string(droppedFuses) +
                               " configuration values of parts with more than 130 left out");
    if (droppedKeywords > 0)
        result.notes.push_back(std::to_string(droppedKeywords) +
                               " fuse entries left out for want of a header text");
    if (droppedRegisters > 0)
        result.notes.push_back(std::to_string(droppedRegisters) +
                               " registers left out of register lists that were full");
    result.bytes = database.bytes();
    return result;
}

} // namespace qvx::devdbgen
