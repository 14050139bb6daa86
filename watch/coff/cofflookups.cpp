// The COFF forms of the by-format exports. A reader fault in any of them answers 0x8000.
#include "common/coff/coff_error.h"
#include "watch/coff/coffframes.h"
#include "watch/library/watchlibrary.h"

namespace qvx::watch {

namespace {

template <class Query>
std::uint16_t catchingCoffErrors(Query &&query)
{
    // Only reader faults turn into a result code; other exceptions pass through to the caller.
    try {
        return query();
    } catch (const TCoffError &) {
        return QVXWATCH_COD_FORMAT;
    }
}

} // namespace

std::uint16_t WatchLibrary::coffFileName(std::uint16_t index, char *dest)
{
    return catchingCoffErrors([&]() -> std::uint16_t {
        const auto &names = m_coffSide.fileNames();
        // An index past the list also copies an empty name, along with the not-found result.
        if (index >= names.size()) {
            copyName("", dest);
            return QVXWATCH_NOT_FOUND;
        }
        copyName(names[index], dest);
        return QVXWATCH_DONE;
    });
}

std::uint16_t WatchLibrary::coffFindFunction(std::uint32_t address, std::uint32_t *endAddress,
                                             char *name, char *returnWatch)
{
    return catchingCoffErrors([&]() -> std::uint16_t {
        // An address outside all functions is not reported by the result: the caller sees an empty
        // name and an end address of 0.
        const CoffFunctionInfo *function = m_coffSide.functionAt(address);
        copyName(function ? function->name : "", name);
        if (endAddress)
            *endAddress = function ? function->end : 0;
        // COFF files carry no return watch: the buffer gets an empty text.
        m_writer.SetOutputBuffer(returnWatch, QVXWATCH_RETURN_WATCH_SIZE,
                                 kReturnWatchOutput.lineBreakAfterItem,
                                 kReturnWatchOutput.wrapColumn);
        return m_writer.OutputTruncated() ? QVXWATCH_TRUNCATED : QVXWATCH_DONE;
    });
}

std::uint16_t WatchLibrary::coffFindLine(std::uint8_t kind, std::uint32_t *fileIndex,
                                         std::uint32_t *line, std::uint32_t *listLine,
                                         std::uint32_t *address, std::uint8_t *exact)
{
    return catchingCoffErrors([&]() -> std::uint16_t {
        // All five pointers are required whatever the kind, since each value is read below before
        // the kind is looked at.
        if (!fileIndex || !line || !listLine || !address || !exact)
            return QVXWATCH_NOT_FOUND;
        // The search works on a copy because it may change the place and still fail, as when a
        // source line has an address but no list line. The caller's values are replaced only on
        // success, and a field the kind does not set comes back as it was passed in.
        LinePlace place{*fileIndex, *line, *listLine, *address, *exact};
        const std::uint16_t result = m_coffSide.findLine(kind, place);
        if (result == QVXWATCH_DONE) {
            *fileIndex = place.file;
            *line = place.line;
            *listLine = place.listLine;
            *address = place.address;
            *exact = place.exact;
        }
        return result;
    });
}

std::uint16_t WatchLibrary::coffFunctionAddr(const char *name, std::uint32_t *address)
{
    return catchingCoffErrors([&]() -> std::uint16_t {
        // A null name is searched for as an empty one, and a null address pointer turns the call
        // into a mere test for existence.
        const CoffFunctionInfo *function =
            m_coffSide.functionNamed(name ? name : "", m_tables.compare);
        if (!function)
            return QVXWATCH_NOT_FOUND;
        if (address)
            *address = function->start;
        return QVXWATCH_DONE;
    });
}

std::uint16_t WatchLibrary::coffStack(std::uint32_t pc, std::uint8_t count,
                                      const std::uint32_t *stack, char *buffer,
                                      std::uint16_t size)
{
    return catchingCoffErrors([&]() -> std::uint16_t {
        // Testing here, ahead of the same test in writeCoffStack, keeps the output buffer from
        // being set up when there is no extension.
        if (!m_coffSide.coff().HasExtension())
            return QVXWATCH_NO_EXTENSION;
        m_writer.SetOutputBuffer(buffer, size, kStackOutput.lineBreakAfterItem,
                                 kStackOutput.wrapColumn);
        return writeCoffStack(m_coffSide, m_tables, m_memory, m_writer, pc, count, stack);
    });
}

} // namespace qvx::watch
