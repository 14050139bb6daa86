/*
 * Builds and runs the File pop-up: a left column of command buttons that grows as they are added,
 * a right column with a fixed number of recent-project and recent-file lines, and a bottom strip
 * with an optional exit button. A button stands for a QAction and may open a drop-down menu. The
 * lines show the entries of two recent lists, which showList copies into the labels after a
 * change, and a chosen line hides the panel before its path goes to the callback given last for
 * that list.
 */
#include "ide/shell/filepopup.h"

#include <limits>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "common/exportframe.h"
#include "ide/shell/core/windowstyle.h"
#include "platform/inifile.h"
#include "ui/dialogs.h"
#include "ui/qtcolor.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Sizes in pixels. The panel is 2 * 5 + 210 + 420 = 640 wide; its height follows from its
// contents.
constexpr int kBorder = 5;
constexpr int kTopStrip = 8;
constexpr int kLeftWidth = 210;
constexpr int kRightWidth = 420;
constexpr int kBottomHeight = 38;
constexpr int kExitWidth = 150;
constexpr int kSeparatorHeight = 5;
// Context help of the panel as the help request gives it: the command, then its data.
constexpr int kHelpContextCommand = 1;

std::int64_t monotonicMs()
{
    // The clock starts at the first call, so the values are only good for comparing with each
    // other and say nothing about the time of day.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool isActivationKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
           event.key() == Qt::Key_Space;
}

