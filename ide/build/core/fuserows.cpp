/*
 * Builds the fuse list by walking the device record's entries, turning each mask into a position
 * and each keyword number into text, then attaching a description and sorting by keyword.
 */
#include "ide/build/core/fuserows.h"

#include <algorithm>
#include <bit>

#include "common/zk_chipr.h"
#include "ide/build/core/devicetext.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// A header text ends at its NUL, when it carries one.
std::string withoutNul(std::string text)
{
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

} // namespace

std::string FusePosition(std::uint8_t word, std::uint16_t mask)
{
    // Mask 0x0020 in word 1 has its lowest set bit at 5 and gives "1.05"; 0x3000 gives "1.12".
    const int bit = std::countr_zero(mask);
    return std::to_string(word) + (bit < 10 ? ".0" : ".") + std::to_string(bit);
}

std::vector<FuseRow> FuseRows(const DeviceRecord &record, const std::vector<std::string> &fuseLines,
                              const std::function<std::string(int)> &headerText)
{
    std::vector<FuseRow> rows;
    for (int entry = 1; entry <= kReviewedFuseEntries; ++entry) {
        const std::uint16_t mask = GetFuseMask(record, entry);
        if (mask == 0)
            continue;
        // The NUL must go before the comparison, or a "RESERVED" that carries one would not match
        // and would be listed.
        std::string keyword = withoutNul(headerText(GetFuseKeywordIndex(record, entry)));
        if (equalsIgnoringCase(keyword, "RESERVED"))
            continue;
        std::string description = FirstDescription(fuseLines, keyword);
        rows.push_back({FusePosition(GetFuseWordNumber(record, entry), mask), std::move(keyword),
                        std::move(description)});
    }
    // The stable sort keeps entry order among rows whose keywords differ at most in case.
    std::stable_sort(rows.begin(), rows.end(), [](const FuseRow &a, const FuseRow &b) {
        return compareIgnoringCase(a.keyword, b.keyword) < 0;
    });
    return rows;
}

} // namespace qvx
