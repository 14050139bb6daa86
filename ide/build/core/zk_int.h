// zk_int: the names the compiler's interrupt directives give the bits of a device record's
// interrupt set. What bit k is called depends on the device's family: one name table per
// family letter ('D', 'H', 'M', 'S', 'U'); other families have none. The same name may stand
// at several places, since different bits of different parts share a keyword.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/devicerecord.h"

namespace qvx {

// The table of a family letter, entry k - 1 naming bit k; empty for a family without one.
std::span<const std::string_view> InterruptNameTable(char FamilyLetter);

// Makes the family's table current (no table for other letters).
void SelectInterruptTable(char FamilyLetter);
// The name of the bit in the current table; empty when the table has fewer entries.
std::string GetInterruptName(int Bit);

struct InterruptRow {
    std::string name;
    std::string description;
    friend bool operator==(const InterruptRow &, const InterruptRow &) = default;
};

// The rows of the interrupts set in the record (bits 1-127) that the record's family names,
// each with the description of the last "ints.txt" line of its name, sorted by description.
// Bits the table does not name give no row.
std::vector<InterruptRow> InterruptRows(const DeviceRecord &record,
                                        const std::vector<std::string> &intsLines);

} // namespace qvx
