// Windows command-line rules for turning one parameter text into an argument list, so that a
// program started with a Windows-style parameter text receives the arguments it would there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// Splits text as a Windows program's runtime splits its command line (after the program name):
// - blanks and tabs separate arguments; double quotes group, and may start or end mid-argument;
// - 2n backslashes before a double quote give n backslashes and the quote groups;
// - 2n+1 backslashes before a double quote give n backslashes and a literal quote (so \" is a
//   quote);
// - inside quotes, "" gives a literal quote and the quotes go on;
// - other backslashes are literal; "" alone is an empty argument.
std::vector<std::string> splitWindowsCommandLine(std::string_view text);

} // namespace qvx
