#include "TileGeometry.h"

namespace tiles {

namespace {
constexpr int kRowTop = 10;
constexpr int kPictureWidth = 150;
constexpr int kPictureHeight = 115;
constexpr int kPictureRowPitch = 170;
constexpr int kPictureTop = 30;
constexpr int kCaptionTop = 155;
constexpr int kCaptionHeight = 35;
constexpr int kBottomMargin = 10;
} // namespace

int RowTileHeight(int count) {
    return count >= 14 ? 40 : 45;
}

QRect RowTileRect(int index, int count, int pageWidth) {
    const int h = RowTileHeight(count);
    return QRect(0, index * h + kRowTop, pageWidth, h);
}

int PictureTileGap(int pageWidth) {
    return (pageWidth - 600) * 30 / 238;
}

int PictureTileLeft(int index, int count, int pageWidth) {
    const int g = PictureTileGap(pageWidth);
    const int columns = count >= 4 ? 4 : count;
    return (pageWidth + g - columns * (kPictureWidth + g)) / 2 + (kPictureWidth + g) * (index % 4);
}

QRect PictureTileRect(int index, int count, int pageWidth) {
    return QRect(PictureTileLeft(index, count, pageWidth), (index / 4) * kPictureRowPitch + kPictureTop,
                 kPictureWidth, kPictureHeight);
}

QRect PictureTileLabelRect(int index, int count, int pageWidth) {
    return QRect(PictureTileLeft(index, count, pageWidth), (index / 4) * kPictureRowPitch + kCaptionTop,
                 kPictureWidth, kCaptionHeight);
}

int RowTilesHeight(int count) {
    if (count <= 0) return 0;
    return RowTileRect(count - 1, count, 0).bottom() + 1 + kBottomMargin;
}

int PictureTilesHeight(int count) {
    if (count <= 0) return 0;
    return PictureTileLabelRect(count - 1, count, 0).bottom() + 1 + kBottomMargin;
}

} // namespace tiles
