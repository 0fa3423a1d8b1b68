#include "uMain.h"

#include "AnswerKeys.h"
#include "CacheFolder.h"
#include "FocusMark.h"
#include "FormSize.h"
#include "KeySettings.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "Panel.h"
#include "PictureBox.h"
#include "ResidentPages.h"
#include "ScreenProbe.h"
#include "Settings.h"
#include "WindowIcon.h"
#include "uMediaJpeg.h"
#include "uProc.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <iterator>

namespace {

// The window is 1020 x 760 with its frame.
constexpr QSize kClientSize = formsize::FixedClient(QSize(1020, 760));
constexpr int kListPageInset = 2;

const QColor kScreenBlue(0xC0, 0xDC, 0xFF);
const QColor kWorkBorder(0x9C, 0xC7, 0xF5);

// The list and study-material pages lie 2 pixels inside the work area on either side (834 of its
// 838 pixels, as pages of a page control without tabs): their tile and cell formulas are for that
// width. Whatever geometry the page control gives them is narrowed again.
class TPageInset : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
            auto* page = static_cast<QWidget*>(watched);
            if (QWidget* stack = page->parentWidget()) {
                const QRect inset = stack->rect().adjusted(kListPageInset, 0, -kListPageInset, 0);
                if (page->geometry() != inset) page->setGeometry(inset);
            }
        }
        return false;
    }
};

// The page controls' tab bars are never shown, so they measure no caption: measuring would open
// a face before the window's first show, which the first paint then opens anyway.
class TUnshownTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int) const override { return QSize(0, 0); }
    QSize minimumTabSizeHint(int) const override { return QSize(0, 0); }
};

class TPageControl : public QTabWidget {
public:
    explicit TPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TUnshownTabBar(this)); }
};

QWidget* makePage(QTabWidget* pc, const char* name, const QString& caption) {
    auto* page = new QWidget(pc);
    page->setObjectName(QLatin1String(name));
    pc->addTab(page, caption);
    return page;
}

// Finishes the start-up of the main window once its first paint has been handed to the screen (two
// turns of the event loop after the paint, so the paint's own follow-up work comes first).
class TAfterFirstPaint : public QObject {
public:
    explicit TAfterFirstPaint(TfrmMain* w) : QObject(w), window_(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !posted_) {
            posted_ = true;
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    window_->FinishStartup();
                    deleteLater();
                });
            });
        }
        return false;
    }

private:
    TfrmMain* window_;
    bool posted_ = false;
};

void FinishStartupAfterFirstPaint(TfrmMain* w) {
    new TAfterFirstPaint(w); // owned by the window, gone once its work is done
}

// A picture decoded beforehand, or else the pack's picture now.
void ShowStartupPicture(TPictureBox* box, const QString& name, QImage& decoded) {
    if (decoded.isNull())
        LoadMediaJpeg(box, name);
    else
        box->SetImage(decoded);
    decoded = QImage();
}

} // namespace

