// The base of word checkers a control can call while the user types (on Enter, TAB and
// blank). The IDE attaches none. Checking a line in the base only empties that line's checker
// marks; the operations on all lines run the one-line operation on every line in order.
#pragma once

#include <string>
#include <string_view>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/observer.h"

namespace qvx {

// The control as a checker sees it.
class MemoCheckerHost : public Observable {
public:
    ~MemoCheckerHost() override = default;
    // The control's own lines.
    virtual LineStore &CheckerLines() = 0;
};

// A control holds its checker through an ObservedPtr, so a checker destroyed first is dropped.
class MemoChecker : public Observable {
public:
    MemoChecker() = default;
    ~MemoChecker() override = default;
    MemoChecker(const MemoChecker &) = delete;
    MemoChecker &operator=(const MemoChecker &) = delete;

    // Attaching to a control; dropped by itself when that control is destroyed.
    void SetMemo(MemoCheckerHost *memo) { m_memo.reset(memo); }
    MemoCheckerHost *Memo() const { return m_memo.get(); }

    // How the control calls the checker on Enter: correct the caret line, check it, or check
    // the word before the caret.
    enum class Kind { CorrectLine, CheckLine, CheckWord };
    virtual Kind CheckKind() const { return Kind::CheckWord; }
    // The word before the caret as it should stand, on TAB and blank; the base keeps it.
    virtual std::string CorrectWord(int line, int column, std::string_view word)
    {
        (void)line;
        (void)column;
        return std::string(word);
    }

    // In the order derived checkers override them.
    virtual void CheckLine(int line);
    virtual void CheckWord(int line, int column, std::string_view word);
    virtual void CorrectLine(int line);
    virtual void Hook() {}
    virtual void CheckAllLines();
    virtual void CorrectAllLines();

protected:
    // The line's text; empty without a control or outside the text.
    std::string_view LineText(int line) const;

private:
    ObservedPtr<MemoCheckerHost> m_memo;
};

} // namespace qvx
