#pragma once
// The study-material browser: a first-level name ("交通法规", "交通标志") becomes topic tiles on page
// "列表"; a topic opens on page "显示图像" as display cells (picture, GIF, movie or text page) shown
// page by page with "上一页" / "下一页". Cell i's controls are named "ImagePnl", "ImageLbl",
// "ImageImg", "GifImg", "SwfImg" and "TxtImg" followed by i.
#include "MaterialLayout.h"

#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TGifView;
class TListPage;
class TMovieView;
class TPanel;
class TPictureBox;

struct TImageCell {
    TPanel* Panel = nullptr;
    TPictureBox* Image = nullptr;
    QLabel* Label = nullptr;
    TGifView* Gif = nullptr;
    TMovieView* Flash = nullptr;
    QTextEdit* Text = nullptr;
};

class TMaterialPage : public QWidget {
    Q_OBJECT
public:
    // Fills `tsShowImage`; a topic that opens makes `tsShowImage` the current page of `pcMain`.
    // Topic tiles are built on `listPage`, whose clicks open topics here.
    TMaterialPage(QWidget* tsShowImage, QTabWidget* pcMain, TListPage* listPage);
    ~TMaterialPage() override;

    void ListMaterialTopics(const QString& firstName);
    void OpenStudyMaterial(int topicId);
    void ShowMaterialPage(int page);
    void FreeImageCells();
    void btnLastPageClick(QObject* sender);

    std::vector<TDriveTeachInfo> Materials;
    std::vector<TImageCell> ImageCells;
    // The topic whose items are in Materials (0 before the first).
    int TopicID() const { return topicId_; }

    QLabel* lblPage = nullptr;
    QPushButton* btnLastPage = nullptr;
    QPushButton* btnNextPage = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildCell(int index, const material::TCellLayout& layout);
    void PlacePaging();
    void SetPagingVisible(bool on);

    QWidget* page_ = nullptr;
    QTabWidget* pcMain_ = nullptr;
    TListPage* listPage_ = nullptr;
    int topicId_ = 0;
    material::TCellLayout layout_;
    // Pictures of the open topic decoded once, so turning back to a page decodes nothing.
    QHash<QString, QImage> pictures_;
    // While the learner looks at a page, the pictures of the pages beside it are decoded one at a
    // time when the program is idle, so the next turn has nothing to decode.
    void QueueNeighbours(int page, int pages, int cells);
    void PrefetchOne();
    QString PathOf(const TDriveTeachInfo& item) const;
    std::vector<int> prefetch_;
    QTimer prefetchTimer_;
};
