// The one exception class of the editor control. It carries only two messages:
// "Invalid bookmark index" and "No memo assigned."; every other bad argument is clamped or
// ignored.
#pragma once

#include <stdexcept>

namespace qvx {

class MemoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char *kInvalidBookmarkIndex = "Invalid bookmark index";
inline constexpr const char *kNoMemoAssigned = "No memo assigned.";

} // namespace qvx
