// zdw: the IDE's program block.
#include <exception>
#include <iostream>

#include <QApplication>

#include "ide/shell/zdwmain.h"
#include "ui/qtplatform.h"

int main(int argc, char **argv)
{
    try {
        qvx::chooseQtPlatform();
        QApplication app(argc, argv);
        qvx::Tfzdwmain window;
        window.show();
        qvx::closeWhenHeadless(&window);
        return app.exec();
    } catch (const std::exception &error) {
        std::cerr << "zdw: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "zdw: unknown failure" << std::endl;
    }
    return 1;
}
