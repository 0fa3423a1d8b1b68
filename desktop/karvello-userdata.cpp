// karvello-userdata PROGRAM-FOLDER [LEARNER-FOLDER]: readies the learner's own folder of an installed
// Karvello before the launcher starts the program (first start: copies; new shipped bank: upgrade).
// Prints the learner folder (also when it could not be readied, so that the program says what is
// missing); a failure is said on standard error and leaves the learner's files as they were.
#include "Deployment.h"
#include "LearnerData.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: karvello-userdata PROGRAM-FOLDER [LEARNER-FOLDER]\n");
        return 2;
    }
    QString prog = QString::fromLocal8Bit(argv[1]);
    if (!prog.endsWith(u'/')) prog += u'/';
    const QString mine = argc == 3 ? QString::fromLocal8Bit(argv[2]) : DefaultLearnerFolder();
    const DeploymentSettings deployment = ReadDeploymentSettings(prog + QStringLiteral("Deployment.ini"));
    const LearnerFolderOutcome r = PrepareLearnerFolder(prog, mine, deployment.databasePassword);
    if (!r.ok) {
        std::fprintf(stderr, "karvello: %s\n", r.error.toLocal8Bit().constData());
        if (!mine.isEmpty()) std::printf("%s\n", mine.toLocal8Bit().constData());
        return 1;
    }
    if (!r.upgradeError.isEmpty())
        std::fprintf(stderr,
                     "karvello: the new question bank is not taken over yet (%s); the old one stays "
                     "in use with all progress\n",
                     r.upgradeError.toLocal8Bit().constData());
    if (r.postponed)
        std::fprintf(stderr, "karvello: a new question bank is installed; it is taken over at the next start "
                             "after Karvello has been closed\n");
    std::printf("%s\n", mine.toLocal8Bit().constData());
    return 0;
}
