#pragma once
#include <QString>

// The folder of the running executable, ending in '/'. Every file of the program folder
// (database, settings, packs) is found relative to it, so the folder can be moved anywhere.
QString ProgramFolder();

// Tests point the program folder elsewhere; an empty path restores the real one.
void SetProgramFolderOverride(const QString& folder);

// The folder of the learner's own files (DriveDB.mdb and Configure.ini), ending in '/': the folder
// an installed launcher names in KARVELLO_DATA_DIR (an absolute path), otherwise the program folder,
// so a portable program folder keeps its files beside the program.
QString LearnerFolder();
