/*
 * Drives fold computation with one repeating timer whose current stage is held in m_onTimer.
 * startHandler gives the worker a copy of the text, then applyHandler polls for the folds and puts
 * them into the editor. The edits overridden here end in RefreshFolds, which asks a running
 * computation to stop and points the timer back at startHandler. Handlers and editor calls run on
 * the timer's thread; the worker is reached only through its state and requests.
 */
#include "ide/documents/codefoldingeditor.h"

#include "common/exportframe.h"
#include "common/zdwdbg.h"
#include "ide/editor/core/memostyler.h"

namespace qvx {

namespace {

std::unique_ptr<TeditorfileBase> create(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<TcodefoldingEditor>(std::move(getCompilerId));
}

const TEditorClass kCodefoldingClass{"TcodefoldingEditor", create};

// The editor refreshes again at the end of the batch, also after a failure.
class RefreshBatch {
public:
    explicit RefreshBatch(MemoCore &memo) : m_memo(memo) { m_memo.DisableRefresh(); }
    ~RefreshBatch()
    {
        m_memo.EnableRefresh();
        m_memo.Repaint();
    }
    RefreshBatch(const RefreshBatch &) = delete;
    RefreshBatch &operator=(const RefreshBatch &) = delete;

private:
    MemoCore &m_memo;
};

} // namespace

TcodefoldingEditor::TcodefoldingEditor(TCompilerIdEvent getCompilerId)
    : TBreakpointEditor(std::move(getCompilerId)), m_worker(std::make_unique<TupdateCFThread>())
{
    // startHandler relies on the repetition: when it has to wait it only changes the interval and
    // returns.
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        guardedSlot("TcodefoldingEditor timer", [this] { FireFoldTimer(); });
    });
}

TcodefoldingEditor::~TcodefoldingEditor()
{
    // Both handlers dereference m_worker, so the ticks end before it is destroyed.
    m_timer.stop();
    m_worker.reset();
}

void TcodefoldingEditor::FireFoldTimer()
{
    if (m_onTimer)
        (this->*m_onTimer)();
}

void TcodefoldingEditor::restartTimer(Handler handler, int interval)
{
    m_onTimer = handler;
    // Starting a running timer begins its wait anew. Edits at 0, 400 and 900 ms therefore lead to
    // a first hand-over attempt at 1900 ms.
    m_timer.start(interval);
}

void TcodefoldingEditor::Activate()
{
    TBreakpointEditor::Activate();
    // While FoldsPending is set, activation leaves the running cycle alone instead of restarting
    // its quiet time.
    if (!FoldsPending)
        RefreshFolds();
}

void TcodefoldingEditor::Cut()
{
    TBreakpointEditor::Cut();
    RefreshFolds();
}

void TcodefoldingEditor::Paste()
{
    TBreakpointEditor::Paste();
    RefreshFolds();
}

void TcodefoldingEditor::Undo()
{
    TBreakpointEditor::Undo();
    RefreshFolds();
}

void TcodefoldingEditor::Redo()
{
    TBreakpointEditor::Redo();
    RefreshFolds();
}

void TcodefoldingEditor::LoadFromFile(const std::string &fileName)
{
    TBreakpointEditor::LoadFromFile(fileName);
    RefreshFolds();
}

void TcodefoldingEditor::RefreshFolds()
{
    if (!FoldingAllowed) {
        if (ShownInEditor())
            Editor->Memo().ClearFoldRegions();
        return;
    }
    if (Styler)
        Styler->RegionDefinitions.clear();
    // Only a request: the worker may still be busy when the timer fires, which startHandler
    // checks.
    m_worker->RequestStop();
    FoldsPending = false;
    restartTimer(&TcodefoldingEditor::startHandler, kQuietInterval);
}

std::vector<std::string> TcodefoldingEditor::textLines()
{
    const LineStore &lines = Source().Lines();
    std::vector<std::string> text;
    text.reserve(static_cast<std::size_t>(lines.Count()));
    // Every line is copied into its own string, so later edits to the document cannot change the
    // text handed over.
    for (int i = 0; i < lines.Count(); ++i)
        text.emplace_back(lines.Line(i));
    return text;
}

void TcodefoldingEditor::startHandler()
{
    const auto state = m_worker->GetState();
    const bool showing = Editor && Editor->Control().IsShowing();
    // A worker that has been asked to stop still counts as busy until its state changes. The timer
    // keeps this handler, so the next tick tests everything again.
    if (state == TupdateCFThread::Computing || state == TupdateCFThread::StopRequested ||
        !showing) {
        m_worker->RequestStop();
        m_timer.setInterval(kRetryInterval);
        return;
    }
    m_worker->Compute(textLines());
    restartTimer(&TcodefoldingEditor::applyHandler, kPollInterval);
}

void TcodefoldingEditor::applyHandler()
{
    DebugTrace("Code folding event");
    // Stopping first makes every early return end the cycle; only the path without a result starts
    // the timer again.
    m_timer.stop();
    if (!FoldingAllowed || !ShownInEditor())
        return;
    if (m_worker->GetState() == TupdateCFThread::ResultReady) {
        // A ready state with no published folds changes nothing in the editor and also ends the
        // cycle.
        if (auto folds = m_worker->PublishedFolds())
            applyFolds(*folds);
        return;
    }
    m_timer.start(kPollInterval);
    // A stopped worker would never reach ResultReady by itself, so it is asked to compute again
    // while polling goes on.
    if (m_worker->GetState() == TupdateCFThread::Stopped)
        m_worker->ComputeAgain();
    FoldsPending = true;
}

// The collapsed states are read before the regions go: a region whose start line starts one
// now keeps that region's state.
void TcodefoldingEditor::applyFolds(const std::vector<FoldRange> &folds)
{
    MemoCore &memo = Editor->Memo();
    std::vector<bool> expanded;
    expanded.reserve(folds.size());
    for (const FoldRange &fold : folds)
        expanded.push_back(!memo.IsFoldStart(fold.start) || memo.IsLineExpanded(fold.start));
    RefreshBatch batch(memo);
    memo.ClearFoldRegions();
    for (std::size_t i = 0; i < folds.size(); ++i) {
        // The region has to exist before its state is set, because ClearFoldRegions has just
        // removed the old ones.
        memo.AddFoldRegion(folds[i].start, folds[i].end);
        memo.SetLineExpanded(folds[i].start, expanded[i]);
    }
}

const TEditorClass *CodefoldingEditorClass()
{
    return &kCodefoldingClass;
}

} // namespace qvx
