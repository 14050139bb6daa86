/*
 * Carries one compile from request to result and keeps the window in step with it. runCompile
 * admits one run at a time and arranges for the window to be hidden at the end;
 * CompileRun::execute loads the engine, fills the buffers, shows the window, makes the call and
 * follows the stay-up plan. During the call the engine reports through CompileProgress, a plain
 * function that reaches the run through g_activeRun. A request that cannot be compiled ends in
 * failWithLine, which puts the reason in the error file.
 */
#include "common/compile/zdwcomp.h"

#include <cstring>
#include <stdexcept>

#include "common/compile/enginebuffers.h"
#include "common/compile/errorfile.h"
#include "common/engine/zdwdll.h"
#include "common/zdwdbg.h"

namespace qvx {

namespace {

class CompileRun;
CompileRun *g_activeRun = nullptr; // the run whose engine call is on the stack

// Hides the window however the routine ends.
class HideOnExit {
public:
    explicit HideOnExit(CompileView &view) : m_view(view) {}
    ~HideOnExit()
    {
        // An exception leaving a destructor would end the program, so a failed hide is only
        // traced.
        try {
            m_view.hideWindow();
        } catch (...) {
            DebugTrace("CompileWithEngine: hiding the compile window failed");
        }
    }
    HideOnExit(const HideOnExit &) = delete;
    HideOnExit &operator=(const HideOnExit &) = delete;

private:
    CompileView &m_view;
};

// Keeps references to the view and the request, so both must outlive the run.
class CompileRun {
public:
    CompileRun(CompileView &view, const CompileRequest &request)
        : m_view(view), m_request(request),
          m_errorFile(errorFileTarget(request.errorFileSpec, request.fileBase))
    {
    }

    CompileResult execute();
    void progress(std::uint8_t value, const char *text, std::uint8_t code);

private:
    std::uint16_t failWithLine(const std::string &line);
    EngineTexts engineTexts(const tsoftware_information &entry) const;
    CompileOutcome callEngine(COMPILE_PROC compile, std::uint16_t &resultWord);
    void showOutcome(const CompileOutcome &outcome);
    void echoErrorFile(const ErrorFileMark &mark) const;

