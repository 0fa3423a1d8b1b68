// The yardstick for the start-up measurement: a bare Qt program that shows one window of the main
// window's client size with a Chinese label in the same Song face, so that it too loads the CJK
// font the real window needs.
#include "StartupProbe.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QLabel label(QStringLiteral("驾驶机动车理论考试练习"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    label.setFont(f);
    label.setAlignment(Qt::AlignCenter);
    label.setFixedSize(1014, 732);
    InstallStartupProbe(&label);
    label.show();
    return app.exec();
}
