// The bytes as an INI file through IniFile: every read over what the file holds, then writes
// whose effect the reads must show.
#include <string>

#include "platform/inifile.h"
#include "platform/ioerror.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

int fuzzIni(const std::uint8_t *data, std::size_t size)
{
    IniFile ini(scratchFile("fuzz.ini", data, size));
    // Every read stats the file (reads see other writers), so each key is read once, in turns
    // of the three kinds; the listings must name what exists.
    const auto sections = ini.ReadSections();
    int turn = 0;
    for (const std::string &section : sections) {
        const auto values = ini.ReadSectionValues(section);
        const auto keys = ini.ReadSection(section);
        if (keys.size() != values.size())
            oracleFailed("the section's keys and values do not pair");
        if (keys.empty() && !ini.SectionExists(section))
            oracleFailed("a listed section does not exist");
        for (const std::string &key : keys) {
            switch (turn++ % 3) {
            case 0:
                if (!ini.ValueExists(section, key))
                    oracleFailed("a listed key does not exist");
                break;
            case 1:
                ini.ReadInteger(section, key, 7);
                break;
            default:
                ini.ReadBool(section, key, true);
                break;
            }
        }
    }
    ini.ReadString("missing section", "key", "default");

    // Writes into the file as it is: a key of the first section, a new key, a new section.
    const std::string first = sections.empty() ? std::string("new") : sections.front();
    try {
        const auto keys = ini.ReadSection(first);
        const std::string key = keys.empty() ? std::string("k") : keys.front();
        ini.WriteString(first, key, "fuzz value");
        if (ini.ReadString(first, key, "") != "fuzz value")
            oracleFailed("a written value does not read back");
        ini.WriteInteger(first, "fuzz-number", -42);
        if (ini.ReadInteger(first, "fuzz-number", 0) != -42)
            oracleFailed("a written number does not read back");
        ini.WriteBool("Fuzz Section", "flag", true);
        if (!ini.ReadBool("fuzz section", "FLAG", false))
            oracleFailed("a new section's key does not read back");
        ini.DeleteKey(first, key);
        if (ini.ValueExists(first, key))
            oracleFailed("a deleted key still reads");
        ini.EraseSection(first);
        if (ini.SectionExists(first))
            oracleFailed("an erased section still reads");
    } catch (const IoError &) {
        // a name the file format cannot hold
    }
    return 0;
}

} // namespace qvx::fuzz
