// The one writer through which every text of the library reaches the caller's buffer: items
// are appended, long lines wrap at a column, and whatever does not fit is dropped and noted.
#pragma once

#include <cstdint>
#include <string_view>

namespace qvx::watch {

inline constexpr std::string_view kItemLineBreak = "\r\n";

class OutputWriter {
public:
    // Starts a new output into buffer, which holds size bytes: at most size - 1 characters and
    // always a terminating zero, stored at once. A buffer of size 0 (or none) receives nothing
    // and the output counts as truncated. wrapColumn 0 means no wrapping.
    void SetOutputBuffer(char *buffer, std::uint16_t size, bool lineBreakAfterItem,
                         std::uint8_t wrapColumn);

    // Appends text; a text that would pass the wrap column starts on a new line.
    void WriteOutputItem(std::string_view text);
    // Ends an item: a line break when the output asks for one after each item.
    void ItemLineBreak();

    // Whether a character was dropped (or the buffer had no room at all) since the start.
    bool OutputTruncated() const { return m_truncated; }

    std::size_t written() const { return m_written; }
    // Characters that still fit.
    std::size_t room() const { return m_limit - m_written; }
    bool lineBreakAfterItem() const { return m_lineBreak; }
    std::size_t column() const { return m_column; }

private:
    void store(std::string_view text);

    char *m_buffer = nullptr;
    std::size_t m_limit = 0; // characters; the zero goes after them
    bool m_lineBreak = false;
    std::size_t m_wrapColumn = 0;
    std::size_t m_written = 0;
    std::size_t m_column = 0;
    bool m_truncated = false;
};

// How each export sets up the writer.
struct OutputSetup {
    bool lineBreakAfterItem = false;
    std::uint8_t wrapColumn = 0;
};

// GET_SYMBOL_LIST and GET_FUNCTION_PARAMETERS: one item a line, wrapped at 80.
inline constexpr OutputSetup kListOutput{true, 80};
// INTERPRET_STACK and INTERPRET_STACK2: one frame a line.
inline constexpr OutputSetup kStackOutput{true, 0};
// FIND_FUNCTION's return watch (a 40-byte buffer).
inline constexpr OutputSetup kReturnWatchOutput{false, 40};

// EVALUATE and EVALUATE2: Flags bit 0x100 ends each item with a line break; bit 0x200 wraps at
// the column in Flags' low byte.
constexpr OutputSetup evaluateOutput(std::uint32_t flags)
{
    return {(flags & 0x100) != 0,
            static_cast<std::uint8_t>((flags & 0x200) != 0 ? flags & 0xFF : 0)};
}

} // namespace qvx::watch