    CompileView &m_view;
    const CompileRequest &m_request;
    const ErrorFileTarget m_errorFile;
    CompileWindowModel m_model;
    EngineBuffers m_buffers;
};

CompileResult CompileRun::execute()
{
    m_view.prepareRun();
    m_model.start(m_request.outputKind);
    m_view.showModel(m_model);

    const int index = CompilerIndexOf(m_request.compilerId);
    LoadCompilerDll(index);
    // The title is set after the load, so that it shows the version just read.
    const tsoftware_information &entry = compilerTable()[index];
    m_view.setTitle(m_request.compilerId + " Compiler  V" + entry.Version);
    m_view.setProjectText(sourceFileName(m_request.fileBase, m_request.extension));
    const COMPILE_PROC compile = engineBinding().compile();
    // Both early returns carry no outcome and a result word of 0; the missing outcome tells the
    // caller that the engine was not called.
    if (entry.Status != kEngineUsable || !compile)
        return {failWithLine(notInstalledLine(m_request.compilerId)), std::nullopt};
    if (auto tooLong = fillEngineBuffers(m_buffers, engineTexts(entry)))
        return {failWithLine(tooLongLine(*tooLong)), std::nullopt};

    m_view.setCaption("QVX " + m_request.compilerId + " C Compiler, Version " + entry.Version);
    m_view.setPinned(startsPinned(m_request.stayUp));
    m_view.showWindow();
    m_view.startActivity();

    m_view.processMessages();
    m_view.processMessages();
    const ErrorFileMark mark(m_errorFile);
    CompileResult result;
    CompileOutcome outcome = callEngine(compile, result.resultWord);

    m_view.saveWindowPosition();
    m_view.endActivity();
    // The engine's error text alone decides whether the compile failed; the result word is passed
    // on without being examined.
    const bool hadError = !outcome.errorText.empty();
    if (!hadError)
        outcome.secondLine.clear();
    showOutcome(outcome);
    // The pin is read after the engine's answer, so a change made during the compile counts. With
    // 0x0560 and no pin, a good compile closes after 5 seconds, while a failed one is held and its
    // timer dropped.
    const StayUpPlan plan = planStayUp(m_request.stayUp, hadError, m_view.pinned());
    if (plan.waitForUser) {
        m_view.setPinned(true);
        m_view.holdForUser();
    }
    result.outcome = std::move(outcome);

    // The mark dates from before the call, so lines of earlier compiles in a shared file are not
    // echoed again.
    if (m_request.optionBits & ENGINE_OPTION_ECHO_ERRORS)
        echoErrorFile(mark);
    // Without a timer nothing is left to do here: HideOnExit in runCompile hides the window on
    // return.
    if (plan.closeByTimer)
        m_view.closeByTimer(plan.timerSeconds);
    return result;
}

// The engine is not called: the error file says why, in a line the callers list as an error.
std::uint16_t CompileRun::failWithLine(const std::string &line)
{
    m_view.clearPositionSaveFlag();
    m_view.showWindow();
    // This can throw IoError; the window is then hidden by HideOnExit, and the delay and the modal
    // hold are skipped.
    writeErrorFileLine(m_errorFile, line);
    if (m_request.stayUp & kCloseByTimer)
        m_view.delaySeconds(timerSeconds(m_request.stayUp));
    // The window must be hidden before holdModal shows it modally. With 0x0360 it stays for 3
    // seconds, disappears, and comes back until the user closes it.
    m_view.hideWindow();
    if (m_request.stayUp & kHoldAfterErrors)
        m_view.holdModal();
    return 0;
}

EngineTexts CompileRun::engineTexts(const tsoftware_information &entry) const
{
    EngineTexts texts;
    texts.source = sourceFileName(m_request.fileBase, m_request.extension);
    texts.install = m_request.installDir;
    texts.include = m_request.includePath;
    texts.outputKind = m_request.outputKind;
    // The suffix is for the engine alone: ">>all.err" and a suffix "X" become ">>all.err^X", while
    // m_errorFile was derived from the plain specification.
    texts.errorFile = m_request.errorFileSpec + "^" + entry.EngineSuffix;
    texts.defines = m_request.defines;
    return texts;
}

CompileOutcome CompileRun::callEngine(COMPILE_PROC compile, std::uint16_t &resultWord)
{
    std::uint16_t errorLine = 0;
    std::uint16_t furtherWord = 0;
    std::uint16_t interfaceWord = ENGINE_INTERFACE_WORD;
    std::uint16_t noCallerWord = ENGINE_NO_MESSAGE;
    // The engine gets a valid pointer even when the caller supplies no message word.
    std::uint16_t *lastMessage = m_request.lastMessage ? m_request.lastMessage : &noCallerWord;
    resultWord = 0;
    {
        g_activeRun = this;
        // Resets the pointer when the block ends, also by an exception, so a later report cannot
        // reach a run that is gone.
        struct Clear {
            ~Clear() { g_activeRun = nullptr; }
        } clear;
        EngineBuffers &b = m_buffers;
        compile(b.source, b.install, b.include, b.empty, b.defines, m_request.debugFormat,
                m_request.objectFormat, m_request.listFormat, m_request.errorFileWord,
                m_request.level, m_request.optionBits, b.outputKind, b.errorFile, b.secondLine,
                b.errorText, &errorLine, &furtherWord, &interfaceWord, &resultWord,
                &CompileProgress, lastMessage);
    }
    CompileOutcome outcome;
    outcome.secondLine = engineText(m_buffers.secondLine);
    outcome.errorText = engineText(m_buffers.errorText);
    outcome.errorLine = errorLine;
    outcome.furtherWord = furtherWord;
    outcome.interfaceWord = interfaceWord;
    return outcome;
}

void CompileRun::showOutcome(const CompileOutcome &outcome)
{
    if (!outcome.errorText.empty()) {
        m_model.statusLine(1).clear();
        m_model.statusLine(2) = outcome.errorText + ",  Line " + std::to_string(outcome.errorLine);
        m_model.statusLine(3) = outcome.secondLine;
        m_model.statusLine(4).clear();
        m_view.showModel(m_model);
        return;
    }
    m_model.statusLine(1) = "Complete";
    m_model.statusLine(2) = "No errors";
    m_view.showModel(m_model);
    m_view.showUsage();
    m_view.processMessages();
}

void CompileRun::echoErrorFile(const ErrorFileMark &mark) const
{
    for (const std::string &line : mark.linesWritten())
        EchoToStdErr(line);
}

void CompileRun::progress(std::uint8_t value, const char *text, std::uint8_t code)
{
    // A null text becomes an empty one, since a string_view must not be built from a null pointer.
    const ProgressEffect effect = applyProgress(m_model, value, text ? text : "", code);
    if (effect == ProgressEffect::None)
        return;
    m_view.showModel(m_model);
    if (effect == ProgressEffect::ChangedAndPump)
        m_view.processMessages();
}

} // namespace

CompileResult runCompile(CompileView &view, const CompileRequest &request)
{
    // The engine and the routine's buffers serve one compile at a time.
    static bool running = false;
    // Messages processed during a compile could lead back here. The second call is refused before
    // HideOnExit exists, so it does not hide the running compile's window.
    if (running)
        throw std::logic_error("CompileWithEngine: a compile is already running");
    running = true;
    // Declared before hide and run, so it is destroyed last: the next compile is admitted only
    // after this one's window has been hidden.
    struct Clear {
        ~Clear() { running = false; }
    } clear;
    HideOnExit hide(view);
    CompileRun run(view, request);
    return run.execute();
}

void CompileProgress(std::uint8_t value, const char *text, std::uint8_t code) noexcept
{
    if (!g_activeRun)
        return;
    // The caller is the engine, whose frames an exception must not cross, and noexcept would end
    // the program. A failed display update is traced and the compile goes on.
    try {
        g_activeRun->progress(value, text, code);
    } catch (const std::exception &error) {
        DebugTrace(std::string("CompileProgress: ") + error.what());
    } catch (...) {
        DebugTrace("CompileProgress: unknown failure");
    }
}

void SendCompileCancel() noexcept
{
    try {
        engineBinding().sendCancelRequest();
    } catch (...) {
        DebugTrace("SendCompileCancel: failed");
    }
}

} // namespace qvx
