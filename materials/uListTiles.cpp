#include "uListTiles.h"

#include "FocusMark.h"
#include "ImageDecode.h"
#include "Panel.h"
#include "PictureBox.h"
#include "TileGeometry.h"
#include "uMediaJpeg.h"
#include "uPackClient.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QColor kWhite = ColorFromInt(16777215);
const QColor kHighlight = ColorFromInt(11792628);
const QColor kPressed = ColorFromInt(7188477);

QFont TileFont() {
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(11);
    return f;
}

void MarkControl(QWidget* w, const QString& name, const TDirectoryList& entry, bool withTag = true) {
    w->setObjectName(name);
    w->setProperty("Hint", entry.Hint);
    if (withTag) w->setProperty("Tag", entry.ID);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const TDirectoryList& entry, bool withTag) {
    auto* label = new QLabel(parent);
    MarkControl(label, name, entry, withTag);
    label->setFont(TileFont());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255)); // clBlue
    label->setPalette(pal);
    // The scroll area's Base background role is inherited, which would draw the text in Text.
    label->setForegroundRole(QPalette::WindowText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setText(entry.Caption);
    return label;
}

// A freed control leaves the screen now and the memory once the current event is over: a tile's own
// click may replace the tiles.
void Release(QWidget*& w) {
    if (!w) return;
    w->hide();
    w->setObjectName(QString());
    w->deleteLater();
    w = nullptr;
}

} // namespace

TListPage::TListPage(QWidget* tsList) : QWidget(tsList) {
    setObjectName(QStringLiteral("ListPage"));
    if (tsList) {
        auto* host = new QVBoxLayout(tsList);
        host->setContentsMargins(0, 0, 0, 0);
        host->addWidget(this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ListScroll"));
    // Tab goes from tile to tile; the area scrolls to the one that has the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    scroll_->setBackgroundRole(QPalette::Base);
    layout->addWidget(scroll_);
    area_ = new QWidget;
    area_->setObjectName(QStringLiteral("ListArea"));
    area_->setAutoFillBackground(true);
    QPalette pal = area_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area_->setPalette(pal);
    scroll_->setWidget(area_);
    scroll_->installEventFilter(this);
}

TListPage::~TListPage() = default;

QImage TListPage::RowPicture(RowLook look) {
    static const char* const names[] = {"ListNormal", "ListFocus", "ListPress"};
    const int i = static_cast<int>(look);
    if (!looksRead_[i]) {
        looks_[i] = MediaJpeg(QLatin1String(names[i]));
        looksRead_[i] = true;
    }
    return looks_[i];
}

QImage TListPage::SignPicture(int id) {
    const auto known = signs_.find(id);
    if (known != signs_.end()) return known->second;
    // The extracted file stays in the cache folder; later lists reuse the decoded picture.
    const QString path =
        LoadFromPack(TPack::RoadMarker, QStringLiteral("J") + QString::number(id), QStringLiteral("jpg"));
    QImage sign;
    if (path.isEmpty() || !LoadPictureFile(sign, path)) return {};
    signs_.emplace(id, sign);
    return sign;
}

int TListPage::PrepareArea(int neededHeight) {
    neededHeight_ = neededHeight;
    const int pageHeight = scroll_->height();
    const bool scrolls = neededHeight > pageHeight;
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int width =
        scroll_->width() - (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_) : 0);
    area_->resize(width, std::max(neededHeight, pageHeight));
    return width;
}

void TListPage::FitArea() {
    const int n = static_cast<int>(ListTiles.size());
    const int width = PrepareArea(neededHeight_);
    for (int i = 0; i < n; ++i) {
        TDirectoryList& t = ListTiles[static_cast<std::size_t>(i)];
        if (kind_ == Kind::Rows) {
            if (t.Panel) t.Panel->setGeometry(tiles::RowTileRect(i, n, width));
        } else if (kind_ == Kind::Pictures) {
            if (t.Panel) t.Panel->setGeometry(tiles::PictureTileRect(i, n, width));
            if (t.Label) t.Label->setGeometry(tiles::PictureTileLabelRect(i, n, width));
        }
    }
}

void TListPage::FreeListTiles() {
    for (TDirectoryList& t : ListTiles) {
        QWidget* label = t.Label;
        QWidget* image = t.Image;
        QWidget* panel = t.Panel;
        Release(label);
        Release(image);
        Release(panel);
        t.Label = nullptr;
        t.Image = nullptr;
        t.Panel = nullptr;
    }
}

void TListPage::BuildRowTiles(const std::vector<TDirectoryList>& list) {
    FreeListTiles();
    const int n = static_cast<int>(list.size());
    ListTiles.assign(list.size(), TDirectoryList{});
    kind_ = Kind::Rows;
    const int width = PrepareArea(tiles::RowTilesHeight(n));
    const QImage normal = RowPicture(RowLook::Normal);
    for (int i = 0; i < n; ++i) {
        const TDirectoryList& entry = list[static_cast<std::size_t>(i)];
        TDirectoryList& tile = ListTiles[static_cast<std::size_t>(i)];
        const QString index = QString::number(i);

        auto* panel = new TPanel(area_);
        MarkControl(panel, QStringLiteral("ListPnl") + index, entry);
        panel->setColor(kWhite);
        panel->setBorder(0, kWhite);
        panel->setGeometry(tiles::RowTileRect(i, n, width));
        panel->installEventFilter(this);
        // A stop for Tab (never for the mouse), pressed with Return or Space.
        panel->setFocusPolicy(Qt::TabFocus);
        panel->setAccessibleName(entry.Caption);
        auto* fill = new QGridLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);

        auto* image = new TPictureBox(panel);
        MarkControl(image, QStringLiteral("ListImg") + index, entry);
        image->SetCenter(true);
        image->SetStretch(true);
        image->SetImage(normal);
        image->installEventFilter(this);
        fill->addWidget(image, 0, 0);

        QLabel* label = MakeLabel(panel, QStringLiteral("ListLbl") + index, entry, true);
        label->adjustSize();
        label->move(90, 14);
        label->raise();
        label->installEventFilter(this);

        tile.Panel = panel;
        tile.Image = image;
        tile.Label = label;
        panel->show();
    }
}