QFrame *bevel(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TpopupGlowButton::TpopupGlowButton(QAction &action, int imageSize, QMenu *dropDown,
                                   QWidget *parent)
    : QToolButton(parent), m_imageSize(imageSize), m_dropDown(dropDown)
{
    // The default action supplies caption, icon and enabled state, and is triggered by a click.
    setDefaultAction(&action);
    setObjectName(action.objectName() + QStringLiteral("__POPUPBUTTON"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
    QFont larger = font();
    // A font sized in pixels reports a point size of -1; it is made bold but keeps its size.
    if (larger.pointSizeF() > 0)
        larger.setPointSizeF(larger.pointSizeF() + 2);
    larger.setBold(true);
    setFont(larger);
    m_menuTimer.setSingleShot(true);
    m_menuTimer.setInterval(kMenuDelayMs);
    connect(&m_menuTimer, &QTimer::timeout, this,
            [this] { guardedSlot("drop-down button", [this] { OpenDropDown(); }); });
    // A drop-down button shows no hint; the others the caption and the action's hint.
    const auto hint = [this, &action] {
        if (m_dropDown) {
            setToolTip(QString());
            return;
        }
        // The caption loses its mnemonic mark and its shortcut part: "&Open\tCtrl+O" becomes
        // "Open". Caption and hint are escaped because the tool tip is rich text.
        const QString title = action.text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        setToolTip(QStringLiteral("<b>%1</b><br>%2<br><i>Press F1 for more help.</i>")
                       .arg(title.toHtmlEscaped(), action.statusTip().toHtmlEscaped()));
    };
    hint();
    // The button takes its tool tip from its default action, so the hint is set after
    // setDefaultAction and again whenever the action changes.
    connect(&action, &QAction::changed, this, hint);
}

// Reached from the hover timer and from the keyboard; stopping the timer keeps a pending hover
// from opening the menu a second time. The menu appears 5 pixels to the right of the button,
// half-way down.
void TpopupGlowButton::OpenDropDown()
{
    m_menuTimer.stop();
    if (m_dropDown)
        m_dropDown->popup(mapToGlobal(QPoint(width() + 5, height() / 2)));
}

// Replaces QToolButton's own drawing altogether, so hover, focus, icon, caption and the disabled
// look are all handled here.
void TpopupGlowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (underMouse() || hasFocus())
        painter.fillRect(rect(), palette().highlight().color().lighter(170));
    if (hasFocus()) {
        painter.setPen(palette().highlight().color());
        // drawRect's outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk by one to stay inside the button.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QIcon icon = defaultAction() ? defaultAction()->icon() : QIcon();
    // With 32-pixel images in a button 36 high the icon sits at 5, 2 and the caption starts at 43.
    const QRect image(5, (height() - m_imageSize) / 2, m_imageSize, m_imageSize);
    icon.paint(&painter, image, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    QString caption = defaultAction() ? defaultAction()->text() : text();
    caption = caption.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().buttonText().color() : QColor(Qt::gray));
    painter.drawText(QRect(m_imageSize + 11, 0, width() - m_imageSize - 11, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
}

void TpopupGlowButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    // The menu opens only when the pointer stays for the whole delay; leaving or pressing the
    // button cancels it.
    if (m_dropDown)
        m_menuTimer.start();
}

void TpopupGlowButton::leaveEvent(QEvent *event)
{
    m_menuTimer.stop();
    QToolButton::leaveEvent(event);
}

void TpopupGlowButton::mousePressEvent(QMouseEvent *event)
{
    m_menuTimer.stop();
    QToolButton::mousePressEvent(event);
}

void TpopupGlowButton::keyPressEvent(QKeyEvent *event)
{
    // With a drop-down, the activation keys open the menu and the action is not triggered.
    if (m_dropDown && isActivationKey(*event)) {
        OpenDropDown();
        return;
    }
    // Return and Enter click the button here; Space is left to QToolButton, which shows the button
    // pressed until the key is released.
    if (isActivationKey(*event) && event->key() != Qt::Key_Space) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

// A line starts hidden and appears once SetPath gives it a path that is not blank. Plain text
// keeps characters in a path from being read as markup.
Tfocuslabel::Tfocuslabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    hide();
}

void Tfocuslabel::SetPath(const std::string &path)
{
    m_path = path;
    setVisible(!IsBlankPath(path));
    showPath();
}

// Shortens the path in the middle to the label's current width, so that its beginning and its file
// name stay readable; the full path becomes the tool tip only when something was cut. It has to
// run again on each resize because the cut depends on the width.
void Tfocuslabel::showPath()
{
    const QString full = qtText(m_path);
    const QString shown = fontMetrics().elidedText(full, Qt::ElideMiddle, width());
    m_elided = shown != full;
    setText(shown);
    setToolTip(m_elided ? full : QString());
}

void Tfocuslabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showPath();
}

void Tfocuslabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (IsBlankPath(m_path))
        return;
    QPalette hover = palette();
    hover.setColor(QPalette::WindowText, m_hoverColour);
    setPalette(hover);
}

void Tfocuslabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    setPalette(QPalette()); // inherits the panel's colours again
}

void Tfocuslabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the line does nothing, so a press can be taken back by dragging away.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void Tfocuslabel::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Tfocuslabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// As a Qt::Popup the panel closes when the user clicks outside it. Until it is first hidden,
// m_hiddenAt lies far before any time the clock can give, as the clock starts near zero.
TFrmQVXPopUp::TFrmQVXPopUp(QWidget *owner, const TmenuWindowSettings &settings)
    : QWidget(owner, Qt::Popup), m_owner(owner), m_imageSize(settings.ImageSize),
      m_clock(monotonicMs), m_hiddenAt(std::numeric_limits<std::int32_t>::min())
{
    setObjectName(QStringLiteral("FilePopUp"));
    setWindowTitle(qtText(settings.Caption));
    // A plain widget subclass paints no style-sheet background without this attribute, and
    // ApplyPanelStyle colours the panel and its three parts through a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);

    m_leftColumn = new QWidget(this);
    m_leftColumn->setObjectName(QStringLiteral("FilePopUpLeft"));
    m_leftColumn->setAttribute(Qt::WA_StyledBackground);
    m_rightColumn = new QWidget(this);
    m_rightColumn->setObjectName(QStringLiteral("FilePopUpRight"));
    m_rightColumn->setAttribute(Qt::WA_StyledBackground);
    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("FilePopUpBottom"));
    m_bottomPanel->setAttribute(Qt::WA_StyledBackground);

    if (settings.ExitAction) {
        m_exitButton = new TpopupGlowButton(*settings.ExitAction, 16, nullptr, m_bottomPanel);
        connect(m_exitButton, &QToolButton::clicked, this, [this] { hide(); });
    }
    // The lines come first: growToHoldButtons reads the minimum height that layOutLines gives the
    // right column.
    layOutLines();
    growToHoldButtons();
}

