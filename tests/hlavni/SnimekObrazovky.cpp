// A picture of the whole X screen, as a person sees it (dialogs, popup menus and boxes
// over the window): the window tests take it where the host's own SCREENSHOT command
// cannot be typed (a modal dialog is up).
//   snimek_obrazovky picture.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 || !QGuiApplication::primaryScreen())
        return 2;
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
