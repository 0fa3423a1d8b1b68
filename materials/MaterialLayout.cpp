#include "MaterialLayout.h"

#include "RunLocalQuery.h"
#include "uPackClient.h"

namespace material {

namespace {
bool IsTextDocumentTopic(int topicId) {
    return topicId == 15 || topicId == 42;
}
bool IsPictureKind(const QString& t) {
    return t == u"jpg" || t == u"bmp" || t == u"png";
}
bool IsTextKind(const QString& t) {
    return t == u"txt" || t == u"rtf";
}
// Topics shown through a rich edit whatever the kind of their items.
bool IsRichEditArea(const QString& firstName) {
    return firstName == u"仪表图解" || firstName == u"考试指南";
}
} // namespace

QString TopicsSql(const QString& firstName) {
    return QStringLiteral(
               "select DriveTeachID, DriveTeachSecondName from DriveTeach where DriveTeachFirstName= ") +
           QuotedStr(firstName) + QStringLiteral(" order by DriveTeachID");
}

QString ItemsSql(int topicId) {
    if (topicId >= 32 && topicId <= 41)
        return QStringLiteral(
            "select b.DriveTeachFirstName,a.* from DriveTeachList a inner join DriveTeach b on "
            "a.DriveTeachID=b.DriveTeachID where b.DriveTeachID between 32 and 41 order by "
            "a.DriveTeachID");
    return QStringLiteral("select b.DriveTeachFirstName,a.* from DriveTeachList a inner join DriveTeach b on "
                          "a.DriveTeachID=b.DriveTeachID where b.DriveTeachID= ") +
           QString::number(topicId) + QStringLiteral(" order by a.TeachName");
}

bool ListsAsRows(const QString& firstName) {
    return firstName == u"交通法规" || firstName == u"考试指南";
}

TCellLayout LayoutFor(int topicId) {
    TCellLayout l;
    if (topicId >= 1 && topicId <= 7) {
        l.cells = 12;
        l.cellSize = QSize(175, 120);
        l.captionHeight = 15;
    } else if (topicId == 15 || (topicId >= 17 && topicId <= 30) || (topicId >= 42 && topicId <= 45)) {
        l.fullPage = true;
    } else if (topicId >= 32 && topicId <= 41) {
        l.cellSize = QSize(780, 480);
        l.captionHeight = 30;
    } else {
        l.cellSize = QSize(780, 440);
        l.captionHeight = 30;
    }
    return l;
}

namespace {
int CellLeft(const TCellLayout& l, int index, int pageWidth) {
    const int w = l.cellSize.width();
    const int room = 834 - 4 * w;
    const int g = room == 0 ? 0 : (pageWidth - 4 * w) * 25 / room;
    const int columns = l.cells == 12 ? 4 : 1;
    return (pageWidth + g - columns * (w + g)) / 2 + (w + g) * (index % 4);
}
} // namespace

QRect CellRect(const TCellLayout& l, int index, int pageWidth) {
    const int h = l.cellSize.height();
    return QRect(CellLeft(l, index, pageWidth), (index / 4) * (h + 40) + 25, l.cellSize.width(), h);
}

QRect CaptionRect(const TCellLayout& l, int index, int pageWidth) {
    const int h = l.cellSize.height();
    return QRect(CellLeft(l, index, pageWidth), (index / 4) * (h + 40) + h + 35, l.cellSize.width(),
                 l.captionHeight);
}

int StartPage(int topicId) {
    return topicId >= 32 && topicId <= 41 ? topicId - 31 : 1;
}

TCellControl ControlFor(const QString& teachType, int topicId, const QString& firstName) {
    // Topics 15 and 42 and the areas read through a rich edit get one whatever their items' kind, so
    // the cell always has the control its items are shown with.
    if (IsTextDocumentTopic(topicId) || IsRichEditArea(firstName)) return TCellControl::Text;
    if (IsPictureKind(teachType)) return TCellControl::Picture;
    if (teachType == u"gif") return TCellControl::Gif;
    if (teachType == u"swf") return TCellControl::Movie;
    if (IsTextKind(teachType)) return TCellControl::Text;
    return TCellControl::None;
}

TShowAs ShowAs(TCellControl control, const QString& itemType) {
    switch (control) {
    case TCellControl::Picture:
        return TShowAs::Picture;
    case TCellControl::Gif:
        return TShowAs::Gif;
    case TCellControl::Movie:
        return TShowAs::Movie;
    case TCellControl::Text:
        if (itemType == u"jpg" || itemType == u"png") return TShowAs::PastedPicture;
        if (IsTextKind(itemType)) return TShowAs::TextFile;
        return TShowAs::Nothing;
    case TCellControl::None:
        break;
    }
    return TShowAs::Nothing;
}

std::optional<TPack> PackFor(const QString& firstName) {
    if (firstName == u"交通标志") return TPack::RoadMarker;
    // The law page pack also carries the dashboard diagram and the exam guide pages.
    if (firstName == u"交通法规" || IsRichEditArea(firstName)) return TPack::LawPage;
    return std::nullopt;
}

int PageCount(int items, int cells) {
    if (cells <= 0 || items <= 0) return 0;
    return items / cells + (items % cells != 0 ? 1 : 0);
}

TPageButtons ButtonsFor(int page, int pages) {
    // A topic of one page offers no way on.
    if (pages <= 1) return {false, false};
    if (page == 1) return {false, true};
    if (page == pages) return {true, false};
    return {true, true};
}

QString PageLabel(int page, int pages) {
    return QString::number(page) + u'/' + QString::number(pages);
}

bool ParsePageLabel(const QString& text, int& page, int& pages) {
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) return false;
    bool a = false, b = false;
    const int p = text.left(slash).trimmed().toInt(&a);
    const int n = text.mid(slash + 1).trimmed().toInt(&b);
    if (!a || !b) return false;
    page = p;
    pages = n;
    return true;
}

} // namespace material