namespace {

// The main window is a frame named by its caption for screen readers, as a main window of any
// desktop program is (a plain top-level widget is told as an unnamed filler).
QAccessibleInterface* mainWindowView(const QString& className, QObject* object) {
    if (className == QLatin1String("TfrmMain") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

QFont MenuFont() {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

} // namespace

TMenuButton::TMenuButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(32, 32));
    setFixedSize(156, 40);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and by its key; a mouse press leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    setFont(MenuFont());
}

void TMenuButton::setTransparent(bool on) {
    if (transparent_ == on) return;
    transparent_ = on;
    update();
}

QSize TMenuButton::sizeHint() const {
    return QSize(156, 40);
}

// Drawn here rather than by a style sheet: the sheet's style is costly to set up at start. Clear
// until the mouse is over it; the current page's button keeps a blue gradient; a pressed button is
// filled blue.
void TMenuButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QBrush fill(Qt::NoBrush);
    QColor border(Qt::transparent);
    if (underMouse()) {
        fill = QColor(255, 255, 255, 110);
        border = QColor(0xB5, 0xD6, 0xFB);
    }
    if (!transparent_) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xD1, 0xE7, 0xFE));
        g.setColorAt(1, QColor(0xA3, 0xCD, 0xFC));
        fill = g;
        border = QColor(0x7F, 0xB2, 0xEC);
    }
    if (isDown()) fill = QColor(0xA3, 0xCD, 0xFC);
    p.setPen(border.alpha() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // One pixel of border and eight of padding, then the icon, the caption beside it.
    const QRect iconRect(9, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
    icon().paint(&p, iconRect);
    p.setPen(QColor(0x00, 0x40, 0x80));
    p.drawText(QRect(iconRect.right() + 1 + 4, 0, width() - iconRect.right() - 6, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

TMenuBar::TMenuBar(QWidget* parent) : QWidget(parent) {}

void TMenuBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xE9, 0xF2, 0xFF));
    g.setColorAt(1, QColor(0xC5, 0xE0, 0xFF));
    p.fillRect(rect(), g);
}

TfrmMain::TfrmMain(QWidget* parent, bool pagesAfterFirstPaint)
    : QWidget(parent, Qt::Window), pagesAfterFirstPaint_(pagesAfterFirstPaint) {
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // From here on the window's own part is ending; hooks that call into it stand back.
    setProperty(kMainWindowEnding, true);
    FormDestroy();
}

std::vector<TMenuButton*> TfrmMain::MenuButtons() const {
    std::vector<TMenuButton*> buttons;
    for (const TMenuItem& item : MenuItems())
        buttons.push_back(this->*item.button);
    return buttons;
}

TMenuButton* TfrmMain::AddMenuButton(const char* name, const QString& caption, int icon) {
    auto* b = new TMenuButton(tbMenu1);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    // Alt with the entry's place in the bar: 1 ... 9, 0, then the key after 0.
    static const Qt::Key kKeys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,    Qt::Key_6,
                                    Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0, Qt::Key_Minus};
    const auto place = tbMenu1->layout()->count();
    // Read out without the padding that places the caption beside the icon, with its key.
    QString spoken = QString(caption).remove(u' ');
    if (place < static_cast<int>(std::size(kKeys))) {
        const QKeySequence key(Qt::ALT | kKeys[place]);
        b->setShortcut(key);
        spoken += QStringLiteral("（") + key.toString(QKeySequence::NativeText) + QStringLiteral("）");
    }
    b->setAccessibleName(spoken);
    b->setToolTip(spoken);
    b->setAccessibleDescription(QStringLiteral("菜单"));
    b->setIcon(MenuIcon(icon));
    tbMenu1->layout()->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, b] { tb1aClick(b); });
    return b;
}

