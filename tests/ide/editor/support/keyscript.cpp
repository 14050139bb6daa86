/*
 * Turns script text into keyboard calls, caret moves and searches on a MemoCore and gathers what
 * came of them. run cuts the script into statements, statement splits one into words and carries
 * it out, using press or typeChar for whole key presses, and result reads the core's state back
 * beside the log. The log has two sources: handlers hooked into the core write to it while a call
 * runs, and noteState compares counters and flags with their last values after each repetition. A
 * malformed statement throws only when it is reached, so those before it have already acted on the
 * core.
 */
#include "tests/ide/editor/support/keyscript.h"

#include <cctype>
#include <stdexcept>

#include "ide/editor/core/textcells.h"
#include "ui/core/shortcut.h"

namespace qvx::test {

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view statement)
{
    throw std::invalid_argument(std::string(what) + ": \"" + std::string(statement) + "\"");
}

// Words and quoted texts of a statement.
std::vector<std::string> words(std::string_view text, std::string_view statement)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] != '"') {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                word += text[i++];
            out.push_back(word);
            continue;
        }
        // The opening quote stays in the word as a mark and the closing one is dropped. That lets
        // quoted tell a text from a bare word, and keeps the text "x3" from being taken for a
        // repeat count.
        word = "\"";
        for (++i;; ++i) {
            if (i >= text.size())
                fail("unterminated text", statement);
            const char ch = text[i];
            if (ch == '"') {
                ++i;
                break;
            }
            if (ch != '\\') {
                word += ch;
                continue;
            }
            if (++i >= text.size())
                fail("unterminated escape", statement);
            switch (text[i]) {
            case 't': word += '\t'; break;
            case 'r': word += '\r'; break;
            case 'n': word += '\n'; break;
            case 'x':
                // i stands on the x and both digits must follow it: \x41 reads "41" as 65.
                // Skipping two leaves i on the last digit, and the loop steps past it.
                if (i + 2 >= text.size())
                    fail("short \\x escape", statement);
                word += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
                break;
            // Any other escaped character stands for itself, which covers \" and \\.
            default: word += text[i]; break;
            }
        }
        out.push_back(word);
    }
    return out;
}

std::string quoted(const std::vector<std::string> &w, std::size_t index, std::string_view statement)
{
    // An empty text still holds its mark, so "" passes here and yields an empty string, while a
    // missing word fails.
    if (index >= w.size() || w[index].empty() || w[index][0] != '"')
        fail("a quoted text expected", statement);
    return w[index].substr(1);
}

int number(const std::vector<std::string> &w, std::size_t index, std::string_view statement)
{
    if (index >= w.size())
        fail("a number expected", statement);
    try {
        return std::stoi(w[index]);
    } catch (const std::exception &) {
        fail("a number expected", statement);
    }
}

FindOptions options(const std::vector<std::string> &w, std::size_t from, std::string_view statement)
{
    FindOptions result;
    for (std::size_t i = from; i < w.size(); ++i) {
        if (w[i] == "up")
            result.down = false;
        else if (w[i] == "case")
            result.matchCase = true;
        else if (w[i] == "word")
            result.wholeWord = true;
        else
            fail("unknown find option", statement);
    }
    return result;
}

// The character Windows makes of a key press; "" for none.
std::string characterOf(int key, int shift)
{
    // Alt suppresses the character even when Ctrl or Shift is held too.
    if (shift & kScAlt)
        return {};
    const bool ctrl = shift & kScCtrl;
    switch (key) {
    case vk::Back: return ctrl ? "\x7F" : "\b";
    case vk::Tab: return ctrl ? "" : "\t";
    case vk::Return: return ctrl ? "\n" : "\r";
    case vk::Escape: return "\x1B";
    case vk::Space: return " ";
    default: break;
    }
    if (key >= 'A' && key <= 'Z') {
        // Ctrl with a letter gives its place in the alphabet: Ctrl+Y is 89 - 65 + 1 = 25.
        if (ctrl)
            return std::string(1, static_cast<char>(key - 'A' + 1));
        return std::string(1, static_cast<char>(shift & kScShift ? key : key - 'A' + 'a'));
    }
    if (key >= '0' && key <= '9' && !ctrl)
        return std::string(1, static_cast<char>(key));
    return {};
}

