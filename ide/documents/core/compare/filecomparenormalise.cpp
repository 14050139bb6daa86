#include "ide/documents/core/compare/filecomparenormalise.h"
#include "platform/textkit.h"

#include <algorithm>
#include <array>

namespace qvx {

namespace {

// Positions below are 1-based, as the listing columns are counted; every one is clamped to the
// line, so a short line is never read or cut outside itself.
char charAt(const std::string &s, std::size_t pos)
{
    return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0';
}

void eraseAt(std::string &s, std::size_t pos, std::size_t count)
{
    if (pos >= 1 && pos <= s.size())
        s.erase(pos - 1, count);
}

void blankRange(std::string &s, std::size_t from, std::size_t to)
{
    for (std::size_t pos = from; pos <= to && pos <= s.size(); ++pos)
        s[pos - 1] = ' ';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isOperandChar(char c)
{
    return isHexDigit(c) || c == ',' || c == '.';
}

bool contains(std::string_view s, std::string_view part)
{
    return s.find(part) != std::string_view::npos;
}

// One or more hex digits of either case, ended by a blank or the end of the line.
bool beginsWithHexNumber(std::string_view s)
{
    const auto end = std::find_if_not(s.begin(), s.end(), isHexDigit);
    return end != s.begin() && (end == s.end() || *end == ' ');
}

// Removes the address (the characters before the first blank) and `more` characters after it;
// a line without a blank is all address.
void eraseAddressAnd(std::string &s, std::size_t more)
{
    const std::size_t blank = s.find(' ');
    if (blank == std::string::npos)
        s.clear();
    else
        s.erase(0, blank + more);
}

// The program-address column of each kind; false when the line has none. What remains starts
// with the mnemonic, whose register operand then lies at position 3 as it lies at 10 (kind 2),
// 29 (kind 3) and 23 (kind 4) in the whole line.
bool removeAddressColumn(std::string &s, ListingKind kind)
{
    switch (kind) {
    case ListingKind::Qvx:
        if (charAt(s, 5) != ':' && charAt(s, 6) != ':')
            return false;
        eraseAddressAnd(s, 2);
        return true;
    case ListingKind::Mpasm:
        if (!beginsWithHexNumber(s))
            return false;
        eraseAddressAnd(s, 22);
        return true;
    case ListingKind::Pic:
        if (!beginsWithHexNumber(s))
            return false;
        s.erase(0, 20);
        return true;
    case ListingKind::None:
        break;
    }
    return false;
}

// Branches whose target moves with the code; only the mnemonic's first 4 characters count.
bool isBranch(std::string_view s)
{
    static constexpr std::array<std::string_view, 8> kBranches = {"GOTO", "CALL", "BC ", "BZ",
                                                                  "BN",   "BOV",  "RCALL", "BRA"};
    return std::any_of(kBranches.begin(), kBranches.end(),
                       [&](std::string_view branch) { return s.starts_with(branch); });
}

// Without the address column removed: the columns of kinds 3 and 4 that hold code or line
// numbers are blanked in lines with an address, and the register operand is removed.
struct RamColumns {
    bool needsAddress;
    std::size_t blanks[2][2]; // 1-based ranges; {0, 0} for none
    std::size_t operand;
};

void removeRegisterAddress(std::string &s, ListingKind kind)
{
    RamColumns columns{};
    switch (kind) {
    case ListingKind::Qvx:
        columns = {false, {{0, 0}, {0, 0}}, 10};
        break;
    case ListingKind::Mpasm:
        columns = {true, {{6, 9}, {21, 25}}, 29};
        break;
    case ListingKind::Pic:
        columns = {true, {{1, 4}, {15, 18}}, 23};
        break;
    case ListingKind::None:
        return;
    }
    if (columns.needsAddress && !beginsWithHexNumber(s))
        return;
    for (const auto &range : columns.blanks) {
        if (range[0] != 0)
            blankRange(s, range[0], range[1]);
    }
    removeRegisterOperand(s, columns.operand);
}

} // namespace

ListingKind detectListingKind(std::string_view firstLine1, std::string_view firstLine2)
{
    if (firstLine1.size() < 5 || firstLine2.size() < 5)
        return ListingKind::None;
    const auto both = [&](std::string_view mark) { return contains(firstLine1, mark) && contains(firstLine2, mark); };
    if (both("QVX"))
        return ListingKind::Qvx;
    if (both("MPASM"))
        return ListingKind::Mpasm;
    if (both("PIC"))
        return ListingKind::Pic;
    return ListingKind::None;
}

// Nothing is removed from RETFIE, from an instruction without "F" at p..p + 2 (no file
// register) or from a line not longer than p + 2. Otherwise an "x" at q = p + 5 (of "0x") and
// the run of hex digits, "," and "." from q go; with "FF" at p + 1 (two register operands) one
// more character and the next such run go too.
void removeRegisterOperand(std::string &line, std::size_t p)
{
    if (contains(line, "RETFIE") || line.size() <= p + 2)
        return;
    if (charAt(line, p) != 'F' && charAt(line, p + 1) != 'F' && charAt(line, p + 2) != 'F')
        return;
    const std::size_t q = p + 5;
    const auto eraseOperandRun = [&] {
        std::size_t end = q;
        while (isOperandChar(charAt(line, end)))
            ++end;
        eraseAt(line, q, end - q);
    };
    const bool twoOperands = charAt(line, p + 1) == 'F' && charAt(line, p + 2) == 'F';
    if (charAt(line, q) == 'x' || charAt(line, q) == 'X')
        eraseAt(line, q, 1);
    eraseOperandRun();
    if (twoOperands) {
        eraseAt(line, q, 1);
        eraseOperandRun();
    }
}

void normaliseCompareLine(std::string_view line, const CompareSettings &settings, ListingKind kind,
                          std::string &form)
{
    std::string &s = form;
    s.assign(line);
    if (settings.IgnoreCase) {
        for (char &c : s) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (settings.RomAddresses && s.size() > 4) {
        if (!removeAddressColumn(s, kind))
            return;
        if (isBranch(s))
            s.resize(std::min<std::size_t>(s.size(), 4));
        else if (settings.RamAddresses)
            removeRegisterOperand(s, 3);
        return;
    }
    if (settings.RamAddresses && s.size() > 16)
        removeRegisterAddress(s, kind);
}

std::string normaliseCompareLine(std::string_view line, const CompareSettings &settings, ListingKind kind)
{
    std::string form;
    normaliseCompareLine(line, settings, kind, form);
    return form;
}

} // namespace qvx
