// The hourglass cursor for as long as the object lives, whatever ends the work.
#pragma once

#include <QGuiApplication>

namespace qvx {

class Hourglass {
public:
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

} // namespace qvx