// The key a character is typed with; 0 for one the script does not place on a key.
int keyOf(const std::string &ch)
{
    // A character of several bytes has no key here; typeChar then sends key 0 around it.
    if (ch.size() != 1)
        return 0;
    const char c = ch[0];
    // Letter keys are numbered by their capitals, so "a" and "A" come from the same key.
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    switch (c) {
    case ' ': return vk::Space;
    case '\t': return vk::Tab;
    case '\r': return vk::Return;
    default: return 0;
    }
}

} // namespace

KeyScript::KeyScript(MemoCore &core, FakeMemoHost &host) : m_core(core), m_host(host)
{
    // The handlers capture this and replace any set before; the destructor has to clear them, or
    // the core would call into a dead runner.
    m_core.OnFind = [this] { m_log.push_back("find"); };
    m_core.OnReplace = [this] { m_log.push_back("replace"); };
    m_core.OnOverwriteToggle = [this](bool &allow) {
        allow = !vetoOverwrite;
        m_log.push_back(allow ? "overwrite" : "overwrite refused");
    };
    // Starting values for noteState, so what the core did before this runner is not logged as the
    // script's doing.
    m_timerStarts = m_host.timerStarts[MemoTimer::Completion];
    m_hints = m_core.ParameterHintRequests();
    m_completion = m_core.CompletionListActive();
}

KeyScript::~KeyScript()
{
    m_core.OnFind = nullptr;
    m_core.OnReplace = nullptr;
    m_core.OnOverwriteToggle = nullptr;
}

void KeyScript::run(std::string_view script)
{
    std::size_t from = 0;
    // At the end of the script from becomes size + 1, which ends the loop. An empty piece, as
    // after a final ';', has no words and does nothing.
    while (from <= script.size()) {
        std::size_t end = from;
        bool inText = false;
        // Separators inside a quoted text don't count: type "a;b"; key Left is cut only at the
        // second ';'.
        while (end < script.size() && (inText || (script[end] != ';' && script[end] != '\n'))) {
            // Skips the escaped character, so \" doesn't close the text. A backslash at the very
            // end carries end past the script, hence the std::min below.
            if (script[end] == '\\' && inText)
                ++end;
            else if (script[end] == '"')
                inText = !inText;
            ++end;
        }
        statement(script.substr(from, std::min(end, script.size()) - from));
        from = end + 1;
    }
}