void TfrmMain::BuildLayout() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vorlenta助手"));
    if (!pagesAfterFirstPaint_) setWindowIcon(WindowIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    pnlScreen = new TPanel(this);
    pnlScreen->setObjectName(QStringLiteral("pnlScreen"));
    pnlScreen->setColor(kScreenBlue);
    whole->addWidget(pnlScreen);

    auto* screen = new QVBoxLayout(pnlScreen);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);

    // Head strip: picture and web pane, both right-aligned until the first show.
    pnlHead = new TPanel(pnlScreen);
    pnlHead->setObjectName(QStringLiteral("pnlHead"));
    pnlHead->setAccessibleName(QStringLiteral("标题栏"));
    pnlHead->setFixedHeight(100);
    pnlHead->setGradient(QColor(0x2F, 0x78, 0xD8), QColor(0x7F, 0xB4, 0xF2));
    auto* head = new QGridLayout(pnlHead);
    head->setContentsMargins(0, 0, 0, 0);
    imgHead = new TPictureBox(pnlHead);
    imgHead->setObjectName(QStringLiteral("imgHead"));
    imgHead->SetStretch(true);
    imgHead->setFixedWidth(177);
    head->addWidget(imgHead, 0, 0, Qt::AlignRight);
    wbHead = new QWidget(pnlHead);
    wbHead->setObjectName(QStringLiteral("wbHead"));
    wbHead->setFixedWidth(172);
    wbHead->hide();
    head->addWidget(wbHead, 0, 0, Qt::AlignRight);
    screen->addWidget(pnlHead);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    screen->addLayout(body, 1);

    // Left menu.
    pnlLeft = new TPanel(pnlScreen);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setAccessibleName(QStringLiteral("菜单"));
    pnlLeft->setFixedWidth(160);
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    pcMenu = new TPageControl(pnlLeft);
    pcMenu->setObjectName(QStringLiteral("pcMenu"));
    pcMenu->setDocumentMode(true);
    left->addWidget(pcMenu);
    tsMenu1 = makePage(pcMenu, "tsMenu1", QStringLiteral("理论学习"));
    auto* menuPage = new QVBoxLayout(tsMenu1);
    menuPage->setContentsMargins(0, 0, 0, 0);
    tbMenu1 = new TMenuBar(tsMenu1);
    tbMenu1->setObjectName(QStringLiteral("tbMenu1"));
    auto* bar = new QVBoxLayout(tbMenu1);
    // 156 x 40 buttons edge to edge in one column, 15 pixels below the top of the bar.
    bar->setContentsMargins(2, 15, 2, 0);
    bar->setSpacing(0);
    menuPage->addWidget(tbMenu1);
    for (const TMenuItem& item : MenuItems())
        this->*item.button = AddMenuButton(item.name, item.caption, item.icon);
    bar->addStretch(1);
    body->addWidget(pnlLeft);

    // Work area.
    pnlMain = new TPanel(pnlScreen);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setAccessibleName(QStringLiteral("工作区"));
    pnlMain->setColor(Qt::white);
    pnlMain->setBorder(6, kWorkBorder);
    auto* work = new QVBoxLayout(pnlMain);
    work->setContentsMargins(0, 0, 0, 0);
    pcMain = new TPageControl(pnlMain);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setDocumentMode(true);
    work->addWidget(pcMain);
    body->addWidget(pnlMain, 1);

    tsMainPage = makePage(pcMain, "tsMainPage", QStringLiteral("首页"));
    auto* home = new QGridLayout(tsMainPage);
    home->setContentsMargins(0, 0, 0, 0);
    imgMainPage = new TPictureBox(tsMainPage);
    imgMainPage->setObjectName(QStringLiteral("imgMainPage"));
    imgMainPage->SetStretch(true);
    home->addWidget(imgMainPage, 0, 0);
    wbMainPage = new QWidget(tsMainPage);
    wbMainPage->setObjectName(QStringLiteral("wbMainPage"));
    wbMainPage->hide();
    home->addWidget(wbMainPage, 0, 0);
    tsSubList = makePage(pcMain, "tsSubList", QStringLiteral("试题练习"));
    tsKeyboardSet = makePage(pcMain, "tsKeyboardSet", QStringLiteral("键盘设置"));
    tsList = makePage(pcMain, "tsList", QStringLiteral("列表"));
    tsShowImage = makePage(pcMain, "tsShowImage", QStringLiteral("显示图像"));
    auto* inset = new TPageInset(this);
    tsList->installEventFilter(inset);
    tsShowImage->installEventFilter(inset);
    tsSelectCarType = makePage(pcMain, "tsSelectCarType", QStringLiteral("题库选择"));

    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // Centred, unless the window manager's frame would then leave the available area: a
        // window scaled to fit has no room to spare.
        const QRect area = s->availableGeometry();
        screenfit::TFrame frame;
        if (const std::optional<screenfit::TFrame> seen = screenfit::StartupFrame()) {
            const qreal ratio = s->devicePixelRatio();
            auto logical = [ratio](int px) { return qCeil(px / ratio); };
            frame = {logical(seen->left), logical(seen->right), logical(seen->top), logical(seen->bottom)};
        }
        const screenfit::TPoint at = screenfit::FramePlace({area.x(), area.y(), area.width(), area.height()},
                                                           {width(), height()}, frame);
        move(at.x, at.y);
    }
}

