// GoogleTest main with a QCoreApplication, for tests of logic without widgets: no display, no
// QApplication, but the program's folder and an event loop when a test needs them.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