void KeyScript::statement(std::string_view text)
{
    std::vector<std::string> w = words(text, text);
    if (w.empty())
        return;
    int repeat = 1;
    // The last word is a count only if it is not the verb itself and has a digit after a
    // lower-case x. With x0 the body never runs, so the statement isn't checked either.
    if (w.size() > 1 && w.back().size() > 1 && w.back()[0] == 'x' &&
        std::isdigit(static_cast<unsigned char>(w.back()[1]))) {
        repeat = number({w.back().substr(1)}, 0, text);
        w.pop_back();
    }
    const std::string &verb = w[0];
    for (int n = 0; n < repeat; ++n) {
        if (verb == "key" || verb == "down" || verb == "up") {
            if (w.size() != 2)
                fail("one key expected", text);
            const TShortCut cut = TextToShortCut(w[1]);
            if (cut == kNoShortCut)
                fail("unknown key", text);
            const int key = shortCutKey(cut);
            // Keeps only the modifier bits, as the key itself travels separately.
            const int shift = cut & (kScShift | kScCtrl | kScAlt);
            if (verb == "key")
                press(key, shift);
            else if (verb == "down")
                m_core.KeyDown(key, shift);
            else
                m_core.KeyUp(key, shift);
        } else if (verb == "char") {
            const int code = number(w, 1, text);
            if (code <= 0 || code > 255)
                fail("a character code 1-255 expected", text);
            m_core.KeyChar(std::string(1, static_cast<char>(code)));
        } else if (verb == "type") {
            const std::string typed = quoted(w, 1, text);
            for (int at = 0; at < static_cast<int>(typed.size());) {
                // A step of at least one byte keeps the loop moving. The text is cut into whole
                // characters, so one of several bytes reaches KeyChar in a single call.
                const int size = std::max(CharLength(typed, at), 1);
                typeChar(typed.substr(std::size_t(at), std::size_t(size)));
                at += size;
            }
        } else if (verb == "caret") {
            m_core.MoveCaret(number(w, 1, text), number(w, 2, text), false);
        } else if (verb == "find") {
            const int offset = m_core.FindText(quoted(w, 1, text), options(w, 2, text));
            m_log.push_back("found " + std::to_string(offset));
        } else if (verb == "replace") {
            const bool found = m_core.ReplaceNext(quoted(w, 1, text), quoted(w, 2, text),
                                                  options(w, 3, text));
            m_log.push_back(found ? "replace found" : "replace not found");
        } else if (verb == "replaceall") {
            const int count = m_core.ReplaceAll(quoted(w, 1, text), quoted(w, 2, text),
                                                options(w, 3, text));
            m_log.push_back("replaced " + std::to_string(count));
        } else {
            fail("unknown statement", text);
        }
        // Runs once per repetition: type "abc" logs at most one "completion timer" however many
        // letters start it, whereas type "a" x3 can log three.
        noteState();
    }
}

void KeyScript::press(int key, int shift)
{
    m_core.KeyDown(key, shift);
    // The character is sent whatever KeyDown did with the key, so Ctrl+Y reaches the core both as
    // a key and as character 25.
    if (const std::string ch = characterOf(key, shift); !ch.empty())
        m_core.KeyChar(ch);
    m_core.KeyUp(key, shift);
}

void KeyScript::typeChar(const std::string &ch)
{
    const int key = keyOf(ch);
    // No Shift is reported even for a capital; its case is carried by the character alone.
    m_core.KeyDown(key, 0);
    m_core.KeyChar(ch);
    m_core.KeyUp(key, 0);
}

// What the core asked of the completion list, the hint and the timer since the last look.
void KeyScript::noteState()
{
    const int starts = m_host.timerStarts[MemoTimer::Completion];
    // Counting starts, rather than asking whether the timer runs, also catches a restart of a
    // running timer.
    if (starts != m_timerStarts)
        m_log.push_back("completion timer");
    m_timerStarts = starts;
    if (m_core.ParameterHintRequests() != m_hints)
        m_log.push_back("hint");
    m_hints = m_core.ParameterHintRequests();
    // Logged only when the list goes from closed to open; one that stays open across statements
    // adds nothing.
    if (m_core.CompletionListActive() && !m_completion)
        m_log.push_back("completion list \"" + m_core.CompletionScope() + "\"");
    m_completion = m_core.CompletionListActive();
}

KeyScriptResult KeyScript::result() const
{
    KeyScriptResult r;
    r.text = m_core.ActiveLines().Strings();
    r.caret = {m_core.CurX(), m_core.CurY()};
    r.selStart = m_core.SelStart();
    r.selEnd = m_core.SelEnd();
    // Puts the copied ends in text order. The caret is reported on its own, so the end it stands
    // at can still be told.
    MemoCore::OrderPositions(r.selStart, r.selEnd);
    r.canUndo = m_core.CanUndo();
    r.canRedo = m_core.CanRedo();
    r.log = m_log;
    return r;
}

KeyScriptResult runKeyScript(MemoCore &core, FakeMemoHost &host, std::string_view script)
{
    // The result is copied out before the runner goes, and its destructor unhooks the core even
    // when the script throws.
    KeyScript runner(core, host);
    runner.run(script);
    return runner.result();
}

} // namespace qvx::test
