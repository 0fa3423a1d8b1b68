#pragma once
// The page "列表": a list shown as tiles built at run time, one tile per entry, either as full-width
// rows (chapters, law topics) or as framed pictures four to a row (sign topics). Lists longer than
// the page scroll vertically; tiles that fit stand exactly where the row and picture arithmetic puts
// them (TileGeometry.h).
//
// Tile i's controls are named "ListPnl", "ListImg" and "ListLbl" followed by i; handlers find their
// tile from that name. Each control carries the entry's Hint (what the tile stands for) and ID (its
// "Tag") as the dynamic properties "Hint" and "Tag"; hints are never shown as tool tips here.
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QLabel;
class QScrollArea;
class TPanel;
class TPictureBox;

// An entry handed to a builder (Caption, Hint, ID filled) and a tile of ListTiles (controls filled).
struct TDirectoryList {
    TPanel* Panel = nullptr;
    TPictureBox* Image = nullptr;
    QLabel* Label = nullptr;
    QString Caption;
    QString Hint;
    std::int32_t ID = 0;
};

// Hint prefix of a chapter tile: "章节练习：" + caption.
inline const char16_t* const kChapterHintPrefix = u"章节练习";

class TListPage : public QWidget {
    Q_OBJECT
public:
    // Fills `tsList` (the page of the main page control) with the scrolling tile area.
    explicit TListPage(QWidget* tsList);
    ~TListPage() override;

    // Replace the tiles by one row per entry / by picture tiles.
    void BuildRowTiles(const std::vector<TDirectoryList>& list);
    void BuildPictureTiles(const std::vector<TDirectoryList>& list);
    void FreeListTiles();

    // One element per tile on the page, in list order.
    std::vector<TDirectoryList> ListTiles;

    // What a click on a tile starts. A row tile whose Hint begins with "章节练习" starts chapter
    // practice of the chapter ID (the Hint gives the title); every other tile opens the
    // study-material topic of its ID.
    std::function<void(int chapterId, const QString& hint)> StartChapterPractice;
    std::function<void(int topicId)> OpenStudyMaterial;

    // The widget the tiles stand on (inside the scroll area) and the scroll area itself.
    QWidget* TileArea() const { return area_; }
    QScrollArea* ScrollArea() const { return scroll_; }

    // Row tile events.
    void ListPanelMouseEnter(QObject* sender);
    void ListPanelMouseLeave(QObject* sender);
    void ListTileMouseDown(QObject* sender);
    void ListTileMouseUp(QObject* sender);
    void ListTileClick(QObject* sender);
    // Picture tile events.
    void PictureTileMouseEnter(QObject* sender);
    void PictureTileMouseLeave(QObject* sender);
    void PictureTileMouseDown(QObject* sender);
    void PictureTileMouseUp(QObject* sender);
    void PictureTileClick(QObject* sender);

    // The index of the tile a control belongs to (from its name), or -1.
    int TileIndexOf(const QObject* control) const;

    // The CoreMediaPack backgrounds of a row tile, decoded once.
    enum class RowLook { Normal, Focus, Press };
    QImage RowPicture(RowLook look);
    // The sign picture "J<id>" of RoadMarkerPack, extracted and decoded once per run; null when the
    // pack has none (asked again next time).
    QImage SignPicture(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { None, Rows, Pictures };
    // Sizes the tile area for `neededHeight` and returns the page width the tiles are laid out on.
    int PrepareArea(int neededHeight);
    void FitArea();
    void ShowRowLook(QObject* sender, RowLook look);
    void SetPictureBorder(QObject* sender, const QColor& color);

    QScrollArea* scroll_ = nullptr;
    QWidget* area_ = nullptr;
    Kind kind_ = Kind::None;
    int neededHeight_ = 0;
    QImage looks_[3];
    bool looksRead_[3] = {false, false, false};
    std::map<int, QImage> signs_;
};