void TfrmMain::FormCreate() {
    InstallFocusMark();
    static const bool viewInstalled = [] {
        QAccessible::installFactory(mainWindowView);
        return true;
    }();
    (void)viewInstalled;
    BuildLayout();
    InstallMovieClickHook();
    FirstShow = true;
    if (!pagesAfterFirstPaint_) SetTrayIcon(QStringLiteral("A"));
    pcMain->tabBar()->hide();
    pcMenu->tabBar()->hide();
    // The hidden tab bars and the page controls themselves are no stop for Tab.
    for (QTabWidget* pc : {pcMain, pcMenu}) {
        pc->setFocusPolicy(Qt::NoFocus);
        pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    }
    ReadUrlInfo();
    ReadKeySettings();
    ReadDriverInfo();
    if (!pagesAfterFirstPaint_) PrepareHiddenPages();
}

void TfrmMain::FinishStartup() {
    setWindowIcon(WindowIcon());
    SetTrayIcon(QStringLiteral("A"));
    PrepareHiddenPages();
}

void TfrmMain::PrepareHiddenPages() {
    if (hiddenPagesReady_) return;
    hiddenPagesReady_ = true;
    // A font face opened copies the tables it reads out of its file; the file's pages touched on
    // the way go back after the pages that open faces: the first window the menu's bold Song face,
    // the question page the regular one, the keyboard page the desktop's face.
    residentpages::DropFontPages();
    PrepareQuestionPage();
    residentpages::DropFontPages();
    PrepareMaterialPages();
    PrepareBankPage();
    PrepareKeyboardSetPage();
    residentpages::DropFontPages();
    PrepareChapterList();
}

void TfrmMain::FormShow() {
    if (FirstShow) {
        pnlMain->setBorder(8, pnlMain->borderColor());
        pcMain->setCurrentWidget(tsMainPage);
        pcMenu->setCurrentWidget(tsMenu1);
        ShowStartupPicture(imgHead, QStringLiteral("Head"), firstHead_);
        ShowStartupPicture(imgMainPage, QStringLiteral("MainPage"), firstMainPage_);
        tb1e->setTransparent(false);
        HeadPaneUrl = TURLInfo.HeadURL;
        MainPagePaneUrl = TURLInfo.MainPageURL;
        ShowHeadPane(false, QString());
        ShowMainPagePane(false, QString());
        StartConnectivityCheck(true, true);
        if (pagesAfterFirstPaint_) FinishStartupAfterFirstPaint(this);
        FirstShow = false;
    }
    RestoreTaskbar();
}

bool TfrmMain::FormCloseQuery() {
    return ShowSafeQuestion(this, QStringLiteral("是否要退出系统！")) == BoxAnswer::Yes;
}

void TfrmMain::FormClose() {
    // A private folder this run fell back to goes whole; the shared folder keeps its folders.
    const std::string fallback = kvcache::RunFallbackFolder();
    if (!fallback.empty()) {
        const QString folder = QFile::decodeName(QByteArray::fromStdString(fallback));
        DeleteFolderTree(folder);
        QDir(folder).removeRecursively();
        kvcache::ForgetFallbackFolder();
    }
    const std::string cache = kvcache::CacheFolder(false);
    if (!cache.empty()) DeleteFolderTree(QFile::decodeName(QByteArray::fromStdString(cache)));
}

void TfrmMain::SetStartupPictures(QImage head, QImage mainPage) {
    firstHead_ = std::move(head);
    firstMainPage_ = std::move(mainPage);
}

void TfrmMain::FormDestroy() {
    SetTrayIcon(QStringLiteral("D"));
}

void TfrmMain::FormResize() {
    AdaptQuestionPage();
}

void TfrmMain::ReadUrlInfo() {
    TURLInfo = ReadUrlInfoFrom(SettingsFilePath(), Deployment());
}

void TfrmMain::ReadKeySettings() {
    AnswerKeys = ReadKeySettingsFrom(SettingsFilePath());
}

void TfrmMain::ReadDriverInfo() {
    // At start a missing file gives the defaults; later the learner's bank stays in force.
    TDriverInfo = driverInfoRead_ ? RereadDriverInfo(SettingsFilePath(), TDriverInfo)
                                  : ReadDriverInfoFrom(SettingsFilePath());
    driverInfoRead_ = true;
    UpdateCaption();
}

void TfrmMain::UpdateCaption() {
    setWindowTitle(DriverInfoCaption(TDriverInfo));
}

void TfrmMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}