void TListPage::BuildPictureTiles(const std::vector<TDirectoryList>& list) {
    FreeListTiles();
    const int n = static_cast<int>(list.size());
    ListTiles.assign(list.size(), TDirectoryList{});
    kind_ = Kind::Pictures;
    const int width = PrepareArea(tiles::PictureTilesHeight(n));
    for (int i = 0; i < n; ++i) {
        const TDirectoryList& entry = list[static_cast<std::size_t>(i)];
        TDirectoryList& tile = ListTiles[static_cast<std::size_t>(i)];
        const QString index = QString::number(i);

        auto* panel = new TPanel(area_);
        MarkControl(panel, QStringLiteral("ListPnl") + index, entry, false);
        panel->setColor(kWhite);
        panel->setBorder(6, kWhite);
        panel->setGeometry(tiles::PictureTileRect(i, n, width));
        panel->installEventFilter(this);
        // A stop for Tab (never for the mouse), pressed with Return or Space.
        panel->setFocusPolicy(Qt::TabFocus);
        panel->setAccessibleName(entry.Caption);
        auto* fill = new QGridLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0); // the panel keeps its border free

        auto* image = new TPictureBox(panel);
        MarkControl(image, QStringLiteral("ListImg") + index, entry);
        image->setCursor(Qt::PointingHandCursor);
        image->SetCenter(true);
        image->SetStretch(true);
        image->installEventFilter(this);
        fill->addWidget(image, 0, 0);
        // A sign whose picture cannot be had keeps an empty frame; the other tiles are still built.
        if (entry.Hint == u"交通标志") {
            const QImage sign = SignPicture(entry.ID);
            if (!sign.isNull()) image->SetImage(sign);
        }

        QLabel* label = MakeLabel(area_, QStringLiteral("ListLbl") + index, entry, false);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setGeometry(tiles::PictureTileLabelRect(i, n, width));

        tile.Panel = panel;
        tile.Image = image;
        tile.Label = label;
        panel->show();
        label->show();
    }
}

int TListPage::TileIndexOf(const QObject* control) const {
    if (!control) return -1;
    const QString name = control->objectName();
    if (name.size() <= 7) return -1;
    bool ok = false;
    const int index = name.mid(7).toInt(&ok);
    if (!ok || index < 0 || index >= static_cast<int>(ListTiles.size())) return -1;
    return index;
}

