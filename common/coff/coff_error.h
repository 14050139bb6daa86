// TCoffError: the COFF reader's exception, carrying its message text.
#pragma once

#include <stdexcept>
#include <string>

namespace qvx {

class TCoffError : public std::runtime_error {
public:
    explicit TCoffError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace qvx
