#pragma once
// Where the tiles of the list page and the cells of the picture page stand. Plain arithmetic on the
// page width; every division truncates toward zero.
#include <QRect>

namespace tiles {

// Row tiles: one full-width row per entry.
int RowTileHeight(int count);
QRect RowTileRect(int index, int count, int pageWidth);

// Picture tiles: four to a row, framed picture with its caption below.
int PictureTileGap(int pageWidth);
int PictureTileLeft(int index, int count, int pageWidth);
QRect PictureTileRect(int index, int count, int pageWidth);
QRect PictureTileLabelRect(int index, int count, int pageWidth);

// The height the tiles of a list need, a small margin below the last one included.
int RowTilesHeight(int count);
int PictureTilesHeight(int count);

} // namespace tiles

#include <QColor>

// A colour given as a 24-bit integer whose low byte is red, the next green and the next blue.
inline QColor ColorFromInt(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
