// make-app-icons OUTPUT-FOLDER: writes the application icon as hicolor/<n>x<n>/apps/<id>.png for
// every bitmap size and hicolor/scalable/apps/<id>.svg.
#include "AppIcon.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-app-icons OUTPUT-FOLDER ICON-NAME\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    const QString id = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = root + QStringLiteral("%1x%1/apps/").arg(size);
        if (!QDir().mkpath(dir) || !AppIconImage(size).save(dir + id + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "make-app-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    const QString dir = root + QStringLiteral("scalable/apps/");
    QFile svg(dir + id + QStringLiteral(".svg"));
    if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly) || svg.write(AppIconSvg()) < 0) {
        std::fprintf(stderr, "make-app-icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}
