// The compiler's call-tree file (".tre") read into the tree its viewer shows. The file is bytes
// of the compiler's OEM code page: its box-drawing characters ($C0, $C4, $B3) are compared as
// bytes and never decoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

struct TreNode {
    std::string Item, Page, Rom, Ram;
    std::vector<TreNode> Children;

    friend bool operator==(const TreNode &, const TreNode &) = default;
};

struct TreModel {
    std::vector<TreNode> Roots;
    // When not empty the tree shows this single node instead ("Not a valid ".tre" file." or
    // "Error in file on line N.").
    std::string Message;

    friend bool operator==(const TreModel &, const TreModel &) = default;
};

TreModel ParseTreFile(std::string_view bytes);

} // namespace qvx
