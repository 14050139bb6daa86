// Plays the person at a modal dialog in the offscreen tests: once the event loop runs, the
// answer gets the active modal widget of the expected type; any other dialog is rejected so
// that a wrong one cannot hang the test.
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace qvx::test {

template <class Dialog>
void whenShown(std::function<void(Dialog &)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<Dialog *>(modal)) {
            answer(*dialog);
            return;
        }
        ADD_FAILURE() << "no dialog of the expected type showed";
        if (auto *other = qobject_cast<QDialog *>(modal))
            other->reject();
    });
}

} // namespace qvx::test
