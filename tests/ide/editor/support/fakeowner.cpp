/*
 * Keeps a caret inside the attached lines, carries out the store's editing requests on them and
 * logs the hooks. The link to the store runs both ways: SetActiveLines sets this object as the
 * store's owner, and the destructor takes it back. Without lines the caret stays at 0, 0 and edits
 * are only logged.
 */
#include "tests/ide/editor/support/fakeowner.h"

#include <algorithm>

namespace qvx::test {

FakeOwner::FakeOwner(LineStore *lines)
{
    SetActiveLines(lines);
}

FakeOwner::~FakeOwner()
{
    // The store may have been given another owner meanwhile; that link must survive, so only our
    // own is cleared.
    if (m_lines && m_lines->Owner() == this)
        m_lines->SetOwner(nullptr);
}

void FakeOwner::SetActiveLines(LineStore *lines)
{
    m_lines = lines;
    if (m_lines)
        m_lines->SetOwner(this);
}

int FakeOwner::count(const std::string &call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeOwner::SetCurX(int column)
{
    // The limit is the length of the line at caretY, so when both coordinates change the line has
    // to be set first.
    const int length = m_lines ? m_lines->LineLength(caretY) : 0;
    caretX = std::clamp(column, 0, length);
}

void FakeOwner::SetCurY(int line)
{
    const int last = m_lines ? std::max(m_lines->Count() - 1, 0) : 0;
    // Only the line is clamped; caretX keeps its value even if the new line is shorter.
    caretY = std::clamp(line, 0, last);
}

void FakeOwner::ClearCaretAndSelection()
{
    caretX = 0;
    caretY = 0;
    log("ClearCaretAndSelection");
}

void FakeOwner::SetCodeFoldingEnabled(bool enabled)
{
    folding = enabled;
    log(enabled ? "FoldingOn" : "FoldingOff");
}

void FakeOwner::RemoveFoldStartingAt(int line)
{
    log("RemoveFoldStartingAt " + std::to_string(line));
}

void FakeOwner::RemoveFoldEndingAt(int line)
{
    log("RemoveFoldEndingAt " + std::to_string(line));
}

void FakeOwner::DeleteCaretLine()
{
    log("DeleteCaretLine");
    if (!m_lines || m_lines->Count() == 0)
        return;
    const int line = caretY;
    caretX = 0;
    if (m_lines->Count() == 1) {
        m_lines->Put(0, "");
    } else if (line == m_lines->Count() - 1) {
        caretY = line - 1;
        m_lines->Delete(line);
    } else {
        m_lines->Delete(line);
    }
}

void FakeOwner::ClearLines()
{
    log("ClearLines");
    if (m_lines)
        m_lines->Clear();
}

void FakeOwner::SetLines(const std::vector<std::string> &lines)
{
    log("SetLines");
    if (!m_lines)
        return;
    m_lines->Clear();
    for (const std::string &line : lines)
        m_lines->Add(line);
}

} // namespace qvx::test
