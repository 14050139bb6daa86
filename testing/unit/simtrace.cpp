/*
 * Collects trace entries in the order they are added and renders them, or raw bytes, as text.
 */
#include "testing/unit/simtrace.h"

#include <cstdio>

namespace qvx::sim {

void SimTrace::add(SimTime at, std::string_view unit, std::string what)
{
    m_entries.push_back({at, std::string(unit), std::move(what)});
}

std::string SimTrace::text() const
{
    std::string text;
    for (const TraceEntry &entry : m_entries) {
        char time[32];
        // The widest 64-bit time takes 20 characters, so it fits the buffer together with " ms ".
        std::snprintf(time, sizeof time, "%7lld ms ", static_cast<long long>(entry.at));
        text += time;
        text += entry.unit;
        text += ": ";
        text += entry.what;
        text += '\n';
    }
    return text;
}

std::string hexBytes(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        if (!text.empty())
            text += ' ';
        // Without the cast, 0x90 would become a negative index where char is signed.
        const auto value = static_cast<unsigned char>(byte);
        text += kDigits[value >> 4];
        text += kDigits[value & 0xF];
    }
    return text;
}

} // namespace qvx::sim
