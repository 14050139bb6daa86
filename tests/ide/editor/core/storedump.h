// A text picture of a line store with its marks, bookmarks and caret, for assertions that
// show the whole state: "a|b[B]|c bm:0=1 caret:0,2".
#pragma once

#include <string>

#include "ide/editor/core/bookmarktable.h"
#include "ide/editor/core/linestore.h"

namespace qvx::test {

inline std::string dumpLines(const LineStore &lines)
{
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i)
            out += '|';
        out += lines.Get(i);
        if (const LineProps *props = lines.GetLineProp(i)) {
            if (props->bookmark)
                out += "[B]";
            if (props->breakpoint)
                out += "[P]";
        }
        if (const LineObject object = lines.GetObject(i))
            out += "{" + std::to_string(object) + "}";
    }
    return out;
}

inline std::string dumpBookmarks(const BookmarkTable &table)
{
    std::string out = "bm:";
    bool any = false;
    for (int n = 0; n < BookmarkTable::kCount; ++n) {
        const int line = table.All()[static_cast<std::size_t>(n)];
        if (line < 0)
            continue;
        out += (any ? "," : "") + std::to_string(n) + "=" + std::to_string(line);
        any = true;
    }
    return any ? out : out + "-";
}

} // namespace qvx::test
