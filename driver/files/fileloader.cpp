/*
 * Keeps the loaders in the order registered and picks one by extension, with helpers that split a
 * file name at its last '/' and '.'.
 */
#include "driver/files/fileloader.h"

#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"

namespace qvx {

void TGetFileLoader::RegisterLoader(std::shared_ptr<IFileLoader> Loader)
{
    m_loaders.push_back(std::move(Loader));
}

std::shared_ptr<IFileLoader> TGetFileLoader::FindLoader(const std::string &FileName)
{
    const std::string ext = FileExtension(FileName);
    if (ext.empty())
        return nullptr;
    for (const std::shared_ptr<IFileLoader> &loader : m_loaders) {
        std::vector<std::string> extensions;
        // The list is made anew for each loader because GetExtensions appends: a shared one would
        // still hold the extensions of the loaders before.
        loader->GetExtensions(extensions);
        for (const std::string &handled : extensions) {
            if (equalsIgnoringCase(handled, ext)) {
                loader->SetFileName(FileName);
                return loader;
            }
        }
    }
    return nullptr;
}

TGetFileLoader &GetFileLoaders()
{
    return driverContext().FileLoaders();
}

std::string FileExtension(const std::string &FileName)
{
    const std::size_t dot = FileName.rfind('.');
    const std::size_t slash = FileName.rfind('/');
    // A dot before the last '/' belongs to a folder: "a.b/c" has no extension, "a.b/c.hex" has
    // ".hex".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return FileName.substr(dot);
}

std::string FileNameOnly(const std::string &FileName)
{
    const std::size_t slash = FileName.rfind('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

} // namespace qvx
