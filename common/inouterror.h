// The run time's input/output error: a file-system operation failed, with the system's error
// number. The watch library turns it into its result code (the number shifted left by 8, so a
// missing file, ENOENT 2, gives 0x0200) and the drivers into their message; both catch this
// one type. It is an IoError, so code that only names the file and reason still catches it.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ioerror.h"

namespace qvx {

class InOutError : public IoError {
public:
    InOutError(std::string fileName, int errorCode)
        : IoError(std::move(fileName), std::strerror(errorCode)), m_errorCode(errorCode)
    {
    }
    // The system's error number (errno).
    int errorCode() const { return m_errorCode; }

    // For the errno of a system call that just failed.
    static InOutError fromErrno(const std::string &fileName) { return InOutError(fileName, errno); }

private:
    int m_errorCode;
};

} // namespace qvx
