/*
 * Turns a WindowStyle's colours into one Qt style sheet text for the main window, its menus, tool
 * bars, status bar and ribbon. Colours become text first, then are placed either directly or
 * inside a linear gradient running from top to bottom, smooth or in bands. Each rule block is
 * appended to a single string, which the caller receives; nothing is applied to a widget here and
 * no state is kept between calls. The ribbon rules select by object name, so renaming those
 * widgets silently loses their look.
 */
#include "ide/shell/windowstylesheet.h"

#include "ui/qtcolor.h"

namespace qvx {

namespace {

QString css(Color color)
{
    // QColor::name() without a format gives "#rrggbb", so any alpha in the colour is dropped.
    return toQColor(color).name();
}

// Top to bottom, from one colour to the other.
QString gradient(Color top, Color bottom)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(css(top), css(bottom));
}

// The same, in even bands with hard edges.
QString bandedGradient(Color top, Color bottom, int count)
{
    const std::vector<Color> bands = GradientBands(top, bottom, count);
    QString stops;
    // Each band gives two stops of one colour, and the next band starts 0.0001 after the last one
    // ends, which makes the edge hard. With four bands the first runs from 0.0000 to 0.2499 and
    // the second starts at 0.2500. Four decimals are needed to keep that gap in the text.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const double from = double(i) / double(bands.size());
        const double to = double(i + 1) / double(bands.size());
        stops += QStringLiteral(", stop:%1 %3, stop:%2 %3")
                     .arg(from, 0, 'f', 4)
                     .arg(to - 0.0001, 0, 'f', 4)
                     .arg(css(bands[i]));
    }
    // Every stop brings its own leading comma, so none stands before the marker here.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1%1)").arg(stops);
}

} // namespace

QString WindowStyleSheet(const WindowStyle &style)
{
    const QString light = css(style.Light);
    const QString border = css(style.Border);
    const QString highlight = css(style.Highlight);
    const QString text = css(style.Text);
    QString sheet;
    sheet += QStringLiteral("QMainWindow { background: %1; }\n")
                 .arg(bandedGradient(style.Light, style.Dark, kDockGradientBands));
    sheet += QStringLiteral("QMainWindow::separator { background: %1; width: 4px; height: 4px; }\n")
                 .arg(css(style.Dark));
    sheet += QStringLiteral("QMenuBar { background: %1; color: %2; border-bottom: 1px solid %3; }\n"
                            "QMenuBar::item { padding: 3px 8px; background: transparent; }\n"
                            "QMenuBar::item:selected { background: %4; }\n")
                 .arg(gradient(style.Light, style.Dark), text, border, highlight);
    sheet += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }\n"
                            "QMenu::item { padding: 4px 28px 4px 28px; }\n"
                            "QMenu::item:selected { background: %4; color: %2; }\n"
                            "QMenu::item:disabled { color: #8c8c8c; }\n"
                            "QMenu::separator { height: 1px; background: %3; margin: 3px 8px; }\n"
                            "QMenu::icon { padding-left: 6px; }\n")
                 .arg(css(style.Menu), text, border, highlight);
    sheet += QStringLiteral("QToolBar { background: %1; border: none; spacing: 1px; }\n")
                 .arg(gradient(style.Light, style.Dark));
    // Without a light handle colour no handle rule is written. Only HandleLight is tested, so a
    // style that sets it needs HandleDark too.
    if (!style.HandleLight.isNone())
        sheet += QStringLiteral("QToolBar::handle { background: %1; width: 5px; height: 5px; }\n")
                     .arg(gradient(style.HandleLight, style.HandleDark));
    sheet += QStringLiteral("QStatusBar { background: %1; color: %2; border-top: 1px solid %3; }\n"
                            "QStatusBar QLabel { color: %2; }\n")
                 .arg(css(style.StatusBar), text, border);
    // The id selector makes ribbon tool bars transparent despite the general QToolBar rule above,
    // so the page gradient shows through. Unselected tabs keep a transparent 1px border, so
    // selecting one changes colours and not its size. The hover shade divides the border colour's
    // HSV value by 1.2, for example 180 to 150.
    sheet += QStringLiteral("#Ribbon, #RibbonTabRow { background: %1; }\n"
                            "#RibbonPages { background: %2; border-top: 1px solid %3;"
                            " border-bottom: 1px solid %3; }\n"
                            "#RibbonPages QToolBar { background: transparent; }\n"
                            "#RibbonGroupCaption { color: #555555; padding-bottom: 1px; }\n"
                            "#RibbonTabs::tab { padding: 4px 14px; margin-top: 3px; color: %4;"
                            " background: transparent; border: 1px solid transparent;"
                            " border-bottom: none; border-top-left-radius: 3px;"
                            " border-top-right-radius: 3px; }\n"
                            "#RibbonTabs::tab:selected { background: %5; border-color: %3; }\n"
                            "#RibbonTabs::tab:hover:!selected { background: %6; }\n"
                            "#FileButton { background: %7; color: white; font-weight: bold;"
                            " padding: 3px 16px; margin: 2px 2px 0 2px; border-radius: 3px; }\n"
                            "#FileButton:hover { background: %8; }\n")
                 .arg(light, gradient(style.Menu, style.Light), border, text, css(style.Menu),
                      highlight, css(style.Border), toQColor(style.Border).darker(120).name());
    return sheet;
}

} // namespace qvx
