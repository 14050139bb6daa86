/*
 * Builds an IoError from errno, so call it before anything overwrites errno.
 */
#include "platform/ioerror.h"

#include <cerrno>
#include <cstring>

namespace qvx {

IoError IoError::fromErrno(const std::string &fileName)
{
    return IoError(fileName, std::strerror(errno));
}

} // namespace qvx
