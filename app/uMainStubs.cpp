// Steps the main window takes on behalf of other parts of the program. Each part replaces its
// function here with the real one when it is built; until then they do the least that keeps the
// window correct.
#include "uMain.h"

// There is no taskbar window to restore on this desktop.
void TfrmMain::RestoreTaskbar() {}
