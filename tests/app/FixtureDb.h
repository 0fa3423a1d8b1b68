#pragma once
#include <QString>

// A small encrypted question database with the tables the program needs to start.
// False when the file exists already or cannot be made.
bool MakeFixtureDatabase(const QString& path, const QString& password);
