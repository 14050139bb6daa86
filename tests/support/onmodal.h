// Acts on a modal dialog once its event loop runs: the way a test plays the person in front of
// a dialog that a function under test opens and waits for.
#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace qvx::test {

template <class Dialog>
void onModal(std::function<void(Dialog &)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto *form = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "no " << Dialog::staticMetaObject.className() << " showing";
        act(*form);
    });
}

} // namespace qvx::test
