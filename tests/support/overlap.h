// What a widget lies over: the visible controls of its window that share some of its area.
#pragma once

#include <QStringList>

class QWidget;

namespace qvx::test {

// Each as its class name and object name; the widget's own ancestors and children are not
// counted.
QStringList controlsUnder(const QWidget &widget, const QWidget &window);

} // namespace qvx::test
