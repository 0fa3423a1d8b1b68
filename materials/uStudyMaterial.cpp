#include "uStudyMaterial.h"

#include "GifView.h"
#include "ImageDecode.h"
#include "MovieView.h"
#include "Panel.h"
#include "PictureBox.h"
#include "RichText.h"
#include "RunLocalQuery.h"
#include "TileGeometry.h"
#include "uListTiles.h"
#include "uPackClient.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kCellBorder = ColorFromInt(16768192);
// Decoded pictures kept for the open topic: a topic of signs or the ten law pages.
constexpr qsizetype kPictureCacheSize = 64;

QFont SongFont() {
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(11);
    return f;
}

// The screen repaints between cells; input waits until the page is complete, so no click can
// free the cells that are being built or filled.
void LetPaintsRun() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A caption is at least one line of its font high, so the Song face is never cut off at the foot.
QRect CaptionGeometry(const material::TCellLayout& layout, int i, int width, const QFontMetrics& fm) {
    QRect r = material::CaptionRect(layout, i, width);
    r.setHeight(std::max(r.height(), fm.height()));
    return r;
}

template <class W> W* Fill(TPanel* panel, W* w, const QString& name) {
    w->setObjectName(name);
    static_cast<QGridLayout*>(panel->layout())->addWidget(w, 0, 0);
    return w;
}

} // namespace

TMaterialPage::TMaterialPage(QWidget* tsShowImage, QTabWidget* pcMain, TListPage* listPage)
    : QWidget(tsShowImage), page_(this), pcMain_(pcMain), listPage_(listPage) {
    setObjectName(QStringLiteral("MaterialPage"));
    if (tsShowImage) {
        auto* host = new QVBoxLayout(tsShowImage);
        host->setContentsMargins(0, 0, 0, 0);
        host->addWidget(this);
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    lblPage = new QLabel(QStringLiteral("1/1"), this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setFont(SongFont());
    btnLastPage = new QPushButton(QStringLiteral("上一页"), this);
    btnLastPage->setObjectName(QStringLiteral("btnLastPage"));
    btnNextPage = new QPushButton(QStringLiteral("下一页"), this);
    btnNextPage->setObjectName(QStringLiteral("btnNextPage"));
    for (QPushButton* b : {btnLastPage, btnNextPage}) {
        b->setFont(SongFont());
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, b] { btnLastPageClick(b); });
    }
    SetPagingVisible(false);
    PlacePaging();

    if (listPage_) listPage_->OpenStudyMaterial = [this](int id) { OpenStudyMaterial(id); };
    prefetchTimer_.setInterval(0);
    connect(&prefetchTimer_, &QTimer::timeout, this, &TMaterialPage::PrefetchOne);
}

QString TMaterialPage::PathOf(const TDriveTeachInfo& item) const {
    if (const std::optional<TPack> pack = material::PackFor(item.DriveTeachFirstName))
        return LoadFromPack(*pack, item.TeachName, item.TeachType);
    return QString();
}

void TMaterialPage::QueueNeighbours(int page, int pages, int cells) {
    prefetch_.clear();
    const int t = static_cast<int>(Materials.size());
    for (int p : {page + 1, page - 1}) {
        if (p < 1 || p > pages) continue;
        for (int j = 0; j < cells; ++j) {
            const int k = j + cells * (p - 1);
            if (k < t && j < static_cast<int>(ImageCells.size()) &&
                ImageCells[static_cast<std::size_t>(j)].Image)
                prefetch_.push_back(k);
        }
    }
    // Taken from the back: the next page first.
    std::reverse(prefetch_.begin(), prefetch_.end());
    if (prefetch_.empty())
        prefetchTimer_.stop();
    else
        prefetchTimer_.start();
}

void TMaterialPage::PrefetchOne() {
    while (!prefetch_.empty()) {
        const int k = prefetch_.back();
        prefetch_.pop_back();
        if (k >= static_cast<int>(Materials.size())) continue;
        const QString path = PathOf(Materials[static_cast<std::size_t>(k)]);
        if (path.isEmpty() || pictures_.contains(path) || pictures_.size() >= kPictureCacheSize) continue;
        QImage picture;
        if (LoadPictureFile(picture, path)) pictures_.insert(path, picture);
        break; // one picture per idle turn of the event loop
    }
    if (prefetch_.empty()) prefetchTimer_.stop();
}

TMaterialPage::~TMaterialPage() = default;

void TMaterialPage::SetPagingVisible(bool on) {
    lblPage->setVisible(on);
    btnLastPage->setVisible(on);
    btnNextPage->setVisible(on);
}

// The paging controls stand centred at the foot of the page.
void TMaterialPage::PlacePaging() {
    const int y = height() - 40;
    const int cx = width() / 2;
    btnLastPage->setGeometry(cx - 150, y, 90, 28);
    lblPage->setGeometry(cx - 50, y, 100, 28);
    btnNextPage->setGeometry(cx + 60, y, 90, 28);
}

void TMaterialPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlacePaging();
    const int n = static_cast<int>(ImageCells.size());
    for (int i = 0; i < n; ++i) {
        TImageCell& c = ImageCells[static_cast<std::size_t>(i)];
        if (!c.Panel) continue;
        if (layout_.fullPage) {
            c.Panel->setGeometry(rect());
        } else {
            c.Panel->setGeometry(material::CellRect(layout_, i, width()));
            if (c.Label) c.Label->setGeometry(CaptionGeometry(layout_, i, width(), c.Label->fontMetrics()));
        }
    }
}

void TMaterialPage::ListMaterialTopics(const QString& firstName) {
    if (!listPage_) return;
    TLocalQuery q;
    if (!RunLocalQuery(q, material::TopicsSql(firstName), QStringLiteral("open"), false)) return;
    std::vector<TDirectoryList> list;
    list.reserve(static_cast<std::size_t>(q.RecordCount()));
    const bool rows = material::ListsAsRows(firstName);
    int number = 0;
    try {
        for (q.First(); !q.Eof(); q.Next()) {
            TDirectoryList e;
            e.Hint = firstName;
            e.ID = q.FieldByName(QStringLiteral("DriveTeachID")).AsInteger();
            const QString title = q.FieldByName(QStringLiteral("DriveTeachSecondName")).AsString();
            e.Caption = rows ? QString::number(++number) + u'、' + title : title;
            list.push_back(e);
        }
    } catch (const DbError&) {
        return; // a result without the expected columns: the old tiles stay
    }
    if (rows)
        listPage_->BuildRowTiles(list);
    else
        listPage_->BuildPictureTiles(list);
}

void TMaterialPage::OpenStudyMaterial(int topicId) {
    TLocalQuery q;
    // A failed query or a topic without items leaves the page, its items and cells exactly as they were.
    if (!RunLocalQuery(q, material::ItemsSql(topicId), QStringLiteral("open"), false)) return;
    std::vector<TDriveTeachInfo> items;
    items.reserve(static_cast<std::size_t>(q.RecordCount()));
    try {
        for (q.First(); !q.Eof(); q.Next()) {
            TDriveTeachInfo m;
            m.DriveTeachFirstName = q.FieldByName(QStringLiteral("DriveTeachFirstName")).AsString();
            m.TeachName = q.FieldByName(QStringLiteral("TeachName")).AsString();
            m.TeachCaption = q.FieldByName(QStringLiteral("TeachCaption")).AsString();
            m.TeachDesc = q.FieldByName(QStringLiteral("TeachDesc")).AsString();
            m.TeachType = q.FieldByName(QStringLiteral("TeachType")).AsString().trimmed().toLower();
            items.push_back(m);
        }
    } catch (const DbError&) {
        return;
    }
    if (items.empty()) return;
    Materials = std::move(items);
    topicId_ = topicId;
    pictures_.clear();
    prefetch_.clear();

    if (pcMain_ && parentWidget()) pcMain_->setCurrentWidget(parentWidget());
    layout_ = material::LayoutFor(topicId);
    FreeImageCells();
    ImageCells.assign(static_cast<std::size_t>(layout_.cells), TImageCell{});
    SetPagingVisible(!layout_.fullPage);
    for (int i = 0; i < layout_.cells; ++i) {
        LetPaintsRun();
        BuildCell(i, layout_);
    }
    ShowMaterialPage(material::StartPage(topicId));
}

void TMaterialPage::BuildCell(int i, const material::TCellLayout& layout) {
    TImageCell& cell = ImageCells[static_cast<std::size_t>(i)];
    const QString index = QString::number(i);
    auto* panel = new TPanel(this);
    panel->setObjectName(QStringLiteral("ImagePnl") + index);
    panel->setBorder(2, kCellBorder);
    panel->setColor(Qt::white);
    auto* fill = new QGridLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    cell.Panel = panel;
    if (layout.fullPage) {
        panel->setGeometry(rect());
    } else {
        panel->setGeometry(material::CellRect(layout, i, width()));
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("ImageLbl") + index);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setFont(SongFont());
        label->setGeometry(CaptionGeometry(layout, i, width(), label->fontMetrics()));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
        label->setPalette(pal);
        label->show();
        cell.Label = label;
    }

    // The control is chosen by the cell's own item; a cell beyond the last item gets none.
    if (i < static_cast<int>(Materials.size())) {
        const TDriveTeachInfo& item = Materials[static_cast<std::size_t>(i)];
        switch (material::ControlFor(item.TeachType, topicId_, item.DriveTeachFirstName)) {
        case material::TCellControl::Picture: {
            cell.Image = Fill(panel, new TPictureBox(panel), QStringLiteral("ImageImg") + index);
            cell.Image->SetCenter(true);
            cell.Image->SetProportional(true);
            break;
        }
        case material::TCellControl::Gif:
            cell.Gif = Fill(panel, new TGifView(panel), QStringLiteral("GifImg") + index);
            break;
        case material::TCellControl::Movie:
            cell.Flash = Fill(panel, new TMovieView(panel), QStringLiteral("SwfImg") + index);
            break;
        case material::TCellControl::Text: {
            auto* edit = Fill(panel, new QTextEdit(panel), QStringLiteral("TxtImg") + index);
            edit->setFrameShape(QFrame::NoFrame);
            edit->document()->setDocumentMargin(20);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit->setReadOnly(true);
            QPalette pal = edit->palette();
            pal.setColor(QPalette::Base, Qt::white);
            edit->setPalette(pal);
            cell.Text = edit;
            break;
        }
        case material::TCellControl::None:
            break;
        }
    }
    panel->show();
    if (cell.Flash) {
        cell.Flash->setFocus();
        cell.Flash->update();
    }
}