void TFrmQVXPopUp::layOutLines()
{
    QFont headingFont = font();
    headingFont.setBold(true);
    if (headingFont.pointSizeF() > 0)
        headingFont.setPointSizeF(headingFont.pointSizeF() + 1);
    const QFontMetrics headingMetrics(headingFont);
    const QFontMetrics lineMetrics(font());
    const int lineHeight = lineMetrics.height() + 4;
    // The space between lines is a third of the text's height, so a text 15 pixels high gives 5.
    const int gap = lineMetrics.boundingRect(QStringLiteral("ABCDEFGHIJK!!!")).height() / 3;
    const int left = 10;
    const int width = kRightWidth - left - 20;

    int top = 10;
    // Both helpers place their widgets at the shared top and move it down, so the order of the
    // calls below is the order on the panel.
    const auto heading = [&](const QString &caption, const char *name) {
        auto *label = new QLabel(caption, m_rightColumn);
        label->setObjectName(QLatin1String(name));
        label->setFont(headingFont);
        label->setGeometry(left, top, width, headingMetrics.height());
        top += headingMetrics.height() + 2;
        bevel(m_rightColumn)->setGeometry(left, top, width, 2);
        top += headingMetrics.height() / 3 + 2;
        return label;
    };
    const auto lines = [&](std::size_t count, std::vector<Tfocuslabel *> &into,
                           const char *prefix) {
        for (std::size_t n = 0; n < count; ++n) {
            auto *line = new Tfocuslabel(m_rightColumn);
            line->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n));
            line->setGeometry(left, top, width, lineHeight);
            top += lineHeight + gap;
            into.push_back(line);
        }
    };
    m_projectHeading = heading(QStringLiteral("Recent Projects"), "RecentProjectsHeading");
    lines(kProjects, m_projectLines, "RecentProject");
    top += gap;
    m_fileHeading = heading(QStringLiteral("Recent Files"), "RecentFilesHeading");
    lines(kFiles, m_fileLines, "RecentFile");

    for (std::size_t n = 0; n < m_projectLines.size(); ++n) {
        // The index is captured and not the path, because a line shows different paths as its list
        // changes; lineClicked looks the path up at the time of the click.
        connect(m_projectLines[n], &Tfocuslabel::clicked, this, [this, n] {
            guardedSlot("recent project", [&] { lineClicked(m_projects, m_projectCallback, n); });
        });
    }
    for (std::size_t n = 0; n < m_fileLines.size(); ++n) {
        connect(m_fileLines[n], &Tfocuslabel::clicked, this, [this, n] {
            guardedSlot("recent file", [&] { lineClicked(m_files, m_fileCallback, n); });
        });
    }
    m_rightColumn->setMinimumHeight(top + 10);
}

TpopupGlowButton &TFrmQVXPopUp::AddCommandButton(QAction &action, QMenu *dropDown)
{
    auto *button = new TpopupGlowButton(action, m_imageSize, dropDown, m_leftColumn);
    // With 32-pixel images a button is 36 high and the next one starts 37 lower, leaving a gap of
    // one pixel.
    button->setGeometry(0, m_nextTop, kLeftWidth, m_imageSize + 4);
    m_nextTop += m_imageSize + 4 + 1;
    // The default action does the command's work; this connection only puts the panel away.
    connect(button, &QToolButton::clicked, this, [this] { hide(); });
    m_buttons.push_back(button);
    growToHoldButtons();
    return *button;
}

void TFrmQVXPopUp::AddSeparator()
{
    QFrame *line = bevel(m_leftColumn);
    // The line covers the right three quarters of the column: 210 * 3 / 4 = 157 wide, starting at
    // 53.
    const int width = kLeftWidth * 3 / 4;
    line->setGeometry(kLeftWidth - width, m_nextTop + 1, width, 2);
    m_nextTop += kSeparatorHeight + 1;
    growToHoldButtons();
}

void TFrmQVXPopUp::growToHoldButtons()
{
    // The taller column decides. With m_nextTop at 380 and a right column of at least 360, both
    // become 395 high and the panel 38 + 8 + 395 = 441, so the bottom strip starts at 403, right
    // below the columns.
    const int columns = std::max(m_nextTop + 15, m_rightColumn->minimumHeight());
    const int height = kBottomHeight + kTopStrip + columns;
    setFixedSize(2 * kBorder + kLeftWidth + kRightWidth, height);
    m_leftColumn->setGeometry(kBorder, kTopStrip, kLeftWidth, columns);
    m_rightColumn->setGeometry(kBorder + kLeftWidth, kTopStrip, kRightWidth, columns);
    m_bottomPanel->setGeometry(0, height - kBottomHeight, width(), kBottomHeight);
    if (m_exitButton)
        m_exitButton->setGeometry(width() - kBorder - kExitWidth, 4, kExitWidth,
                                  kBottomHeight - 8);
}

