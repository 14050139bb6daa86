// The IDE's main window. For now an empty frame with the program's title; the start-up and
// main-window work fills it.
#pragma once

#include <QMainWindow>

namespace qvx {

class Tfzdwmain final : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfzdwmain(QWidget *parent = nullptr);
};

} // namespace qvx
