#pragma once
// The tray menu's 学习进度 items: 备份 and 恢复 of the learner's whole progress, and 重新开始 of the
// selected bank (the work itself: desktop/ProgressFile.h).
#include <QString>
#include <functional>

class QAction;
class QMenu;
class TfrmMain;

// Adds the submenu to `menu` before `before`.
void AddProgressMenu(TfrmMain* form, QMenu* menu, QAction* before);

// Tests name the file instead of the file dialog: `save` tells a backup from a restore; an empty
// answer is a cancelled dialog. A null function restores the dialog.
void SetProgressFileChooserForTests(std::function<QString(bool save)> choose);
