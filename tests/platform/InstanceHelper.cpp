// Takes the instance lock and tells the test: "won", "lost" or "unavailable". A winner holds the lock until
// its standard input closes; "crash" as argument makes a winner end without releasing it. With
// KV_LOCK_FOLDER set it takes that data folder's lock instead.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance instance(QStringLiteral("Vorlenta2013标准版"));
    TFolderLock folder(qEnvironmentVariable("KV_LOCK_FOLDER"));
    const TInstanceLock lock =
        qEnvironmentVariableIsSet("KV_LOCK_FOLDER") ? folder.TryAcquire() : instance.TryAcquire();
    std::printf("%s\n", lock == TInstanceLock::Acquired   ? "won"
                        : lock == TInstanceLock::HeldElse ? "lost"
                                                          : "unavailable");
    std::fflush(stdout);
    if (lock != TInstanceLock::Acquired) return 0;
    if (argc > 1 && std::string(argv[1]) == "crash") std::_Exit(3);
    while (std::getchar() != EOF) {
    }
    return 0;
}
