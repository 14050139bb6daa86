// Hex dumps written by hand from the rule, not by running the code: "XX " per byte, 5 blanks
// after each 8th, then 10 blanks, the characters with a blank after each 8 and CR LF; a
// partial last line is its hex part.
#pragma once

#include <string>

namespace qvx::test {

// 17 bytes beginning with a 0 byte: one full line and one pair.
inline const std::string kSeventeenBytes = std::string("\0ABCDEFGHIJKLMNOP", 17);
inline const std::string kSixteenDump = "00 41 42 43 44 45 46 47 "
                                        "     "
                                        "48 49 4A 4B 4C 4D 4E 4F "
                                        "     "
                                        "          "
                                        ".ABCDEFG "
                                        "HIJKLMNO "
                                        "\r\n";
inline const std::string kSeventeenDump = kSixteenDump + "50 ";

} // namespace qvx::test
