// The lexer state at the start of any line without scanning from the file start each time:
// states are stored with the lines every 20 lines (and at each line asked for), trusted up to
// the line store's watermark, and the top line's state is kept while the top line stays.
#pragma once

#include <cstdint>

#include "ide/editor/core/lexerstate.h"
#include "ide/editor/core/lexervocabulary.h"

namespace qvx {

class LineStore;

class LexerStateCache {
public:
    static constexpr int kStateInterval = 20;

    // The state at the start of line n (clamped to 0..line count): clear without a styler
    // or text; else scanned from the nearest good state above n (line 0, clear, when there is
    // none), storing states on the way and at n.
    LexerState ComputeLineState(LineStore &lines, const LexerVocabulary &vocabulary, int n);

    // The state of the top line, reused while the top line, its store and the vocabulary's
    // comments and strings are the same and no line above it changed. After a change at or
    // below the top line it is read back from the line in constant time.
    LexerState TopLineState(LineStore &lines, const LexerVocabulary &vocabulary, int topLine);
    void DropTopLineState() { m_topLine = -1; }

    // Lines scanned by ComputeLineState so far.
    std::int64_t LinesScanned() const { return m_linesScanned; }

private:
    std::uint64_t m_topStore = 0; // the store's serial
    std::uint64_t m_topKey = 0;
    std::uint64_t m_topChangeCount = 0;
    int m_topLine = -1;
    LexerState m_topState;
    std::int64_t m_linesScanned = 0;
};

} // namespace qvx
