/*
 * Builds the scrambled copy of a text and the path it goes to, and reports the lines that are too
 * long for it. EncryptLines does not test the limit itself, so a caller has to run
 * LinesOverEncryptLimit first.
 */
#include "ide/documents/core/source/sourceencrypt.h"

#include <filesystem>

#include "ide/documents/core/source/scrambler.h"

namespace qvx {

std::vector<int> LinesOverEncryptLimit(const std::vector<std::string_view> &lines,
                                       std::size_t most)
{
    std::vector<int> found;
    // Stops as soon as most numbers are found; a line of exactly 180 characters passes.
    for (std::size_t i = 0; i < lines.size() && found.size() < most; ++i) {
        if (lines[i].size() > kEncryptLineLimit)
            found.push_back(static_cast<int>(i + 1));
    }
    return found;
}

std::string LineTooLongMessage(const std::vector<int> &lineNumbers)
{
    std::string text = "Nothing was encrypted: lines may hold at most " +
                       std::to_string(kEncryptLineLimit) + " characters, and line";
    if (lineNumbers.size() > 1)
        text += 's';
    for (std::size_t i = 0; i < lineNumbers.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(lineNumbers[i]);
    text += lineNumbers.size() > 1 ? " are longer." : " is longer.";
    return text;
}

std::string EncryptLines(const std::vector<std::string_view> &lines)
{
    // A fresh schedule on each call makes equal lines give equal bytes, whatever was encrypted
    // earlier.
    ScramblerInit(kEncryptSlot, kEncryptKeyParameter);
    std::string bytes;
    std::size_t size = 0;
    // One byte comes out for each byte put in, so this size is exact.
    for (const std::string_view line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    const auto put = [&bytes](char ch) {
        bytes.push_back(static_cast<char>(ScrambleByte(static_cast<std::uint8_t>(ch))));
    };
    for (const std::string_view line : lines) {
        for (const char ch : line)
            put(ch);
        put('\r');
        put('\n');
    }
    return bytes;
}

std::string EncryptedFilePath(const std::string &fileName, const std::string &fullName)
{
    namespace fs = std::filesystem;
    const fs::path name(fileName);
    if (name.is_absolute() || fullName.empty())
        return fileName;
    // Only the last part of a relative name is kept: "out/a.enc" beside "/src/main.c" goes to
    // a.enc in /src.
    return (fs::path(fullName).parent_path() / name.filename()).string();
}

} // namespace qvx
