// zdw: the IDE's program block (replaced by the start-up issue's).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return 0;
}
