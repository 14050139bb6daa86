// qvxc: the command-line compiler front end.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <QApplication>

#include "cli/forms/qvxcmain.h"
#include "ui/qtplatform.h"

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    qvx::chooseQtPlatform();
    // The command line is ours: Qt must not read "-style" or "-platform" out of it.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    try {
        QApplication application(qtArgc, qtArgv);
        return qvx::RunQvxc(arguments);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "qvxc: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "qvxc: unknown failure\n");
    }
    return qvx::kExitWindowClosed;
}
