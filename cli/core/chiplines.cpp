/*
 * Writes the chip list line of a device and gets the header file name back from such a line, the
 * tab after the name marking where to cut.
 */
#include "cli/core/chiplines.h"

#include "common/devicerecord.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::size_t kNameColumn = 33;

struct IdText {
    int id;
    const char *text;
};
// The ids are the bits set in kChipListFamilies: 0x5F is bits 0 to 4 and 6.
constexpr IdText kIdTexts[] = {
    {0, "ZKA"}, {1, "ZKE"}, {2, "ZKY"}, {3, "ZKI"}, {4, "\tZKR"}, {6, "ZKO"},
};

} // namespace

std::optional<std::string> ChipListLine(const DeviceRecord &record)
{
    for (const IdText &entry : kIdTexts) {
        if (entry.id != record.compilerId())
            continue;
        std::string line = (record.name() + "\t").substr(0, kNameColumn);
        return line + entry.text;
    }
    return std::nullopt;
}

std::string ChipHeaderFileName(std::string_view line)
{
    std::string_view name = line.substr(0, line.find('\t'));
    if (startsWithIgnoringCase(name, "PIC"))
        name.remove_prefix(3);
    return std::string(name) + ".h";
}

} // namespace qvx
