#include "ide/editor/core/memochecker.h"

namespace qvx {

std::string_view MemoChecker::LineText(int line) const
{
    return m_memo ? m_memo->CheckerLines().Line(line) : std::string_view();
}

void MemoChecker::CheckLine(int line)
{
    if (!m_memo)
        return;
    if (LineProps *props = m_memo->CheckerLines().GetLineProp(line)) {
        props->checkerMarks1.clear();
        props->checkerMarks2.clear();
    }
}

// The base has nothing to check a word against, nor to correct a line with.
void MemoChecker::CheckWord(int, int, std::string_view)
{
}

void MemoChecker::CorrectLine(int)
{
}

void MemoChecker::CheckAllLines()
{
    for (int line = 0; m_memo && line < m_memo->CheckerLines().Count(); ++line)
        CheckLine(line);
}

void MemoChecker::CorrectAllLines()
{
    for (int line = 0; m_memo && line < m_memo->CheckerLines().Count(); ++line)
        CorrectLine(line);
}

} // namespace qvx
