// Tfzdwcomp, the compile window ("C Compiler"): a borderless, shaped window, on top of the
// others unless the settings say otherwise, that shows one compile while CompileWithEngine
// runs it. It draws what the compile routine tells it and runs the routine's waits; every wait
// is a nested event loop left when the wait flag clears, and the timed ones take their time
// from the process clock.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <QWidget>

#include "common/compile/compileview.h"
#include "platform/clock.h"

class QFrame;
class QLabel;
class QProgressBar;
class QToolButton;

namespace qvx {

class LedScanner;

class Tfzdwcomp final : public QWidget, public CompileView {
    Q_OBJECT
public:
    explicit Tfzdwcomp(QWidget *parent = nullptr);
    ~Tfzdwcomp() override;

    // The window the program created at start-up, if any (the first one alive).
    static Tfzdwcomp *instance();

    // Writes "width", "top" and "left" under [compilestatus] of the settings file when the
    // window was resized since the flag was last cleared.
    void SaveCompileWindowPos();
    bool positionSaveFlag() const { return m_positionSaveFlag; }

    // Without a display nobody can end a hold, so holds end at once. Set from the platform at
    // creation; in-process tests turn it off to play the user.
    void setHeadless(bool headless) { m_headless = headless; }
    bool headless() const { return m_headless; }
    bool waiting() const { return m_waiting; }
    bool timerRunning() const { return m_timerDeadline.has_value(); }

    // The controls, for the tests that play the user.
    QLabel *titleLabel() const { return m_title; }
    QLabel *projectLabel() const { return m_project; }
    QLabel *statusLine(int number) const { return m_status.at(number - 1); }
    LedScanner *scanner() const { return m_scanner; }
    QFrame *scannerFrame() const { return m_scannerFrame; }
    QLabel *linesLabel() const { return m_lines; }
    QLabel *ramLabel() const { return m_ramLabel; }
    QLabel *romLabel() const { return m_romLabel; }
    QProgressBar *ramBar() const { return m_ramBar; }
    QProgressBar *romBar() const { return m_romBar; }
    QFrame *cancelPanel() const { return m_cancelPanel; }
    QLabel *cancelLabel() const { return m_cancelLabel; }
    QToolButton *closeButton() const { return m_close; }
    QToolButton *pinButton() const { return m_pin; }
    QLabel *linkLabel() const { return m_link; }

    // CompileView
    void prepareRun() override;
    void showModel(const CompileWindowModel &model) override;
    void setTitle(const std::string &text) override;
    void setProjectText(const std::string &text) override;
    void setCaption(const std::string &text) override;
    void setPinned(bool pinned) override;
    bool pinned() const override { return m_pinned; }
    void showWindow() override;
    void hideWindow() override;
    void startActivity() override;
    void endActivity() override;
    void showUsage() override;
    void processMessages() override;
    void clearPositionSaveFlag() override { m_positionSaveFlag = false; }
    void saveWindowPosition() override { SaveCompileWindowPos(); }
    void holdForUser() override;
    void holdModal() override;
    void closeByTimer(int seconds) override;
    void delaySeconds(int seconds) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void readSettings();
    void closeButtonClick();
    void pinButtonClick();
    void timerFired();
    void openLink();
    // Runs window messages until the wait flag is cleared.
    void waitWhileFlagSet();

    QLabel *m_title = nullptr;
    QLabel *m_projectCaption = nullptr;
    QLabel *m_project = nullptr;
    std::array<QLabel *, 4> m_status{};
    QFrame *m_scannerFrame = nullptr;
    LedScanner *m_scanner = nullptr;
    QLabel *m_lines = nullptr;
    QLabel *m_ramLabel = nullptr;
    QLabel *m_romLabel = nullptr;
    QProgressBar *m_ramBar = nullptr;
    QProgressBar *m_romBar = nullptr;
    QFrame *m_cancelPanel = nullptr;
    QLabel *m_cancelLabel = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_pin = nullptr;
    QLabel *m_link = nullptr;

    bool m_pinned = true;
    bool m_waiting = false;
    bool m_positionSaveFlag = false;
    bool m_headless = false;
    std::optional<Milliseconds> m_timerDeadline; // the timer runs while set
};

} // namespace qvx
