// Takes the instance lock and tells the test: "won" or "lost". A winner holds the lock until its
// standard input closes; "crash" as argument makes a winner end without releasing it.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance instance(QStringLiteral("Vorlenta2013标准版"));
    const bool won = instance.TryAcquire();
    std::printf("%s\n", won ? "won" : "lost");
    std::fflush(stdout);
    if (!won) return 0;
    if (argc > 1 && std::string(argv[1]) == "crash") std::_Exit(3);
    while (std::getchar() != EOF) {
    }
    return 0;
}
