// The one failure frame every boundary runs its body in (an export, a Qt slot or event handler,
// a command a person started, a step of a set-up): nothing escapes it. What a boundary does with
// a failure (trace it, show it, log it, turn it into a result code) is its onFailure.
#pragma once

#include <exception>
#include <string>

namespace qvx {

// Runs body. On a failure, onFailure gets its text ("unknown failure" for one that is no
// std::exception) after the exception is gone, so it may show a modal box; a failure of
// onFailure itself is swallowed. True when the body ran through.
template <class Body, class OnFailure>
bool failureFrame(Body &&body, OnFailure &&onFailure) noexcept
{
    std::string text = "unknown failure"; // short enough to need no allocation
    try {
        body();
        return true;
    } catch (const std::exception &error) {
        try {
            text = error.what();
        } catch (...) {
        }
    } catch (...) {
    }
    try {
        onFailure(text);
    } catch (...) {
    }
    return false;
}

} // namespace qvx
