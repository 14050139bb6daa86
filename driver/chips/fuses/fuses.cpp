/*
 * Answers questions about a device's configuration fuses by walking its fuse table. The public
 * functions that need the table share one scan, which hands each numbered entry and its keyword to
 * a visitor; they differ only in what they gather. Nothing is cached, so each call reads the table
 * afresh.
 */
#include "driver/chips/fuses/fuses.h"

#include <algorithm>
#include <string_view>

#include "common/zk_chipr.h"
#include "driver/runtime/deviceinfo.h"
#include "driver/texts.h"

namespace qvx {

namespace {

constexpr int kFamily14Bit = 1;
constexpr int kFamily24Bit = 6;
constexpr int kFamily24BitConfigWords = 7;

std::string keywordOf(const DeviceRecord &device, int entry)
{
    return GetHeaderString(GetFuseKeywordIndex(device, entry));
}

// Calls visit(entry, keyword) for each entry up to the first without a keyword.
template <class Visit>
void forEachFuse(const DeviceRecord &device, Visit &&visit)
{
    // The table has no stored length here: an entry behind a gap in the keywords is not reached.
    for (int entry = 1;; ++entry) {
        const std::string keyword = keywordOf(device, entry);
        if (keyword.empty())
            return;
        visit(entry, keyword);
    }
}

std::optional<std::uint16_t> lastValueNamed(const DeviceRecord &device, std::string_view name)
{
    if (device.compilerId() != kFamily14Bit)
        return std::nullopt;
    std::optional<std::uint16_t> found;
    forEachFuse(device, [&](int entry, const std::string &keyword) {
        // A later match overwrites an earlier one, which makes the last entry win.
        if (keyword == name)
            found = GetFuseValue(device, entry) & GetFuseMask(device, entry);
    });
    return found;
}

} // namespace

int HighestConfigWord(const DeviceRecord &Device)
{
    if (Device.compilerId() == kFamily24Bit)
        return kFamily24BitConfigWords;
    // Starting at 1 gives an empty table one configuration word.
    int highest = 1;
    forEachFuse(Device, [&](int entry, const std::string &) {
        highest = std::max<int>(highest, GetFuseWordNumber(Device, entry));
    });
    return highest;
}

std::string FuseNames(const DeviceRecord &Device, int Word, std::uint16_t Value)
{
    std::string names;
    forEachFuse(Device, [&](int entry, const std::string &keyword) {
        const std::uint16_t mask = GetFuseMask(Device, entry);
        // A zero mask with a zero value would match whatever Value holds, hence the mask test.
        // With mask 0x0003 and entry value 0x0002, a Value of 0x3FF2 selects the entry.
        if (GetFuseWordNumber(Device, entry) == Word && mask != 0 &&
            (Value & mask) == GetFuseValue(Device, entry)) {
            names += ' ';
            names += keyword;
        }
    });
    return names;
}

std::optional<std::uint16_t> GetReservedMask(const DeviceRecord &Device)
{
    return lastValueNamed(Device, texts::kReservedFuse);
}

std::optional<std::uint16_t> GetNoDebugValue(const DeviceRecord &Device)
{
    return lastValueNamed(Device, texts::kNoDebugFuse);
}

} // namespace qvx
