#include "ide/editor/core/lexerstatecache.h"

#include <algorithm>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/tokenizer.h"

namespace qvx {

LexerState LexerStateCache::ComputeLineState(LineStore &lines, const LexerVocabulary &vocabulary,
                                             int n)
{
    n = std::min(n, lines.Count());
    if (!vocabulary.Active() || n <= 0)
        return {};
    lines.SetLexerStatesKey(vocabulary.StateKey());
    if (const auto stored = lines.CachedLexerState(n))
        return *stored;

    const int validUpTo = lines.LexerStatesValidUpTo();
    int line = 0;
    LexerState state;
    for (int k = std::min(n - 1, validUpTo); k > 0; --k) {
        if (const auto stored = lines.CachedLexerState(k)) {
            line = k;
            state = *stored;
            break;
        }
    }

    const Tokenizer scanner(vocabulary);
    for (; line < n; ++line) {
        // Past the watermark a line may still hold a state from before an edit; it is
        // rewritten, so that raising the watermark over it lets no stale state count.
        const LineProps *props = line > validUpTo ? lines.GetLineProp(line) : nullptr;
        if (line % kStateInterval == 0 || (props && props->lexerStateValid))
            lines.StoreLexerState(line, state);
        scanner.ScanLineState(lines.Line(line), state);
        ++m_linesScanned;
    }
    lines.StoreLexerState(n, state);
    lines.RaiseLexerStatesValidUpTo(n);
    return state;
}

LexerState LexerStateCache::TopLineState(LineStore &lines, const LexerVocabulary &vocabulary,
                                         int topLine)
{
    if (m_topLine >= 0 && m_topLine == topLine && m_topStore == lines.Serial() &&
        m_topKey == vocabulary.StateKey() && m_topChangeCount == lines.ChangeCount())
        return m_topState;
    // The text changed since: the state stored on the top line still counts when the change
    // lay at or below it, and the store's watermark alone knows that. A copy kept here
    // cannot, as a later scan may raise the watermark over a change above the top line.
    m_topState = ComputeLineState(lines, vocabulary, topLine);
    m_topLine = topLine;
    m_topStore = lines.Serial();
    m_topKey = vocabulary.StateKey();
    m_topChangeCount = lines.ChangeCount();
    return m_topState;
}

} // namespace qvx
