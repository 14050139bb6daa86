// The C documents' folding: instead of letting the editor derive regions from the styler, the
// document computes them on a worker thread of its own from a copy of its text, and the GUI
// thread applies the result through a timer cycle. An edit restarts the cycle: the hand-over
// waits for 1000 ms of quiet, retries every 100 ms while the worker is busy or the editor is
// hidden, and the result is polled every 500 ms.
#pragma once

#include <memory>
#include <vector>

#include <QTimer>

#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/folding/foldworker.h"

namespace qvx {

class TcodefoldingEditor : public TBreakpointEditor, public IEditorFolding {
public:
    static constexpr int kQuietInterval = 1000; // ms after the last change
    static constexpr int kRetryInterval = 100;  // while the worker is busy or nothing shows
    static constexpr int kPollInterval = 500;   // for the result

    explicit TcodefoldingEditor(TCompilerIdEvent getCompilerId);
    // Stops the cycle, then the worker: a computation ends within one line's work.
    ~TcodefoldingEditor() override;

    // The breakpoint activation, then RefreshFolds unless folds are pending.
    void Activate() override;
    // Each: the inherited operation, then RefreshFolds.
    void Cut() override;
    void Paste() override;
    void Undo() override;
    void Redo() override;
    void LoadFromFile(const std::string &fileName) override;

    // Restarts the cycle; the window's styler loses its region definitions so that the
    // editor derives no regions of its own. Without folding it only clears the editor's.
    void RefreshFolds() override;
    void FoldingReserved1() override {}
    void FoldingReserved2() override {}

    // Set while the cycle waits for a result it asked for again.
    bool FoldsPending = false;

    // What tests watch and drive.
    TupdateCFThread &Worker() { return *m_worker; }
    bool FoldTimerActive() const { return m_timer.isActive(); }
    int FoldTimerInterval() const { return m_timer.interval(); }
    void FireFoldTimer();

private:
    using Handler = void (TcodefoldingEditor::*)();
    void restartTimer(Handler handler, int interval);
    // The text goes to the worker once the worker is free and the editor shows.
    void startHandler();
    // The result goes to the editor, a region the user had collapsed staying collapsed.
    void applyHandler();
    void applyFolds(const std::vector<FoldRange> &folds);
    std::vector<std::string> textLines();

    QTimer m_timer;
    Handler m_onTimer = nullptr;
    std::unique_ptr<TupdateCFThread> m_worker;
};

const TEditorClass *CodefoldingEditorClass();

} // namespace qvx
