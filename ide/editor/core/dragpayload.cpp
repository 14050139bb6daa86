/*
 * Serves dragged text to the drop side in a single format. DragPayload checks a requested format
 * and hands out copies of its text, and EnumFormatEtc makes an enumerator that walks the payload's
 * formats by index. The enumerator shares ownership of the payload, so it stays usable after the
 * drag's own reference is gone.
 */
#include "ide/editor/core/dragpayload.h"

#include <algorithm>

namespace qvx {

namespace {

bool isPlainText(const DragFormat &format)
{
    // The medium is a set of bits, so a request that accepts several kinds passes if global memory
    // is among them: 5 & 1 is 1. The index and target device are not compared.
    return format.clipFormat == kTextClipFormat && format.aspect == kContentAspect &&
           (format.medium & kGlobalMemoryMedium) != 0;
}

} // namespace

DragAnswer DragPayload::QueryGetData(const DragFormat &format) const
{
    return isPlainText(format) ? DragAnswer::Ok : DragAnswer::BadFormat;
}

DragAnswer DragPayload::GetData(const DragFormat &format, DragMedium &medium) const
{
    // Cleared before the check, so a refused request leaves no earlier text behind.
    medium = DragMedium{};
    if (!isPlainText(format))
        return DragAnswer::BadFormat;
    medium.type = kGlobalMemoryMedium;
    medium.text = m_text; // the requester's own copy
    return DragAnswer::Ok;
}

std::optional<DragFormat> DragPayload::FormatAt(int index) const
{
    if (index != 0)
        return std::nullopt;
    DragFormat format;
    format.index = 0;
    return format;
}

// Asking for three formats from index 0 copies one, sets fetched to 1 and answers False, so a
// caller must read fetched even then.
DragAnswer DragFormatEnumerator::Next(std::span<DragFormat> out, int *fetched)
{
    int copied = 0;
    if (m_payload) {
        const int count = m_payload->FormatCount();
        while (static_cast<std::size_t>(copied) < out.size() && m_index < count) {
            if (const auto format = m_payload->FormatAt(m_index))
                out[static_cast<std::size_t>(copied)] = *format;
            ++copied;
            ++m_index;
        }
    }
    if (fetched)
        *fetched = copied;
    if (!m_payload)
        return DragAnswer::False;
    return static_cast<std::size_t>(copied) == out.size() ? DragAnswer::Ok : DragAnswer::False;
}

// A negative count skips nothing. With one format, Skip(1) from index 0 answers Ok at index 1, and
// another Skip(1) answers False and stays there.
DragAnswer DragFormatEnumerator::Skip(int count)
{
    if (!m_payload)
        return DragAnswer::False;
    const int total = m_payload->FormatCount();
    // Counted in 64 bits so that a huge skip cannot wrap round.
    const std::int64_t next = std::int64_t(m_index) + std::max(count, 0);
    if (next > total) {
        m_index = total;
        return DragAnswer::False;
    }
    m_index = static_cast<int>(next);
    return DragAnswer::Ok;
}

DragAnswer DragFormatEnumerator::Reset()
{
    m_index = 0;
    return DragAnswer::Ok;
}

DragAnswer EnumFormatEtc(const std::shared_ptr<const DragPayload> &payload,
                         EnumDirection direction, std::optional<DragFormatEnumerator> &out)
{
    out.reset();
    if (direction != EnumDirection::Get)
        return DragAnswer::NotImplemented;
    out.emplace(payload);
    return DragAnswer::Ok;
}

void NoteDragModulesStarted(const std::function<void(const std::string &)> &trace)
{
    static bool noted = false;
    if (noted)
        return;
    // Set before the calls, so a trace that leads back here does not write the names again.
    noted = true;
    trace("hvdragsource");
    trace("hvdroptarget");
}

} // namespace qvx
