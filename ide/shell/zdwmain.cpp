#include "ide/shell/zdwmain.h"

namespace qvx {

Tfzdwmain::Tfzdwmain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("QVX C"));
    resize(1024, 720);
}

} // namespace qvx
