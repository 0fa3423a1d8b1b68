// The yardstick for the start-up measurement: a bare Qt program that shows one label.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Karvello"));
    label.resize(1020, 760);
    InstallStartupProbe(&label);
    label.show();
    return app.exec();
}
