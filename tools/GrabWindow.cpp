// Saves what an X window shows as a PNG: grab-window WINDOW-ID FILE.
// The screenshots of the README are taken with it on a private X server.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW-ID FILE\n", argv[0]);
        return 2;
    }
    bool ok = false;
    // Decimal as xdotool prints it, or 0x... as xwininfo does.
    const WId window = QByteArray(argv[1]).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen) {
        std::fprintf(stderr, "%s: no window %s on a screen\n", argv[0], argv[1]);
        return 1;
    }
    const QPixmap picture = screen->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: could not save window %s to %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    return 0;
}
