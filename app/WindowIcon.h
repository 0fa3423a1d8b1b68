#pragma once
// The program's icon for its window and the notification area: the application icon of the menu
// entry (desktop/AppIcon.h), painted at the sizes a window manager and a tray ask for.
#include <QIcon>

QIcon WindowIcon();
