// The forms in which file compare matches lines: upper-cased when case is ignored, and for
// compiler listings without the columns and operands that move when code is relinked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

enum class ListingKind : std::uint8_t {
    None = 0,
    Qvx = 2,   // a listing of our own compiler
    Mpasm = 3, // an MPASM listing
    Pic = 4,   // another PIC listing
};

struct CompareSettings {
    bool IgnoreCase = false;
    bool IgnoreMovlw = false;
    bool IgnoreMovlb = false;
    bool RamAddresses = false;
    bool RomAddresses = false;

    bool ignoresAddresses() const { return RamAddresses || RomAddresses; }
};

// The kind both listings share, judged from their (trimmed) first lines; None when they share
// none of the kinds or a line is shorter than 5 characters.
ListingKind detectListingKind(std::string_view firstLine1, std::string_view firstLine2);

// The form of one (trimmed) line that is compared.
std::string normaliseCompareLine(std::string_view line, const CompareSettings &settings, ListingKind kind);
// The same into form, reusing its storage.
void normaliseCompareLine(std::string_view line, const CompareSettings &settings, ListingKind kind,
                          std::string &form);

// Removes the register operand of an instruction that names a file register at 1-based
// position p (see the .cpp); positions past the end of the line remove nothing.
void removeRegisterOperand(std::string &line, std::size_t p);

} // namespace qvx
