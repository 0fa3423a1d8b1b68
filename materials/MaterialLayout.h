#pragma once
// The rules of the study-material page that need no window: the statements, the cell layout of a
// topic, which control a cell gets, which pack serves an item, the page arithmetic.
#include <QRect>
#include <QString>

#include <optional>

enum class TPack;

// One item of the open topic.
struct TDriveTeachInfo {
    QString DriveTeachFirstName;
    QString TeachName;
    QString TeachCaption;
    QString TeachDesc;
    QString TeachType; // lower case
};

namespace material {

// The topics of a first-level name, and the items of a topic (topics 32 to 41 read as one document).
QString TopicsSql(const QString& firstName);
QString ItemsSql(int topicId);

// Topics listed as numbered rows rather than picture tiles.
bool ListsAsRows(const QString& firstName);

struct TCellLayout {
    int cells = 1;
    QSize cellSize;        // empty for the full-page layout
    int captionHeight = 0; // 0: no caption label
    bool fullPage = false;
};
TCellLayout LayoutFor(int topicId);

// The cell panel and its caption label on a page `pageWidth` wide (not for the full-page layout).
QRect CellRect(const TCellLayout& layout, int index, int pageWidth);
QRect CaptionRect(const TCellLayout& layout, int index, int pageWidth);

// The page a topic opens at: topics 32 to 41 at their own page of the shared document.
int StartPage(int topicId);

// The display control of a cell, chosen by the kind of its own item.
enum class TCellControl { None, Picture, Gif, Movie, Text };
TCellControl ControlFor(const QString& teachType, int topicId, const QString& firstName);

// How an item of kind `itemType` is shown in a cell with `control`: a rich edit takes pictures as
// pasted pictures and text pages as text, and nothing else (binary bytes never show as text).
enum class TShowAs { Nothing, Picture, Gif, Movie, PastedPicture, TextFile };
TShowAs ShowAs(TCellControl control, const QString& itemType);

// The pack that holds the files of a first-level name's items; none for names without files.
std::optional<TPack> PackFor(const QString& firstName);

int PageCount(int items, int cells);

struct TPageButtons {
    bool previous = false;
    bool next = false;
};
TPageButtons ButtonsFor(int page, int pages);

// "2/3" as the page label shows it, and read back; false for any other text.
QString PageLabel(int page, int pages);
bool ParsePageLabel(const QString& text, int& page, int& pages);

} // namespace material
