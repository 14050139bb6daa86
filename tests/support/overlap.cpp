/*
 * Compares the clipped area of one widget with that of every other visible widget in the window,
 * all in window coordinates.
 */
#include "tests/support/overlap.h"

#include <QRect>
#include <QWidget>

namespace qvx::test {

namespace {

// The part of the widget its ancestors let show (a scrolled-away cell shows none).
QRect areaIn(const QWidget &widget, const QWidget &window)
{
    QRect area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    // Each ancestor below the window cuts the area down; the window itself does not clip.
    for (const QWidget *up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
        area &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    return area;
}

} // namespace

QStringList controlsUnder(const QWidget &widget, const QWidget &window)
{
    const QRect at = areaIn(widget, window);
    QStringList under;
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        // Ancestors and children share area by their nesting, so they would be reported every
        // time.
        if (!control->isVisible() || control == &widget || control->isAncestorOf(&widget) ||
            widget.isAncestorOf(control))
            continue;
        if (areaIn(*control, window).intersects(at))
            under << QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') +
                         control->objectName();
    }
    return under;
}

} // namespace qvx::test
