/*
 * Brings the texts of two disassemblers into one notation so that they can be compared as strings.
 * Each canonical function cuts off the mnemonic, splits the operands, rewrites them as plain hex
 * and joins them again. The target disassembler leaves some operands implicit or symbolic, so
 * canonicalOurs also spells out the access bit, the destination and the CALL flag; gpdasm prints
 * them as numbers already.
 */
#include "testing/gputils/canonical.h"

#include <set>

#include "platform/textkit.h"

namespace qvx::gputils {

std::string upper(std::string_view text)
{
    return asciiUpperCased(text);
}

std::vector<std::string> splitOperands(std::string_view operands, std::string_view separators)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : operands) {
        if (c == ' ')
            continue;
        // An empty token between two separators is kept, so the later operands hold their
        // positions.
        if (separators.find(c) != std::string_view::npos) {
            tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // Keeps an empty last operand after a separator, so "5," gives "5" and "", while blank input
    // gives an empty list.
    if (!token.empty() || !tokens.empty())
        tokens.push_back(token);
    return tokens;
}

std::optional<std::uint32_t> parseHex(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    // Checked after the prefix is gone: eight digits are 32 bits, so the cast below cannot lose
    // any.
    if (text.size() > 8)
        return std::nullopt;
    const std::optional<std::uint64_t> value = qvx::parseHex(text);
    return value ? std::optional<std::uint32_t>(std::uint32_t(*value)) : std::nullopt;
}

std::string hexText(std::uint32_t value)
{
    return qvx::hexText(value);
}

std::string joinCanonical(const std::string &mnemonic, const std::vector<std::string> &operands)
{
    std::string result = mnemonic;
    for (std::size_t i = 0; i < operands.size(); ++i)
        result += (i == 0 ? " " : ",") + operands[i];
    return result;
}

namespace {

// PIC18 mnemonics whose first operand is a file register with its access bit.
const std::set<std::string> kPic18FileOps = {
    "MULWF", "DECF",  "IORWF",  "ANDWF",  "XORWF",  "COMF",   "ADDWFC", "ADDWF",  "INCF",
    "DECFSZ", "RRCF", "RLCF",   "SWAPF",  "INCFSZ", "RRNCF",  "RLNCF",  "INFSNZ", "DCFSNZ",
    "MOVF",  "SUBFWB", "SUBWFB", "SUBWF", "CPFSLT", "CPFSEQ", "CPFSGT", "TSTFSZ", "SETF",
    "CLRF",  "NEGF",  "MOVWF",  "BTG",    "BSF",    "BCF",    "BTFSS",  "BTFSC"};

} // namespace

std::string canonicalOurs(char family, const std::string &text)
{
    if (text.empty() || text == "???")
        return text;
    const std::size_t space = text.find(' ');
    // Without a blank, space is npos and substr takes the whole text as the mnemonic.
    const std::string mnemonic = text.substr(0, space);
    std::vector<std::string> tokens =
        space == std::string::npos ? std::vector<std::string>{}
                                   : splitOperands(std::string_view(text).substr(space), ",.");
    std::vector<std::string> operands;
    // Held back until the loop ends because the access bit comes last: "ADDWF  02,F" becomes the
    // values 2, 1, 0.
    std::optional<std::uint32_t> accessBit;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::string token = tokens[i];
        if (family == 'H' && i == 0 && kPic18FileOps.count(mnemonic)) {
            // x25 is banked; F80-FFF is the access bank's SFR half, f + F00
            accessBit = token.starts_with('x') ? 1 : 0;
            // An unreadable register becomes FFFFFFFF, which is outside the range below and so
            // stays visible in the result.
            std::uint32_t f = parseHex(*accessBit ? token.substr(1) : token).value_or(~0u);
            if (!*accessBit && f >= 0xF80 && f <= 0xFFF)
                f -= 0xF00;
            operands.push_back(hexText(f));
            continue;
        }
        // The first operand is exempt, since a lone F there is the hex number 15.
        if (i > 0 && (token == "W" || token == "F")) { // the destination d
            operands.push_back(token == "W" ? "0" : "1");
            continue;
        }
        // "LFSR  FSR2,345" gives the values 2 and 345.
        if (token.starts_with("FSR"))
            token = token.substr(3);
        const auto value = parseHex(token);
        operands.push_back(value ? hexText(*value) : token);
    }
    if (accessBit)
        operands.push_back(hexText(*accessBit));
    if (family == 'H' && mnemonic == "CALL" && operands.size() == 1)
        operands.push_back("0"); // ",1" is printed only for the fast form
    return joinCanonical(mnemonic, operands);
}

std::string canonicalGpdasm(const std::string &text)
{
    if (text.empty())
        return text;
    const std::size_t space = text.find(' ');
    const std::string mnemonic = upper(text.substr(0, space));
    std::vector<std::string> operands;
    if (space != std::string::npos) {
        for (const std::string &token : splitOperands(std::string_view(text).substr(space), ",")) {
            const auto value = parseHex(token);
            // An operand that is not hex is kept as upper-case text, so differences in case alone
            // do not count.
            operands.push_back(value ? hexText(*value) : upper(token));
        }
    }
    return joinCanonical(mnemonic, operands);
}

} // namespace qvx::gputils
