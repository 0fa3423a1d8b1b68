#pragma once
// The 32 x 32 icons of the menu (image list imgMenu), drawn as vectors so they are crisp at any
// device pixel ratio. Numbers as the menu uses them: 0 bank selection, 1 chapters, 2 sequential,
// 3 random, 6 exam, 7 traffic law, 8 traffic signs, 19 keyboard, 24 home, 25 wrong-question book,
// 26 exam history.
#include <QIcon>
#include <QImage>

QIcon MenuIcon(int index);
// One icon drawn at `size` pixels (transparent background); an unknown index gives a blank image.
QImage DrawMenuIcon(int index, int size);

// An icon drawn beforehand at 32 pixels (DrawMenuIcon, which another thread may run once the
// application object exists), offered from any thread: a menu icon's first paint at 32 pixels and a
// device pixel ratio of 1 takes it in place of drawing its own, if it has come by then.
void OfferPredrawnMenuIcon(int index, QImage icon);
