#pragma once
// The 32 x 32 icons of the menu (image list imgMenu), drawn as vectors so they are crisp at any
// device pixel ratio. Numbers as the menu uses them: 0 bank selection, 1 chapters, 2 sequential,
// 3 random, 6 exam, 7 traffic law, 8 traffic signs, 19 keyboard, 24 home, 25 wrong-question book,
// 26 exam history.
#include <QIcon>
#include <QImage>
#include <map>

QIcon MenuIcon(int index);
// One icon drawn at `size` pixels (transparent background); an unknown index gives a blank image.
QImage DrawMenuIcon(int index, int size);

// Icons drawn beforehand by index at 32 pixels (DrawMenuIcon, which another thread may run once the
// application object exists): the menu's first paint at a device pixel ratio of 1 takes them in
// place of drawing its own. Set and used on the window's thread.
void SetPredrawnMenuIcons(std::map<int, QImage> icons);
