// The platform I/O error: a file operation failed; names the file and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace qvx {

class IoError : public std::runtime_error {
public:
    IoError(std::string fileName, std::string reason)
        : std::runtime_error(fileName + ": " + reason), m_fileName(std::move(fileName)),
          m_reason(std::move(reason))
    {
    }
    const std::string &fileName() const { return m_fileName; }
    const std::string &reason() const { return m_reason; }

    // The reason for the current errno, for callers that just failed a system call.
    static IoError fromErrno(const std::string &fileName);

private:
    std::string m_fileName;
    std::string m_reason;
};

} // namespace qvx
