/*
 * Runs one compile of the test engine: nothing is translated, and directives from an optional
 * script file and from the source text decide which messages, progress reports and results come
 * out. The arguments are decoded first, then the error file is opened, the script's directives run
 * before the source's, and output files are written if no error was counted. The counters and
 * texts gathered on the way are copied into the caller's out arguments at the very end. The error
 * count ties the steps together: one error is enough to skip the outputs, while later directives
 * still run unless the compile was stopped.
 */
#include "testing/engine/compilerun.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/textkit.h"
#include "testing/engine/directives.h"
#include "testing/engine/enginelog.h"
#include "testing/engine/outputfiles.h"

namespace qvx::testengine {
namespace {

namespace fs = std::filesystem;

// Length of one sleep in a "work" directive, and so roughly how long a cancel request can wait
// before it is noticed there.
constexpr auto kWorkStep = std::chrono::milliseconds(10);
// A line count travels in the progress code, added to ENGINE_PROGRESS_LINES. The code is one byte,
// so a report can carry no more than what is left up to 255.
constexpr unsigned kMaxLinesPerReport = 255 - ENGINE_PROGRESS_LINES;

// Chosen by the output kind argument: "E" gives Unit, "L" followed by a name, "=" and the objects
// gives Link, and everything else stays Program.
enum class Mode { Program, Unit, Link };

// A text argument read within its buffer, so an unterminated one cannot be read past.
std::string argText(const char *text, std::size_t size = ENGINE_TEXT_SIZE)
{
    // A null pointer reads as an empty string, so callers need no null check of their own.
    return text ? std::string(text, ::strnlen(text, size)) : std::string();
}

// Returns nullopt when the file cannot be opened. An empty file gives an empty string instead,
// which lets callers tell the two apart.
std::optional<std::string> readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    // Inserting an empty buffer sets the fail bit of the string stream, but str() still returns
    // the empty text, so that state needs no check.
    bytes << in.rdbuf();
    return bytes.str();
}

// The name without its extension (a "." after the last "/").
std::string withoutExtension(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "a.b/c" is returned unchanged, while
    // "a.b/c.d" becomes "a.b/c".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

// Keeps the trailing slash so that a file name can be appended directly. A name without a slash
// gives an empty string, which leaves the appended name relative.
std::string folderOf(const std::string &name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Empty parts are dropped: "a,,b" gives "a" and "b", and an empty text gives no parts.
std::vector<std::string> splitAt(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator find returns npos, and min turns that into the end of the
        // text. The last part is then taken and start moves past the size, which ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The files of the source's #include "..." lines, seen from the source's folder.
std::vector<std::string> quotedIncludes(const std::string &sourcePath, std::string_view source)
{
    std::vector<std::string> includes;
    std::istringstream lines{std::string(source)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t hash = line.find_first_not_of(" \t");
        // Blanks are accepted before the "#" but not after it. The text is not parsed as C, so an
        // include line inside a block comment counts too.
        if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0)
            continue;
        // Searching starts after the eight characters of "#include". A line in angle brackets
        // without quotes finds no opening quote and is skipped by the check on close.
        const std::size_t open = line.find('"', hash + 8);
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        std::string name = line.substr(open + 1, close - open - 1);
        // Backslashes are turned first, so that the test for a leading slash and folderOf see a
        // single kind of separator.
        for (char &c : name)
            c = c == '\\' ? '/' : c;
        includes.push_back(name.starts_with('/') ? name : folderOf(sourcePath) + name);
    }
    return includes;
}

// A file requested by an "output" directive: the content of from is copied to the output's base
// name with this extension. The path in from is used as written, not relative to the source.
struct ExtraOutput {
    std::string extension;
    std::string from;
};

// State of a single compile. Directives fill the counters and overrides, writeOutputs and
// fillOutArguments consume them. The arguments are held by reference, so they must outlive the
// object.
class CompileRun {
public:
    CompileRun(const CompileCall &call, const EngineIdentity &engine,
               const std::atomic<bool> &cancel)
        : m_call(call), m_engine(engine), m_cancel(cancel)
    {
    }

    void run();

private:
    void readArguments();
    void openErrorFile();
    void runDirectives(const std::vector<Directive> &directives);
    void execute(const Directive &directive);
    void reportMessage(const Directive &directive, bool isError);
    void work(unsigned milliseconds);
    void reportLines(unsigned count);
    void writeOutputs();
    void writeFileOrFail(const std::string &path, const std::string &bytes);
    void fillOutArguments();

    void progress(std::uint8_t value, const std::string &text, std::uint8_t code);
    void errorLine(const std::string &line);
    void engineError(const std::string &message);
    bool stopped() const { return m_stopped; }

    const CompileCall &m_call;
    const EngineIdentity &m_engine;
    const std::atomic<bool> &m_cancel;

    Mode m_mode = Mode::Program;
    std::string m_source;
    std::string m_base;
    std::string m_linkOutput;
    std::vector<std::string> m_objects;
    std::string m_errorPath;
    bool m_append = false;
    std::ofstream m_errorFile;

    // Counts marked errors, the engine's own errors and a "- Try" answer alike. Being zero is the
    // condition for writing outputs.
    unsigned m_errors = 0;
    unsigned m_warnings = 0;
    // Text of the first error only; later ones leave it alone. The line below it stays 0 when that
    // first error came from the engine itself or from a "- Try" answer.
    std::string m_firstError;
    unsigned m_firstErrorLine = 0;
    std::uint16_t m_lastMessage = ENGINE_NO_MESSAGE;
    // Set by the "status" and "result" directives. While empty, fillOutArguments derives both
    // values from the error count, so an explicit 0 is distinct from no directive.
    std::optional<unsigned> m_status;
    std::optional<unsigned> m_result;
    // Both sizes are limited to 255 when the directive is read, because they are sent to the
    // callback as one byte.
    unsigned m_rom = 0;
    unsigned m_ram = 0;
    // Used when no "device" directive runs; with several, the last one wins.
    std::string m_device = "PIC16F877A";
    std::vector<ExtraOutput> m_extraOutputs;
    bool m_stopped = false; // a "- Try" answer or a cancel request ends the compile
};

void CompileRun::run()
{
    // Must come first: the error file's path, the mode and the texts of the first progress report
    // are all taken from the arguments.
    readArguments();
    openErrorFile();
    progress(0, "Compiling " + fs::path(m_source).filename().string(), ENGINE_PROGRESS_STATUS1);
    progress(0, "Pass 1", ENGINE_PROGRESS_STATUS2);

    // Stays empty in Link mode, where no source is read, and when reading fails. The script's
    // directives still run after a failed read, so the error is recorded without ending the run.
    std::optional<std::string> sourceText;
    if (m_mode != Mode::Link) {
        sourceText = readWholeFile(m_source);
        if (!sourceText)
            engineError("Can not open source file \"" + m_source + "\"");
    }
    // An empty variable counts as unset. The script runs before the source, so its "try" can stop
    // the compile before any source directive is executed, and a later "device" or "rom" in the
    // source overrides the script's.
    if (const char *script = std::getenv("QVX_ENGINE_SCRIPT"); script && *script) {
        const auto scriptText = readWholeFile(script);
        if (scriptText)
            runDirectives(scriptDirectives(*scriptText));
        else
            engineError(std::string("Can not open engine script \"") + script + "\"");
    }
    if (sourceText)
        runDirectives(sourceDirectives(*sourceText));
    if (m_mode == Mode::Link && !stopped()) {
        for (const std::string &object : m_objects) {
            // An object may be named with or without its ".o": "main" is accepted when either
            // "main" or "main.o" is a regular file.
            if (!fs::is_regular_file(object) && !fs::is_regular_file(object + ".o"))
                engineError("Can not find object file \"" + object + "\"");
        }
    }

    progress(0, "Pass 2", ENGINE_PROGRESS_STATUS2B);
    if (m_errors == 0 && !stopped()) {
        writeOutputs();
        // Checked again because a file that cannot be written is counted as an error inside
        // writeOutputs.
        if (m_errors == 0) {
            progress(static_cast<std::uint8_t>(m_rom), "", ENGINE_PROGRESS_ROM);
            progress(static_cast<std::uint8_t>(m_ram), "", ENGINE_PROGRESS_RAM);
        }
    }
    // A good run ends on its last report: the window itself says "Complete" on line 1.
    if (m_errors != 0)
        progress(0, "Errors", ENGINE_PROGRESS_STATUS3);
    // Closed after writeOutputs, which may still add error lines, and before the results are
    // handed back.
    m_errorFile.close();
    fillOutArguments();
}

void CompileRun::readArguments()
{
    m_source = argText(m_call.sourceFile);
    m_base = withoutExtension(m_source);
    const std::string kind = argText(m_call.outputKind);
    const std::size_t equals = kind.find('=');
    // The first character is known to be the "l" here, so equals is at least 1 and the length
    // equals - 1 below cannot wrap around.
    if (!kind.empty() && asciiLower(kind[0]) == 'l' && equals != std::string::npos) {
        m_mode = Mode::Link;
        // For "Lout.hex=a,b" the "=" is at position 8, so seven characters from position 1 give
        // "out.hex", and the rest is split into the objects "a" and "b".
        m_linkOutput = kind.substr(1, equals - 1);
        m_objects = splitAt(kind.substr(equals + 1), ',');
    } else if (equalsIgnoringCase(kind, "E")) {
        m_mode = Mode::Unit;
    }

    std::string spec = argText(m_call.errorFile);
    // Whatever follows a "^" is dropped. Without one, find returns npos and substr keeps the whole
    // text.
    spec = spec.substr(0, spec.find('^'));
    if (spec.starts_with(">>")) {
        m_append = true;
        spec.erase(0, 2);
    }
    // qvxc's single compile passes a list extension ("LST") here, not a file.
    const bool namesFile = spec.find_first_of("./") != std::string::npos;
    // ">>out.err" appends to "out.err", while a bare "LST" with the source "dir/a.c" truncates and
    // writes "dir/a.err".
    m_errorPath = namesFile ? spec : m_base + ".err";
}

void CompileRun::openErrorFile()
{
    // Opening creates the file even if no message follows, and truncation clears the lines of an
    // earlier run. Binary mode keeps the line ends as written.
    m_errorFile.open(m_errorPath, m_append ? std::ios::binary | std::ios::app
                                           : std::ios::binary | std::ios::trunc);
}

void CompileRun::runDirectives(const std::vector<Directive> &directives)
{
    for (const Directive &directive : directives) {
        if (stopped())
            return;
        // A directive without an engine name applies to every engine; one that names another
        // engine is skipped.
        if (!directive.engine.empty() && !equalsIgnoringCase(directive.engine, m_engine.id))
            continue;
        execute(directive);
        // The cancel request is looked at after an executed directive. The test on stopped() keeps
        // a "- Try" answer from being followed by a second error.
        if (m_cancel.load() && !stopped()) {
            engineError("Compile cancelled");
            m_stopped = true;
        }
    }
}

void CompileRun::execute(const Directive &directive)
{
    std::string_view rest = directive.rest;
    const std::string &name = directive.name;
    unsigned number = 0;
    if (name == "error" || name == "warning") {
        reportMessage(directive, name == "error");
    } else if (name == "raw") {
        errorLine(directive.rest);
    } else if (name == "try") {
        const std::string id = takeWord(rest);
        // Exactly one word is accepted. When it names this engine the directive does nothing, so
        // the same source can send other engines here and then compile.
        if (id.empty() || !rest.empty())
            return engineError("Bad engine directive: " + directive.text);
        if (equalsIgnoringCase(id, m_engine.id))
            return;
        const std::string answer = "- Try " + id;
        errorLine(answer);
        // An earlier error keeps its place as the first error. The count still goes up, so no
        // outputs are written after this answer.
        m_firstError = m_firstError.empty() ? answer : m_firstError;
        ++m_errors;
        m_stopped = true;
    } else if (name == "lines" && parseWord(takeWord(rest), number) && rest.empty()) {
        reportLines(number);
    } else if (name == "work" && parseWord(takeWord(rest), number) && rest.empty()) {
        work(number);
    } else if ((name == "rom" || name == "ram") && parseWord(takeWord(rest), number) &&
               rest.empty() && number <= 255) {
        (name == "rom" ? m_rom : m_ram) = number;
    } else if ((name == "result" || name == "status") && parseWord(takeWord(rest), number) &&
               rest.empty()) {
        (name == "result" ? m_result : m_status) = number;
    } else if (name == "device" && !rest.empty() && rest.find(' ') == std::string_view::npos) {
        m_device = std::string(rest);
    } else if (name == "output") {
        const std::string extension = takeWord(rest);
        const std::string from(rest);
        if (extension.empty() || from.empty())
            return engineError("Bad engine directive: " + directive.text);
        // Checked now so that the error appears among the directives' messages; the content is
        // read later, in writeOutputs.
        if (!fs::is_regular_file(from))
            return engineError("Can not find output file \"" + from + "\"");
        m_extraOutputs.push_back({extension, from});
    } else {
        // Known names with bad arguments also end up here, because their conditions include the
        // parsing: "rom 256" and "lines x" are reported like an unknown name.
        engineError("Bad engine directive: " + directive.text);
    }
}

// error|warning LINE[(FIRST,LAST)] NUMBER TEXT, written as a marked error-file line.
void CompileRun::reportMessage(const Directive &directive, bool isError)
{
    std::string_view rest = directive.rest;
    const std::string positionToken = takeWord(rest);
    const std::string numberToken = takeWord(rest);
    Position position;
    unsigned number = 0;
    if (!parsePosition(positionToken, position) || !parseWord(numberToken, number))
        return engineError("Bad engine directive: " + directive.text);
    const std::string text(rest);
    // The position token is repeated as it was written, including a "(FIRST,LAST)" part. The
    // parsed position serves to validate it and to supply the line number for the out argument.
    errorLine(std::string(isError ? "*** Error " : ">>> Warning ") + std::to_string(number) +
              " \"" + m_source + "\" Line " + positionToken + ": " + text);
    // Set for warnings as well as errors, so the caller gets the number of whichever came last.
    m_lastMessage = static_cast<std::uint16_t>(number);
    if (!isError) {
        ++m_warnings;
        return;
    }
    // Tests the count before raising it, so just the first error stores its text and line.
    if (m_errors++ == 0) {
        m_firstError = text;
        m_firstErrorLine = position.line;
    }
}

void CompileRun::work(unsigned milliseconds)
{
    // Rounds up to whole steps: 25 ms gives (25 + 9) / 10 = 3 steps, and 0 gives none.
    const unsigned steps = (milliseconds + kWorkStep.count() - 1) / kWorkStep.count();
    for (unsigned step = 0; step < steps; ++step) {
        // Reports one line compiled per step, which calls the caller's callback regularly during
        // the wait.
        progress(0, "", ENGINE_PROGRESS_LINES + 1);
        if (m_cancel.load())
            return; // runDirectives reports it
        std::this_thread::sleep_for(kWorkStep);
    }
}

void CompileRun::reportLines(unsigned count)
{
    while (count > 0) {
        // Splits a large count over several reports whose chunks add up to it. A count of 0 sends
        // no report.
        const unsigned chunk = std::min(count, kMaxLinesPerReport);
        progress(0, "", static_cast<std::uint8_t>(ENGINE_PROGRESS_LINES + chunk));
        count -= chunk;
    }
}

void CompileRun::writeOutputs()
{
    // Files are first collected with their contents and written in one loop at the end, because
    // the symbol file is built from the whole set.
    OutputSet outputs(m_errorPath);
    std::vector<std::string> projectFiles;
    std::string symPath;
    if (m_mode == Mode::Link) {
        outputs.add("Hex", m_linkOutput, ENGINE_PROGRESS_OUTPUT, intelHexFile(m_device));
        symPath = withoutExtension(m_linkOutput) + ".sym";
        for (const std::string &object : m_objects)
            projectFiles.push_back(object + " (link)");
    } else {
        projectFiles.push_back(m_source);
        // Read a second time for its include lines. If that fails, the empty text simply yields no
        // includes.
        const auto source = readWholeFile(m_source);
        for (const std::string &include : quotedIncludes(m_source, source.value_or("")))
            projectFiles.push_back(include);
        if (m_mode == Mode::Unit) {
            outputs.add("Object", m_base + ".o", ENGINE_PROGRESS_O, objectFile(m_base));
            symPath = m_base + ".osym";
        } else {
            outputs.add("Hex", m_base + ".hex", ENGINE_PROGRESS_OUTPUT, intelHexFile(m_device));
            outputs.add("List", m_base + ".lst", ENGINE_PROGRESS_LST,
                        listFile(m_engine.id, m_engine.version, m_device, m_source));
            if (m_call.optionBits & ENGINE_OPTION_STATISTICS)
                outputs.add("Statistics", m_base + ".sta", ENGINE_PROGRESS_STA,
                            statisticsFile(m_rom, m_ram));
            if (m_call.optionBits & ENGINE_OPTION_CALL_TREE)
                outputs.add("Call Tree", m_base + ".tre", ENGINE_PROGRESS_TRE, callTreeFile());
            symPath = m_base + ".sym";
        }
    }
    for (const ExtraOutput &extra : m_extraOutputs) {
        // With the source "dir/a.c" and the extension "cof" the file becomes "dir/a.cof"; in Link
        // mode the name comes from the link output instead.
        const std::string path = withoutExtension(m_mode == Mode::Link ? m_linkOutput : m_source) +
                                 "." + extra.extension;
        outputs.add(extra.extension, path, progressCodeOf(extra.extension),
                    readWholeFile(extra.from).value_or(""));
    }
    // Added with empty content so that the set passed to symbolFile already contains the symbol
    // file's own entry; setContent then fills it in. Anything added after that call would be
    // unknown to symbolFile.
    outputs.add("Symbols", symPath, ENGINE_PROGRESS_SYM, "");
    SymbolFile sym;
    sym.projectFiles = projectFiles;
    sym.device = m_device;
    sym.debuggerProvisions = (m_call.optionBits & ENGINE_OPTION_DEBUGGER) != 0;
    sym.debugFormat = m_call.debugFormat;
    outputs.setContent(symPath, symbolFile(sym, outputs));

    for (const OutputFile &file : outputs.files()) {
        writeFileOrFail(file.path, file.content);
        // The first failed write ends the loop. Files written before it stay on disk, and progress
        // is reported just for those that succeeded.
        if (m_errors != 0)
            return;
        progress(0, "  " + file.path, file.code);
    }
}

void CompileRun::writeFileOrFail(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the remaining bytes, so the test after it covers a failed open, write or
    // flush at once.
    out.close();
    if (!out)
        engineError("Can not create \"" + path + "\"");
}

// Null out pointers are skipped one by one. With two errors, one warning and no overrides, the
// further word is 1, the interface word 1 and the result word 2.
void CompileRun::fillOutArguments()
{
    // An empty text stands for success; after an error the caller gets the source path here.
    setOutText(m_call.secondLine, m_errors == 0 ? std::string() : m_source);
    setOutText(m_call.errorText, m_firstError);
    if (m_call.errorLine)
        *m_call.errorLine = static_cast<std::uint16_t>(m_firstErrorLine);
    if (m_call.furtherWord)
        *m_call.furtherWord = static_cast<std::uint16_t>(m_warnings);
    if (m_call.interfaceWord)
        *m_call.interfaceWord = static_cast<std::uint16_t>(m_status.value_or(m_errors ? 1 : 0));
    if (m_call.resultWord)
        *m_call.resultWord = static_cast<std::uint16_t>(m_result.value_or(m_errors));
    if (m_call.lastMessage)
        *m_call.lastMessage = m_lastMessage;
}

void CompileRun::progress(std::uint8_t value, const std::string &text, std::uint8_t code)
{
    // The text pointer belongs to a string of this run and is good only during the call, so a
    // callback that keeps the text must copy it.
    if (m_call.progress)
        m_call.progress(value, text.c_str(), code);
}

void CompileRun::errorLine(const std::string &line)
{
    m_errorFile << line << '\n';
    // Flushed line by line so that the messages so far can be read from the file while the compile
    // is still running.
    m_errorFile.flush();
}

// An error of the engine itself (no message number): "Error: " and the message.
void CompileRun::engineError(const std::string &message)
{
    errorLine("Error: " + message);
    // Leaves the first error line and the last message number untouched, since an engine error has
    // neither.
    if (m_errors++ == 0)
        m_firstError = message;
}

} // namespace

// The buffers and words behind the out pointers are logged with the values they hold at this
// moment, so a call made after runCompile would show the results instead of what the caller passed
// in.
std::string compileLogLine(const CompileCall &c)
{
    std::string line = "COMPILE";
    const auto text = [&](const char *name, const char *value, std::size_t size = ENGINE_TEXT_SIZE) {
        line += std::string(" ") + name + "=" + quotedText(value, size);
    };
    const auto word = [&](const char *name, std::uint16_t value) {
        line += std::string(" ") + name + "=" + hexWord(value);
    };
    const auto outWord = [&](const char *name, const std::uint16_t *value) {
        line += std::string(" ") + name + "=" + pointedWord(value);
    };
    text("source", c.sourceFile);
    text("install", c.installDir);
    text("include", c.includePath);
    text("empty", c.emptyText);
    // The defines have a buffer size of their own, so the default limit of the other texts does
    // not apply.
    text("defines", c.defines, ENGINE_DEFINES_SIZE);
    word("debug", c.debugFormat);
    word("object", c.objectFormat);
    word("list", c.listFormat);
    word("errorWord", c.errorFileWord);
    word("level", c.level);
    word("options", c.optionBits);
    text("kind", c.outputKind);
    text("errorFile", c.errorFile);
    text("secondLine", c.secondLine);
    text("errorText", c.errorText);
    outWord("errorLine", c.errorLine);
    outWord("further", c.furtherWord);
    outWord("interface", c.interfaceWord);
    outWord("result", c.resultWord);
    line += std::string(" progress=") + (c.progress ? "set" : "null");
    outWord("lastMessage", c.lastMessage);
    return line;
}

void runCompile(const CompileCall &call, const EngineIdentity &engine,
                const std::atomic<bool> &cancel)
{
    // The temporary lives until the end of this statement, so the references it keeps need to last
    // only for this call. The cancel flag is atomic because it may be set from another thread
    // meanwhile.
    CompileRun(call, engine, cancel).run();
}

void setOutText(char *buffer, const std::string &text)
{
    if (!buffer)
        return;
    // One byte is reserved for the terminator, so a text of ENGINE_TEXT_SIZE characters loses its
    // last one.
    const std::size_t length = std::min<std::size_t>(text.size(), ENGINE_TEXT_SIZE - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace qvx::testengine
