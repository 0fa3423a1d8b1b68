// GoogleTest main of the real-window tests on a QApplication (offscreen, for the test's own use):
// the program under test gets an X server of this test program alone.
#include "PrivateDisplay.h"

int main(int argc, char** argv) {
    return RunRealWindowTests(argc, argv, true);
}
