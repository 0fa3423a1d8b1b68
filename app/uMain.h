#pragma once
// The main window: head strip, left menu, work area with its six pages. The pages are empty
// widgets here; each Part fills its page. Every control carries its name as objectName.
#include <QImage>
#include <QString>
#include <QToolButton>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class TPanel;
class TPictureBox;
class TQuestionPage;
class TExamFlow;
class TListPage;
class TSelectCarTypePage;
class TKeyboardSetPage;
class TMaterialPage;
class TBookPage;
class TExamHistoryPage;
class TMorePracticePage;

// A menu button of the tool bar: transparent on the bar, or opaque (the selected look).
class TMenuButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent)
public:
    explicit TMenuButton(QWidget* parent = nullptr);
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool transparent_ = true;
};

// The gradient bar behind the menu buttons.
class TMenuBar : public QWidget {
    Q_OBJECT
public:
    explicit TMenuBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Tests watch the window move that a press on the head picture starts (nullptr: the real one).
void SetWindowMoveForTests(std::function<void(QWidget*)> move);

// The product web site for a bare host name: "http://" + host; invalid for anything else.
QUrl SiteUrl(const QString& host);

// Set on the main window when its destructor begins: what still calls into it (the application
// hook) must stand back while its widgets are torn down.
inline constexpr char kMainWindowEnding[] = "kvMainWindowEnding";

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // FormCreate. With `pagesAfterFirstPaint` what the first window does not show waits until it
    // has been painted (FinishStartup): the pages of questions, bank, keys, lists and study
    // material (built earlier should a menu button ask for one), the tray icon and the window
    // icon. Without it all of that is made here.
    explicit TfrmMain(QWidget* parent = nullptr, bool pagesAfterFirstPaint = false);
    ~TfrmMain() override; // FormDestroy
    void FinishStartup();
    // Builds the hidden pages now unless they are built already.
    void PrepareHiddenPages();
    bool HiddenPagesReady() const { return hiddenPagesReady_; }
    // The head and home pictures, decoded before the first show (they may be null: the first show
    // then loads them itself).
    void SetStartupPictures(QImage head, QImage mainPage);

    // Settings file: pane addresses, selected bank and the caption.
    void ReadUrlInfo();
    void ReadDriverInfo();
    void UpdateCaption();

    // The click handler of all menu buttons (uNavigation.cpp): the row of MenuItems() whose caption
    // the button shows decides what it does.
    void tb1aClick(QObject* sender);

    // The menu buttons in bar order.
    std::vector<TMenuButton*> MenuButtons() const;

    // Window layout.
    TPanel* pnlScreen = nullptr;
    TPanel* pnlHead = nullptr;
    TPictureBox* imgHead = nullptr;
    QWidget* wbHead = nullptr; // the head web pane takes this place
    TPanel* pnlLeft = nullptr;
    QTabWidget* pcMenu = nullptr;
    QWidget* tsMenu1 = nullptr;
    TMenuBar* tbMenu1 = nullptr;
    TMenuButton* tb1e = nullptr; // 首页
    TMenuButton* tb1a = nullptr; // 题库选择
    TMenuButton* tb1b = nullptr; // 章节练习
    TMenuButton* tb1c = nullptr; // 顺序练习
    TMenuButton* tb1d = nullptr; // 随机练习
    TMenuButton* tb1g = nullptr; // 模拟考试
    TMenuButton* tb1j = nullptr; // 键盘设置
    TMenuButton* tb2a = nullptr; // 交通法规
    TMenuButton* tb2b = nullptr; // 交通标志
    TMenuButton* tb2c = nullptr; // 错题本
    TMenuButton* tb2d = nullptr; // 考试记录
    TMenuButton* tb2e = nullptr; // 智能练习
    TMenuButton* tb2f = nullptr; // 专项与收藏 (专项练习, 收藏, 搜索)
    TPanel* pnlMain = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsMainPage = nullptr;
    TPictureBox* imgMainPage = nullptr;
    QWidget* wbMainPage = nullptr; // the home web pane takes this place
    QWidget* tsSubList = nullptr;
    TQuestionPage* questionPage = nullptr; // on tsSubList (uNavigation.cpp)
    TExamFlow* examFlow = nullptr;
    QWidget* tsKeyboardSet = nullptr;
    TKeyboardSetPage* keyboardSetPage = nullptr; // on tsKeyboardSet (uMainKeys.cpp)
    QWidget* tsList = nullptr;
    TListPage* listPage = nullptr; // the tiles on tsList (uMaterialPages.cpp)
    QWidget* tsShowImage = nullptr;
    TMaterialPage* materialPage = nullptr; // the study material on tsShowImage (uMaterialPages.cpp)
    QWidget* tsSelectCarType = nullptr;
    TSelectCarTypePage* selectCarType = nullptr; // on tsSelectCarType (uNavigation.cpp)
    // The wrong-question book and the exam history, each made on its first open (uRecordPages.cpp).
    QWidget* tsBook = nullptr;
    TBookPage* bookPage = nullptr;
    QWidget* tsHistory = nullptr;
    TExamHistoryPage* historyPage = nullptr;
    void ShowBookPage();
    void ShowHistoryPage();
    void BookPracticeClick(int chapterID, const QString& title);
    // Topic drills, starred questions and search, on one page made on its first open (uMorePages.cpp).
    QWidget* tsMorePractice = nullptr;
    TMorePracticePage* morePracticePage = nullptr;
    void ShowMorePracticePage();

