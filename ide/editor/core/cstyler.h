// The styler of the IDE's C editor, built in code with the settings it has always stored.
#pragma once

#include "ide/editor/core/memostyler.h"

namespace qvx {

class CStyler final : public MemoStyler {
public:
    CStyler();
};

} // namespace qvx
