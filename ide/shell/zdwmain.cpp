#include "ide/shell/zdwmain.h"

#include "ide/build/idehelp.h"

namespace qvx {

Tfzdwmain::Tfzdwmain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("QVX C"));
    resize(1024, 720);
    InstallIdeHelp();
}

} // namespace qvx