    // The notification-area icon and its menu (uTray.cpp).
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* pmIcon = nullptr;
    QAction* miShowMainForm = nullptr;
    QAction* miBrisa = nullptr;
    QAction* miKeyBoardSet = nullptr;
    QAction* miQuit = nullptr;
    // Mouse notifications of the icon: left button released / double-clicked, right released.
    static constexpr int kTrayLeftUp = 0x202, kTrayLeftDouble = 0x203, kTrayRightUp = 0x205;
    // The notification for a QSystemTrayIcon activation reason; 0 for the others.
    static int TrayNotification(int reason);
    void WMTrayNotify(int lParam);
    void miShowMainFormClick(QAction* sender);
    // Un-minimises and shows the window in front.
    void RestoreApplication();
    // Another process asked the program to end: it does a second later, without asking.
    void WMQuitRequest();
    // Takes quit requests from other processes of the user at `socketPath` (the running instance
    // only); false when it cannot listen there.
    bool ListenForQuitRequests(const QString& socketPath);

    // Set at creation, cleared at the end of the first show.
    bool FirstShow = false;
    // The pane addresses taken at the first show, for the connectivity check.
    QString HeadPaneUrl;
    QString MainPagePaneUrl;

    // Form events.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormResize();

    // Steps the main window takes for the other parts of the program (pages, tray, keys).
    void InstallMovieClickHook();
    void SetTrayIcon(const QString& mode);
    void ReadKeySettings();
    void PrepareQuestionPage();
    void PrepareBankPage();
    void PrepareKeyboardSetPage();
    // The key settings dialog, owned by the main window, shown modally.
    void ShowKeyboardSetDialog();
    void PrepareChapterList();
    // The chapter tiles of the selected bank on tsList, and a click on one of them. False when
    // the bank has no chapters (the learner is told why): the page stays.
    bool LoadChapterList();
    void ChapterTileClick(int chapterID, const QString& hint);
    void ShowHeadPane(bool showWeb, const QString& url);
    void ShowMainPagePane(bool showWeb, const QString& url);
    void StartConnectivityCheck(bool checkHead, bool checkMainPage);
    void RestoreTaskbar();
    void AdaptQuestionPage();

    // The web panes and the head picture (uMainOnline.cpp).
    void wbHeadDocumentComplete();
    void wbMainPageDocumentComplete();
    void imgHeadMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift);
    void PrepareMaterialPages();
    void ListMaterialTopics(const QString& firstName);
    void FreeImageCells();
    // The picture viewer: a left press on the question's movie, a click on its picture.
    bool MovieClickHook(QObject* target, QEvent* event);
    void imgSubPicClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildLayout();
    void BuildTrayMenu();
    bool pagesAfterFirstPaint_ = false;
    bool hiddenPagesReady_ = false;
    bool driverInfoRead_ = false; // the settings file was read once: a later failed read keeps the bank
    QImage firstHead_, firstMainPage_;
    bool quitRequested_ = false;
    TMenuButton* AddMenuButton(const char* name, const QString& caption, int icon);
    // Esc on a page with a way back: the topic list from a topic, the chapter list or the book
    // from their practice. False where there is none.
    bool GoBack();
};

// After a page change made by keyboard, the focus goes to the first control of `page` in its
// reading order, unless it is there already (nothing happens for a mouse user).
void FocusPageStart(QWidget* page);

// One row of the menu: the button, its object name, its caption as shown (padding included; the same
// string is compared on a click), its icon, and what a click does after the steps every button shares.
struct TMenuItem {
    TMenuButton* TfrmMain::*button;
    const char* name;
    QString caption;
    int icon;
    std::function<void(TfrmMain&)> action;
};

// The menu in bar order (uNavigation.cpp). A new button is a new row.
const std::vector<TMenuItem>& MenuItems();
