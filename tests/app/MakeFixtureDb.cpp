// make_fixture_db <path> : a small encrypted database with the deployment's password, for trying
// the program without the shipped bank.
#include "Deployment.h"
#include "FixtureDb.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fixture_db <Deployment.ini> <DriveDB.mdb>\n");
        return 2;
    }
    const DeploymentSettings d = ReadDeploymentSettings(QString::fromLocal8Bit(argv[1]));
    if (!MakeFixtureDatabase(QString::fromLocal8Bit(argv[2]), d.databasePassword)) {
        std::fprintf(stderr, "make_fixture_db: cannot create %s\n", argv[2]);
        return 1;
    }
    return 0;
}
