// The floor of a qvxc run: a Qt Widgets program that starts, runs its event loop once and exits.
#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
