#pragma once
#include <QString>

// Deletes every file in `folder` and, recursively, in all its subfolders, hidden ones included;
// the folders themselves stay. A symbolic link is removed as an entry and never followed, so
// nothing outside the folder is touched. Works relative to open folders, so paths of any length
// are fine. Failed deletions are ignored; it always returns true.
bool DeleteFolderTree(const QString& folder);
