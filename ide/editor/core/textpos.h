// A place in the text: (column, line), both counted from 0; the column is a byte index into
// the line.
#pragma once

namespace qvx {

struct TextPos {
    int x = 0; // column
    int y = 0; // line

    friend bool operator==(const TextPos &, const TextPos &) = default;
};

} // namespace qvx
