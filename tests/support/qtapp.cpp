/*
 * The first call builds the application and later calls return it; argc and argv are static
 * because QApplication keeps using them.
 */
#include "tests/support/qtapp.h"

#include <QApplication>

namespace qvx::test {

QApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "qvxtest";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace qvx::test
