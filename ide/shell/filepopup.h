// TFrmQVXPopUp (module FilePopUpU): the panel the File button opens, in the manner of an office
// application's file menu. The left column holds large command buttons bound to actions; the
// right column the recent projects (5) and recent files (10), each a clickable line. The panel
// owns both recent lists and keeps them in a section of the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "ide/shell/core/recentlist.h"

class QAction;

namespace qvx {

class IniFile;
struct WindowStyle;

// What the main window gives the panel when it creates it.
struct TmenuWindowSettings {
    QAction *ExitAction = nullptr;
    int ImageSize = 32; // the large toolbar images
    std::string Caption = "File";
};

// A large command button: its action's image at left 5, the caption in bold (no "&") at the
// image width + 11, grey when disabled. A button with a drop-down menu opens it after the mouse
// rests on it for a second, or at once on Enter or Space.
class TpopupGlowButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kMenuDelayMs = 1000;

    TpopupGlowButton(QAction &action, int imageSize, QMenu *dropDown, QWidget *parent);
    QMenu *DropDown() const { return m_dropDown; }
    bool MenuTimerRunning() const { return m_menuTimer.isActive(); }
    // Opens the drop-down menu 5 pixels right of the button at half its height.
    void OpenDropDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_imageSize;
    QPointer<QMenu> m_dropDown;
    QTimer m_menuTimer;
};

// One line of a recent list: the path elided in the middle, never wrapped, shown only when it
// is not blank; the full path as tool-tip only when elided; the hover colour while the mouse is
// on it; a flat frame while focused; Enter or Space acts as a click.
class Tfocuslabel final : public QLabel {
    Q_OBJECT
public:
    explicit Tfocuslabel(QWidget *parent);
    void SetPath(const std::string &path);
    const std::string &Path() const { return m_path; }
    bool Elided() const { return m_elided; }
    void SetHoverColour(const QColor &colour) { m_hoverColour = colour; }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showPath();

    std::string m_path;
    bool m_elided = false;
    QColor m_hoverColour = Qt::red;
};

class TFrmQVXPopUp final : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(const std::string &path)>;
    static constexpr std::size_t kProjects = 5;
    static constexpr std::size_t kFiles = 10;

    TFrmQVXPopUp(QWidget *owner, const TmenuWindowSettings &settings);

    // A command button at the bottom of the left column; the panel grows to hold it.
    TpopupGlowButton &AddCommandButton(QAction &action, QMenu *dropDown);
    void AddSeparator();

    void AddRecentFile(const std::string &path, Callback callback);
    void AddRecentProject(const std::string &path, Callback callback);
    void LoadRecentLists(const IniFile &settings, const std::string &section, Callback callback);
    void SaveRecentLists(IniFile &settings, const std::string &section) const;
    const RecentList &RecentFiles() const { return m_files; }
    const RecentList &RecentProjects() const { return m_projects; }
    const std::vector<Tfocuslabel *> &FileLines() const { return m_fileLines; }
    const std::vector<Tfocuslabel *> &ProjectLines() const { return m_projectLines; }
    const std::vector<TpopupGlowButton *> &CommandButtons() const { return m_buttons; }
    TpopupGlowButton &ExitButton() const { return *m_exitButton; }

    // The colours of the window style: borders and main area from its tool-bar colours, the
    // left column in the window colour.
    void ApplyPanelStyle(const WindowStyle &style);
    void SetHelpFile(const std::string &helpFile) { m_helpFile = helpFile; }
    const std::string &HelpFile() const { return m_helpFile; }

    // Milliseconds of a monotonic clock; tests give their own.
    using Clock = std::function<std::int64_t()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    std::int64_t Now() const { return m_clock(); }
    // When the panel last hid itself, on that clock; far in the past before.
    std::int64_t HiddenAt() const { return m_hiddenAt; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layOutLines();
    void showList(const RecentList &list, const std::vector<Tfocuslabel *> &lines);
    void lineClicked(const RecentList &list, const Callback &callback, std::size_t index);
    void growToHoldButtons();
    void showHelp();

    QWidget *m_owner;
    QWidget *m_leftColumn = nullptr;
    QWidget *m_rightColumn = nullptr;
    QWidget *m_bottomPanel = nullptr;
    QLabel *m_projectHeading = nullptr;
    QLabel *m_fileHeading = nullptr;
    std::vector<TpopupGlowButton *> m_buttons;
    TpopupGlowButton *m_exitButton = nullptr;
    std::vector<Tfocuslabel *> m_projectLines;
    std::vector<Tfocuslabel *> m_fileLines;
    RecentList m_projects{kProjects};
    RecentList m_files{kFiles};
    Callback m_projectCallback;
    Callback m_fileCallback;
    int m_imageSize;
    int m_nextTop = 10;
    std::string m_helpFile;
    Clock m_clock;
    std::int64_t m_hiddenAt;
};

} // namespace qvx