void TMaterialPage::ShowMaterialPage(int page) {
    if (Materials.empty()) return;
    int c = 0;
    for (const TImageCell& cell : ImageCells)
        if (cell.Panel) ++c;
    if (c == 0) return;
    const int t = static_cast<int>(Materials.size());
    const int pages = material::PageCount(t, c);
    page = std::clamp(page, 1, pages);
    const material::TPageButtons buttons = material::ButtonsFor(page, pages);
    btnLastPage->setEnabled(buttons.previous);
    btnNextPage->setEnabled(buttons.next);

    for (int j = 0; j < static_cast<int>(ImageCells.size()); ++j) {
        TImageCell& cell = ImageCells[static_cast<std::size_t>(j)];
        if (!cell.Panel) continue;
        LetPaintsRun();
        const int k = j + c * (page - 1);
        if (k >= t) {
            // Beyond the last item the cell is emptied whatever its kind.
            if (cell.Label) cell.Label->clear();
            for (QWidget* w : std::initializer_list<QWidget*>{cell.Image, cell.Gif, cell.Flash, cell.Text})
                if (w) w->setToolTip(QString());
            if (cell.Image) cell.Image->Clear();
            if (cell.Gif) cell.Gif->Clear();
            if (cell.Flash) cell.Flash->SetMovie(QString());
            if (cell.Text) cell.Text->clear();
            continue;
        }
        const TDriveTeachInfo& item = Materials[static_cast<std::size_t>(k)];
        if (cell.Label) cell.Label->setText(item.TeachCaption);
        const QString path = PathOf(item);
        // An item the pack cannot provide leaves its cell empty; the other cells are still filled.
        material::TCellControl control = material::TCellControl::None;
        if (cell.Image) control = material::TCellControl::Picture;
        if (cell.Gif) control = material::TCellControl::Gif;
        if (cell.Flash) control = material::TCellControl::Movie;
        if (cell.Text) control = material::TCellControl::Text;
        QWidget* shown = nullptr;
        switch (material::ShowAs(control, item.TeachType)) {
        case material::TShowAs::Picture:
            if (path.isEmpty()) {
                cell.Image->Clear();
            } else if (const auto known = pictures_.constFind(path); known != pictures_.constEnd()) {
                cell.Image->SetImage(*known);
            } else if (cell.Image->LoadFromFile(path)) {
                if (pictures_.size() < kPictureCacheSize) pictures_.insert(path, cell.Image->Image());
            }
            shown = cell.Image;
            break;
        case material::TShowAs::Gif:
            if (path.isEmpty() || !cell.Gif->LoadFromFile(path)) cell.Gif->Clear();
            shown = cell.Gif;
            break;
        case material::TShowAs::Movie:
            cell.Flash->SetMovie(path);
            shown = cell.Flash;
            break;
        case material::TShowAs::PastedPicture:
            cell.Text->clear();
            if (!path.isEmpty()) PastePictureToRichEdit(cell.Text, path);
            shown = cell.Text;
            break;
        case material::TShowAs::TextFile:
            cell.Text->clear();
            if (!path.isEmpty()) LoadRichEditFile(cell.Text, path);
            shown = cell.Text;
            break;
        case material::TShowAs::Nothing:
            if (cell.Text) cell.Text->clear();
            shown = cell.Text;
            break;
        }
        if (shown) shown->setToolTip(item.TeachDesc);
    }
    lblPage->setText(material::PageLabel(page, pages));
    QueueNeighbours(page, pages, c);
}

void TMaterialPage::btnLastPageClick(QObject* sender) {
    auto* button = qobject_cast<QPushButton*>(sender);
    if (!button) return;
    int page = 0, pages = 0;
    if (!material::ParsePageLabel(lblPage->text(), page, pages)) return;
    if (button->text() == u"上一页" && page > 1)
        ShowMaterialPage(page - 1);
    else if (button->text() == u"下一页" && pages > page)
        ShowMaterialPage(page + 1);
}

void TMaterialPage::FreeImageCells() {
    prefetch_.clear();
    prefetchTimer_.stop();
    for (TImageCell& cell : ImageCells) {
        delete cell.Label;
        cell.Label = nullptr;
        delete cell.Image;
        cell.Image = nullptr;
        // The animator, movie and rich edit go with their panel.
        delete cell.Panel;
        cell.Panel = nullptr;
        cell.Gif = nullptr;
        cell.Flash = nullptr;
        cell.Text = nullptr;
    }
}
