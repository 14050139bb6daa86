// side-program stand-in: the maker's side programs are not part of the system, so the run tree
// holds this program under their names. Started by the IDE, it says which program was asked for
// and with which arguments, and ends; it changes no file.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString text = QStringLiteral("\"%1\" is one of the maker's side programs, which are not part "
                                  "of this system.").arg(name);
    if (!arguments.isEmpty())
        text += QStringLiteral("\n\nIt was started with: %1").arg(arguments.join(QLatin1Char(' ')));
    // Headless (tests, CI) no one could close the box.
    if (QApplication::platformName() == QLatin1String("offscreen")
        || QApplication::platformName() == QLatin1String("minimal")) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return 0;
    }
    QMessageBox::information(nullptr, name, text);
    return 0;
}