void TFrmQVXPopUp::showList(const RecentList &list, const std::vector<Tfocuslabel *> &lines)
{
    // Lines beyond the end of the list get an empty path, which hides them and clears what they
    // showed before.
    for (std::size_t n = 0; n < lines.size(); ++n)
        lines[n]->SetPath(n < list.Count() ? list.Entries()[n] : std::string());
}

void TFrmQVXPopUp::AddRecentFile(const std::string &path, Callback callback)
{
    m_files.Add(path);
    // The callback is kept for the whole list, so the newest one also serves the paths added
    // earlier.
    m_fileCallback = std::move(callback);
    showList(m_files, m_fileLines);
}

void TFrmQVXPopUp::AddRecentProject(const std::string &path, Callback callback)
{
    m_projects.Add(path);
    m_projectCallback = std::move(callback);
    showList(m_projects, m_projectLines);
}

void TFrmQVXPopUp::LoadRecentLists(const IniFile &settings, const std::string &section,
                                   Callback callback)
{
    LoadRecentList(settings, section, kRecentFileKeys, m_files);
    LoadRecentList(settings, section, kRecentProjectKeys, m_projects);
    // One callback serves both lists: it is copied for the files first and moved for the projects
    // last, as a moved-from callback could no longer be copied.
    m_fileCallback = callback;
    m_projectCallback = std::move(callback);
    showList(m_files, m_fileLines);
    showList(m_projects, m_projectLines);
}

void TFrmQVXPopUp::SaveRecentLists(IniFile &settings, const std::string &section) const
{
    SaveRecentList(settings, section, kRecentFileKeys, m_files.Entries());
    SaveRecentList(settings, section, kRecentProjectKeys, m_projects.Entries());
}

void TFrmQVXPopUp::lineClicked(const RecentList &list, const Callback &callback,
                               std::size_t index)
{
    // The path is copied before anything else runs, since the callback may change the list it came
    // from. An index past the end gives an empty path, and then no callback is made.
    const std::string path = index < list.Count() ? list.Entries()[index] : std::string();
    // The panel goes first, so that it does not hold the input as an open popup while the callback
    // works or shows a window.
    hide();
    if (callback && !IsBlankPath(path))
        callback(path);
}

void TFrmQVXPopUp::ApplyPanelStyle(const WindowStyle &style)
{
    const QString light = toQColor(style.Light).name();
    const QString dark = toQColor(style.Dark).name();
    const QString border = toQColor(style.Border).name();
    // The selectors are the object names set in the constructor and in layOutLines; a widget
    // renamed there loses its colours here.
    setStyleSheet(QStringLiteral(
                      "#FilePopUp { background: %1; border: 2px solid %3; }\n"
                      "#FilePopUpRight { background: %1; border: 2px inset %2; }\n"
                      "#FilePopUpLeft { background: palette(base); border: 1px solid %3; }\n"
                      "#FilePopUpBottom { background: %2; }\n"
                      "#RecentProjectsHeading, #RecentFilesHeading { color: %3; }\n")
                      .arg(light, dark, border));
}

void TFrmQVXPopUp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // No line is focused when the panel opens.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QWidget *focused = focusWidget())
                focused->clearFocus();
            // Queued so that it runs after Qt has handed out the focus for showing. The panel then
            // has the focus itself, and Escape and F1 reach keyPressEvent directly.
            setFocus(Qt::PopupFocusReason);
        },
        Qt::QueuedConnection);
}

void TFrmQVXPopUp::hideEvent(QHideEvent *event)
{
    // Recorded here so that the time is kept however the panel closes: by a button, a line, Escape
    // or a click elsewhere.
    m_hiddenAt = Now();
    QWidget::hideEvent(event);
}

// Also receives the keys that a focused button or line leaves unhandled, so Escape and F1 work
// from anywhere on the panel.
void TFrmQVXPopUp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        if (m_owner)
            m_owner->activateWindow();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        showHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmQVXPopUp::showHelp()
{
    int context = 0;
    // Looks from the focused widget upwards for a command button. An action whose helpContext is
    // 120 gives "1-120"; with the focus on a line or the panel itself, or with no such property,
    // the result is "1-0".
    for (QWidget *widget = focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto *button = qobject_cast<TpopupGlowButton *>(widget)) {
            if (QAction *action = button->defaultAction())
                context = action->property("helpContext").toInt();
            break;
        }
    }
    dialogs().information(std::to_string(kHelpContextCommand) + "-" + std::to_string(context));
}

} // namespace qvx
