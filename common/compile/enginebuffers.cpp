/*
 * Moves texts between std::string and the fixed char arrays of an engine call. fillEngineBuffers
 * clears all the buffers, then copies text by text and stops at the first that does not fit;
 * engineText reads a buffer back after the call.
 */
#include "common/compile/enginebuffers.h"

#include <cstring>
#include <utility>

namespace qvx {

namespace {

template <std::size_t Size>
bool copyText(char (&buffer)[Size], const std::string &text)
{
    // An equal length is refused too, as the closing zero needs a byte: 8 bytes take 7 characters.
    if (text.size() >= Size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

std::string dottedExtension(std::string_view extension)
{
    if (extension.empty() || extension.front() == '.')
        return std::string(extension);
    return "." + std::string(extension);
}

std::string sourceFileName(std::string_view fileBase, std::string_view extension)
{
    return std::string(fileBase) + dottedExtension(extension);
}

std::optional<std::string> fillEngineBuffers(EngineBuffers &buffers, const EngineTexts &texts)
{
    // This also clears the buffers the engine answers in, so one it leaves untouched reads back as
    // empty.
    buffers = EngineBuffers{};
    using TextBuffer = char[ENGINE_TEXT_SIZE];
    const std::pair<TextBuffer *, const std::string *> fixed[] = {
        {&buffers.source, &texts.source},         {&buffers.install, &texts.install},
        {&buffers.include, &texts.include},       {&buffers.outputKind, &texts.outputKind},
        {&buffers.errorFile, &texts.errorFile},
    };
    for (const auto &[buffer, text] : fixed) {
        if (!copyText(*buffer, *text))
            return *text;
    }
    if (!copyText(buffers.defines, texts.defines))
        return texts.defines;
    return std::nullopt;
}

std::string engineText(const char (&buffer)[ENGINE_TEXT_SIZE])
{
    return std::string(buffer, ::strnlen(buffer, ENGINE_TEXT_SIZE - 1));
}

} // namespace qvx
