// Replays a small key script on an editor core, as the view would feed a keyboard, and reports
// the text, caret, selection, undo availability and the events it saw. Statements are separated
// by ';' or line breaks; "xN" after a statement repeats it N times:
//
//   key Shift+Left x3   a whole key press: KeyDown, the character Windows makes of it (Ctrl+Y:
//                       25, Enter: 13, a letter, Alt+...: none), KeyUp; keys by TextToShortCut
//   down Ctrl+Space     KeyDown only;  up Ctrl    KeyUp only
//   char 25             KeyChar only, a character code
//   type "a\tb"         each character as a key press (escapes \t \r \n \" \\ \xNN)
//   caret 3 1           the caret to column 3, line 1, selection collapsed
//   find "ab" up case word      FindText (down unless "up"; "case", "word" options)
//   replace "a" "ba" ...        ReplaceNext;   replaceall "a" "ba" ...   ReplaceAll
//
// A script it cannot read throws std::invalid_argument naming the statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {

struct KeyScriptResult {
    std::vector<std::string> text;
    TextPos caret;
    TextPos selStart; // ordered
    TextPos selEnd;
    bool canUndo = false;
    bool canRedo = false;
    std::vector<std::string> log;
};

class KeyScript {
public:
    // Hooks the core's events for the log; the core and host outlive the runner.
    KeyScript(MemoCore &core, FakeMemoHost &host);
    ~KeyScript();
    KeyScript(const KeyScript &) = delete;
    KeyScript &operator=(const KeyScript &) = delete;

    // An OnOverwriteToggle handler that refuses.
    bool vetoOverwrite = false;

    void run(std::string_view script);
    KeyScriptResult result() const;

private:
    void statement(std::string_view text);
    void press(int key, int shift);
    void typeChar(const std::string &ch);
    void noteState();

    MemoCore &m_core;
    FakeMemoHost &m_host;
    std::vector<std::string> m_log;
    int m_timerStarts = 0;
    int m_hints = 0;
    bool m_completion = false;
};

// One run on a fresh runner.
KeyScriptResult runKeyScript(MemoCore &core, FakeMemoHost &host, std::string_view script);

// A core on a fake host with 8 x 16 cells, for tests that set a text and run scripts on it.
struct ScriptedCore {
    void setText(const std::vector<std::string> &text, TextPos caret = {0, 0})
    {
        core.Lines().Assign(text);
        core.MoveCaret(caret.x, caret.y, false);
    }
    KeyScriptResult run(std::string_view script) { return runKeyScript(core, host, script); }

    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
};

} // namespace qvx::test
