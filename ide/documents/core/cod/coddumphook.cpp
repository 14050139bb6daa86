/*
 * Sends each dump request to the installed function, or to WriteCodDump while that is empty.
 */
#include "ide/documents/core/cod/coddumphook.h"

#include "ide/documents/core/cod/coddump.h"

namespace qvx {

namespace {

TDumpCodFile &installed()
{
    // Built on first use, so even another file's static initializer can install one.
    static TDumpCodFile dump;
    return dump;
}

} // namespace

void SetDumpCodFile(TDumpCodFile dump)
{
    installed() = std::move(dump);
}

void DumpCodFile(const std::string &codFile, const std::string &textFile,
                 const std::string &listFile, int options)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (installed())
        installed()(codFile, textFile, listFile, options);
    else
        WriteCodDump(codFile, textFile, listFile, options != 0);
}

} // namespace qvx
