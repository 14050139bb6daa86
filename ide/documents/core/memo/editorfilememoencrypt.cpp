// The text documents' encrypted copy.
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ide/documents/core/base/documentprompts.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/source/sourceencrypt.h"
#include "platform/fileio.h"

namespace qvx {

namespace {

// The lines shown in an error message: enough to find them, not a list of the whole file.
constexpr std::size_t kLinesNamed = 5;

} // namespace

void TeditorFileMemo::EncryptToFile(const std::string &fileName)
{
    const std::string path = EncryptedFilePath(fileName, FullName);
    const LineStore &store = m_source->Lines();
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(store.Count()));
    for (int i = 0; i < store.Count(); ++i)
        lines.push_back(store.Line(i));
    // Checked before anything is asked or written: a cut line would compile differently.
    if (const std::vector<int> tooLong = LinesOverEncryptLimit(lines, kLinesNamed);
        !tooLong.empty()) {
        ShowDocumentMessage(LineTooLongMessage(tooLong));
        return;
    }
    std::error_code error;
    if (std::filesystem::exists(path, error) && !ConfirmDocumentQuestion("Overwrite " + path))
        return;
    if (const Result<void> written = writeFileBytes(path, EncryptLines(lines)); !written)
        throw std::runtime_error(written.error().text());
    ShowDocumentMessage("\"" + path + "\" Created");
}

} // namespace qvx
