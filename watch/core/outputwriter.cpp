/*
 * Appends texts to a caller's buffer and keeps it zero-terminated after each step. SetOutputBuffer
 * has to run first, as it sets the limit and clears the counters. WriteOutputItem then decides on
 * wrapping, and store copies what fits.
 */
#include "watch/core/outputwriter.h"

namespace qvx::watch {

void OutputWriter::SetOutputBuffer(char *buffer, std::uint16_t size, bool lineBreakAfterItem,
                                   std::uint8_t wrapColumn)
{
    m_buffer = size > 0 ? buffer : nullptr;
    m_limit = m_buffer ? size - 1u : 0;
    m_lineBreak = lineBreakAfterItem;
    m_wrapColumn = wrapColumn;
    m_written = 0;
    m_column = 0;
    // With no room even for the zero nothing may be stored, not even the zero.
    m_truncated = m_buffer == nullptr;
    if (m_buffer)
        m_buffer[0] = '\0';
}

void OutputWriter::WriteOutputItem(std::string_view text)
{
    // At wrap column 80 and column 70, 10 more characters stay on the line and 11 go to a new one.
    if (text == kItemLineBreak)
        m_column = 0;
    else if (m_wrapColumn != 0 && m_column + text.size() > m_wrapColumn)
        WriteOutputItem(kItemLineBreak);
    store(text);
}

void OutputWriter::ItemLineBreak()
{
    if (m_lineBreak)
        WriteOutputItem(kItemLineBreak);
}

void OutputWriter::store(std::string_view text)
{
    if (!m_buffer)
        return; // already counted as truncated
    for (const char c : text) {
        if (m_written >= m_limit) {
            m_truncated = true;
            break;
        }
        m_buffer[m_written++] = c;
        ++m_column;
    }
    // m_written never passes m_limit, so the zero lands at size - 1 at most.
    m_buffer[m_written] = '\0';
}

} // namespace qvx::watch
