// Word wrap of the editor core.
#include <algorithm>

#include "ide/editor/core/memocore.h"

namespace qvx {

int MemoCore::WrapWidth() const
{
    int width = VisibleColumns() - 1;
    if (Properties.WordWrap == WordWrapMode::RightMargin)
        width = std::min(width, Properties.RightMargin);
    return width;
}

void MemoCore::SetWordWrap(WordWrapMode mode)
{
    Properties.WordWrap = mode;
}

void MemoCore::WrapLines() {}
void MemoCore::UnwrapLines() {}
void MemoCore::RewrapLines() {}

} // namespace qvx