void TListPage::ShowRowLook(QObject* sender, RowLook look) {
    const int i = TileIndexOf(sender);
    if (i < 0) return;
    if (TPictureBox* image = ListTiles[static_cast<std::size_t>(i)].Image) {
        const QImage picture = RowPicture(look);
        if (picture.isNull())
            image->Clear();
        else
            image->SetImage(picture);
    }
}

void TListPage::SetPictureBorder(QObject* sender, const QColor& color) {
    const int i = TileIndexOf(sender);
    if (i < 0) return;
    if (TPanel* panel = ListTiles[static_cast<std::size_t>(i)].Panel) panel->setBorder(6, color);
}

void TListPage::ListPanelMouseEnter(QObject* sender) {
    ShowRowLook(sender, RowLook::Focus);
}
void TListPage::ListPanelMouseLeave(QObject* sender) {
    ShowRowLook(sender, RowLook::Normal);
}
void TListPage::ListTileMouseDown(QObject* sender) {
    ShowRowLook(sender, RowLook::Press);
}
void TListPage::ListTileMouseUp(QObject* sender) {
    ShowRowLook(sender, RowLook::Focus);
}

void TListPage::ListTileClick(QObject* sender) {
    if (TileIndexOf(sender) < 0) return;
    const QString hint = sender->property("Hint").toString();
    const int id = sender->property("Tag").toInt();
    if (hint.startsWith(QStringView(kChapterHintPrefix))) {
        if (StartChapterPractice) StartChapterPractice(id, hint);
    } else if (OpenStudyMaterial) {
        OpenStudyMaterial(id);
    }
}

void TListPage::PictureTileMouseEnter(QObject* sender) {
    SetPictureBorder(sender, kHighlight);
}
void TListPage::PictureTileMouseLeave(QObject* sender) {
    SetPictureBorder(sender, kWhite);
}
void TListPage::PictureTileMouseDown(QObject* sender) {
    SetPictureBorder(sender, kPressed);
}
void TListPage::PictureTileMouseUp(QObject* sender) {
    SetPictureBorder(sender, kHighlight);
}

void TListPage::PictureTileClick(QObject* sender) {
    if (TileIndexOf(sender) < 0) return;
    if (OpenStudyMaterial) OpenStudyMaterial(sender->property("Tag").toInt());
}

bool TListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_) {
        if (event->type() == QEvent::Resize) FitArea();
        return QWidget::eventFilter(watched, event);
    }
    const QString name = watched->objectName();
    const bool isPanel = name.startsWith(u"ListPnl");
    const bool isImage = name.startsWith(u"ListImg");
    const bool isLabel = name.startsWith(u"ListLbl");
    if (kind_ == Kind::None || (!isPanel && !isImage && !isLabel))
        return QWidget::eventFilter(watched, event);
    const bool rows = kind_ == Kind::Rows;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isPanel) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                // As a click on the tile's picture, which carries the topic.
                const int i = TileIndexOf(watched);
                QObject* image = i >= 0 ? ListTiles[static_cast<std::size_t>(i)].Image : nullptr;
                if (image) rows ? ListTileClick(image) : PictureTileClick(image);
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        // The hover look for the keyboard's tile; a focus that lands on a tile by itself (after a
        // mouse click elsewhere) changes nothing.
        if (isPanel && FocusMarkShown()) rows ? ListPanelMouseEnter(watched) : PictureTileMouseEnter(watched);
        break;
    case QEvent::FocusOut:
        if (isPanel) rows ? ListPanelMouseLeave(watched) : PictureTileMouseLeave(watched);
        break;
    case QEvent::Enter:
        if (isPanel) rows ? ListPanelMouseEnter(watched) : PictureTileMouseEnter(watched);
        break;
    case QEvent::Leave:
        if (isPanel) rows ? ListPanelMouseLeave(watched) : PictureTileMouseLeave(watched);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (isImage || (rows && isLabel)) rows ? ListTileMouseDown(watched) : PictureTileMouseDown(watched);
        break;
    case QEvent::MouseButtonRelease:
        if (isImage || (rows && isLabel)) {
            auto* me = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            const bool click = me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint());
            rows ? ListTileMouseUp(watched) : PictureTileMouseUp(watched);
            if (click) rows ? ListTileClick(watched) : PictureTileClick(watched);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
