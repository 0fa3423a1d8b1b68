// The main window in the test process: layout and names, the one-time steps of the first show,
// closing with the confirmation and the cache clearing.
#include "CacheFolder.h"
#include "Deployment.h"
#include "LightLook.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "Panel.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uMain.h"
#include "uPackClient.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir program;
    QTemporaryDir temp;

    void SetUp() override {
        ASSERT_TRUE(program.isValid() && temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(program.path());
        DeploymentSettings d;
        d.bannerBase = QStringLiteral("http://banner.test/");
        d.siteHost = QStringLiteral("www.test");
        SetDeploymentForTests(d);
        testfiles::WriteConfigureIni(program.path(),
                                     "[URL]\r\nHeadURLID=12\r\n[DriverInfo]\r\nSubSubID=3\r\nSubCarTypeName="
                                     "\xBB\xF5\xB3\xB5\xC0\xE0\r\n"
                                     "SubCarTypeDesc=B2/A2\r\nSubAreaName=\xB1\xB1\xBE\xA9\xCA\xD0\r\n");
    }
    void TearDown() override { SetProgramFolderOverride(QString()); }
};

} // namespace

TEST_F(WindowTest, LayoutNamesAndFixedSize) {
    TfrmMain frm;
    // 1020 x 760 with the frame: a client of 1014 x 732.
    EXPECT_EQ(frm.minimumSize(), QSize(1014, 732));
    EXPECT_EQ(frm.maximumSize(), QSize(1014, 732));
    EXPECT_FALSE(frm.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(frm.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(frm.font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(frm.font().pixelSize(), 14);
    EXPECT_EQ(frm.windowTitle(),
              QStringLiteral("Vorlenta2013标准版V5.07  （货车类B2/A2）【北京市】【科目四】"));
    EXPECT_EQ(TURLInfo.HeadURL, QStringLiteral("http://banner.test/top/12/"));
    EXPECT_EQ(TURLInfo.MainPageURL, QStringLiteral("http://banner.test/mini/1/"));

    for (const char* name : {"pnlScreen", "pnlHead", "imgHead", "pnlLeft", "pcMenu", "tsMenu1", "tbMenu1",
                             "pnlMain", "pcMain", "tsMainPage", "imgMainPage", "tsSubList", "tsKeyboardSet",
                             "tsList", "tsShowImage", "tsSelectCarType"})
        EXPECT_NE(frm.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(frm.pcMain->tabBar()->isHidden());
    EXPECT_TRUE(frm.pcMenu->tabBar()->isHidden());
    const QStringList pages{QStringLiteral("首页"), QStringLiteral("试题练习"), QStringLiteral("键盘设置"),
                            QStringLiteral("列表"), QStringLiteral("显示图像"), QStringLiteral("题库选择")};
    ASSERT_EQ(frm.pcMain->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(frm.pcMain->tabText(i), pages[i]);
    EXPECT_EQ(frm.pcMenu->tabText(0), QStringLiteral("理论学习"));

    const QStringList captions{
        QStringLiteral(" 首 页   "), QStringLiteral(" 题库选择"), QStringLiteral(" 章节练习"),
        QStringLiteral(" 顺序练习"), QStringLiteral(" 随机练习"), QStringLiteral(" 模拟考试"),
        QStringLiteral(" 键盘设置"), QStringLiteral(" 交通法规"), QStringLiteral(" 交通标志"),
        QStringLiteral(" 错题本"),   QStringLiteral(" 考试记录"), QStringLiteral(" 智能练习")};
    const QStringList names{"tb1e", "tb1a", "tb1b", "tb1c", "tb1d", "tb1g",
                            "tb1j", "tb2a", "tb2b", "tb2c", "tb2d", "tb2e"};
    // These lead the bar in this order; entries added later stand below them.
    const auto buttons = frm.MenuButtons();
    ASSERT_GE(buttons.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(buttons[i]->text(), captions[i]);
        EXPECT_EQ(buttons[i]->objectName(), names[i]);
        EXPECT_EQ(frm.tbMenu1->findChild<TMenuButton*>(names[i]), buttons[i]);
    }
    for (TMenuButton* b : buttons) {
        EXPECT_EQ(b->size(), QSize(156, 40)) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }

    frm.show();
    // The first show selects 首页 by restyling it; every button keeps the Song face.
    for (TMenuButton* b : buttons)
        EXPECT_EQ(QFontInfo(b->font()).family(), QFontInfo(frm.font()).family())
            << b->objectName().toStdString();
    EXPECT_EQ(frm.size(), QSize(1014, 732));
    // One column on one 40-pixel pitch, the last button wholly inside the window.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QRect r(buttons[i]->mapTo(&frm, QPoint(0, 0)), buttons[i]->size());
        EXPECT_EQ(r.top(), buttons[0]->mapTo(&frm, QPoint(0, 0)).y() + 40 * static_cast<int>(i))
            << names[static_cast<int>(i)].toStdString();
        EXPECT_TRUE(frm.rect().contains(r)) << names[static_cast<int>(i)].toStdString();
    }
    EXPECT_EQ(frm.pnlHead->height(), 100);
    EXPECT_EQ(frm.pnlLeft->width(), 160);
    EXPECT_EQ(frm.pnlHead->width(), 1014);
    // The work area inside its 8-pixel border: 1014 - 160 - 2 x 8 = 838 wide.
    EXPECT_EQ(frm.pnlMain->width(), 854);
    EXPECT_EQ(frm.pcMain->width(), 838);
    EXPECT_EQ(frm.pcMain->height(), 732 - 100 - 16);
    frm.pcMain->setCurrentWidget(frm.tsSubList);
    for (const char* name : {"pbMainPath", "pnlMain1", "pbPlan"})
        EXPECT_EQ(frm.tsSubList->findChild<QWidget*>(QLatin1String(name))->width(), 838) << name;
    // The list and study-material pages: 834 wide, 2 pixels inside the work area on either side.
    for (QWidget* page : {frm.tsList, frm.tsShowImage}) {
        frm.pcMain->setCurrentWidget(page);
        EXPECT_EQ(page->geometry(), QRect(2, 0, 834, 616)) << page->objectName().toStdString();
        EXPECT_EQ(page->mapTo(&frm, QPoint(0, 0)), QPoint(160 + 8 + 2, 100 + 8));
    }
    frm.pcMain->setCurrentWidget(frm.tsMainPage);
    // The menu buttons edge to edge in one column, the first 15 pixels below the top of the bar.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(buttons[i]->geometry(), QRect(2, 15 + 40 * i, 156, 40)) << names[i].toStdString();
    frm.resize(1200, 900);
    EXPECT_EQ(frm.size(), QSize(1014, 732));
}

TEST_F(WindowTest, FirstShowRunsItsStepsOnce) {
    TfrmMain frm;
    EXPECT_TRUE(frm.FirstShow);
    EXPECT_EQ(frm.pnlMain->borderWidth(), 6);
    frm.pcMain->setCurrentWidget(frm.tsList);
    frm.show();
    EXPECT_FALSE(frm.FirstShow);
    EXPECT_EQ(frm.pnlMain->borderWidth(), 8);
    EXPECT_EQ(frm.pcMain->currentWidget(), frm.tsMainPage);
    EXPECT_EQ(frm.pcMenu->currentWidget(), frm.tsMenu1);
    EXPECT_FALSE(frm.tb1e->isTransparent());
    for (TMenuButton* b : frm.MenuButtons())
        if (b != frm.tb1e) {
            EXPECT_TRUE(b->isTransparent()) << b->objectName().toStdString();
        }
    EXPECT_EQ(frm.HeadPaneUrl, QStringLiteral("http://banner.test/top/12/"));
    EXPECT_EQ(frm.MainPagePaneUrl, QStringLiteral("http://banner.test/mini/1/"));
    // Both panes show their pictures, filling the pane.
    EXPECT_FALSE(frm.imgHead->IsEmpty());
    EXPECT_FALSE(frm.imgMainPage->IsEmpty());
    frm.pnlHead->layout()->activate();
    EXPECT_EQ(frm.imgHead->width(), frm.pnlHead->width());
    // The pack's pictures are drawn at the size they are shown at: nothing is stretched.
    frm.tsMainPage->layout()->activate();
    EXPECT_EQ(frm.imgHead->Image().size(), frm.imgHead->size());
    EXPECT_EQ(frm.imgMainPage->Image().size(), frm.imgMainPage->size());

    // A later show repeats none of it.
    frm.pnlMain->setBorder(6, frm.pnlMain->borderColor());
    frm.pcMain->setCurrentWidget(frm.tsList);
    frm.hide();
    frm.show();
    EXPECT_EQ(frm.pnlMain->borderWidth(), 6);
    EXPECT_EQ(frm.pcMain->currentWidget(), frm.tsList);
}

// The program's window leaves what its first paint does not need until that paint: the hidden
// pages, the tray icon and the window icon. A menu button pressed before builds the pages first;
// pictures decoded beforehand are the ones the first show puts up.
TEST_F(WindowTest, HiddenPagesWaitForTheFirstPaint) {
    {
        TfrmMain frm(nullptr, true);
        EXPECT_FALSE(frm.HiddenPagesReady());
        EXPECT_EQ(frm.questionPage, nullptr);
        EXPECT_TRUE(frm.windowIcon().isNull());
        QImage head(40, 10, QImage::Format_RGB32);
        head.fill(Qt::red);
        frm.SetStartupPictures(head, QImage());
        frm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
        EXPECT_EQ(frm.imgHead->Image().pixelColor(0, 0), QColor(Qt::red)) << "the decoded head picture";
        EXPECT_FALSE(frm.imgMainPage->IsEmpty()) << "the home picture from the pack";
        QTRY_VERIFY(frm.HiddenPagesReady());
        EXPECT_NE(frm.questionPage, nullptr);
        EXPECT_NE(frm.keyboardSetPage, nullptr);
        EXPECT_FALSE(frm.windowIcon().isNull());
    }
    {
        TfrmMain frm(nullptr, true);
        frm.tb1j->click();
        EXPECT_TRUE(frm.HiddenPagesReady());
        EXPECT_EQ(frm.pcMain->currentWidget(), frm.tsKeyboardSet);
    }
    TfrmMain built;
    EXPECT_TRUE(built.HiddenPagesReady()) << "built at once without the flag";
    EXPECT_NE(built.questionPage, nullptr);
}

TEST_F(WindowTest, CloseAsksAndOnlyYesCloses) {
    const QString cache = QFile::decodeName(QByteArray::fromStdString(kvcache::CacheFolder(true)));
    ASSERT_FALSE(cache.isEmpty());
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("sub/deeper")));
    for (const QString& f :
         {QStringLiteral("Head.jpg"), QStringLiteral("sub/a.swf"), QStringLiteral("sub/deeper/b.wav")}) {
        QFile file(cache + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    TfrmMain frm;
    frm.show();
    RecordingBoxes boxes(BoxAnswer::No);
    EXPECT_FALSE(frm.close());
    EXPECT_TRUE(frm.isVisible());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("是否要退出系统！"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Question);
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("Head.jpg"))); // nothing cleared on No

    boxes.setAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(frm.close());
    EXPECT_FALSE(frm.isVisible());
    for (const QString& f :
         {QStringLiteral("Head.jpg"), QStringLiteral("sub/a.swf"), QStringLiteral("sub/deeper/b.wav")})
        EXPECT_FALSE(QFile::exists(cache + f)) << f.toStdString();
    EXPECT_TRUE(QDir(cache + QStringLiteral("sub/deeper")).exists());
}

TEST_F(WindowTest, ReturnInTheQuitQuestionKeepsTheProgram) {
    TfrmMain frm;
    frm.show();
    QString pressed;
    QTimer::singleShot(0, &frm, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->defaultButton(), nullptr);
        pressed = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(frm.close()) << "Return presses the safe button";
    EXPECT_EQ(pressed, QStringLiteral("否(&N)"));
    EXPECT_TRUE(frm.isVisible());
}

TEST_F(WindowTest, CloseWithoutCacheFolderIsFine) {
    TfrmMain frm;
    frm.show();
    ASSERT_TRUE(QDir(temp.filePath(QStringLiteral("Karvello"))).removeRecursively());
    RecordingBoxes boxes(BoxAnswer::Yes);
    EXPECT_TRUE(frm.close());
    EXPECT_FALSE(QDir(temp.filePath(QStringLiteral("Karvello"))).exists());
}

TEST_F(WindowTest, ARefusedCacheFolderStillShowsPicturesAndItsFallbackGoesAtClose) {
    // Someone else's link where the cache folder belongs.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral("Karvello"))));
    std::string fallback;
    {
        TfrmMain frm;
        frm.show();
        // A page of the law pack, extracted as the material browser asks for it.
        const QString page = LoadFromPack(TPack::LawPage, QStringLiteral("law18"), QStringLiteral("txt"));
        EXPECT_GT(QFileInfo(page).size(), 0);
        fallback = kvcache::RunFallbackFolder();
        EXPECT_TRUE(page.startsWith(QFile::decodeName(QByteArray::fromStdString(fallback))));
        ASSERT_FALSE(fallback.empty());
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        RecordingBoxes boxes(BoxAnswer::Yes);
        EXPECT_TRUE(frm.close());
    }
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(fallback))));
    EXPECT_TRUE(kvcache::RunFallbackFolder().empty());
    EXPECT_TRUE(QFileInfo(temp.filePath(QStringLiteral("Karvello"))).isSymLink()) << "left as found";
}

TEST(MenuIcons, EveryMenuIconIsDrawnAndDistinct) {
    QList<QImage> seen;
    for (int index : {24, 0, 1, 2, 3, 6, 19, 7, 8, 25, 26, 27}) {
        QImage img = DrawMenuIcon(index, 32);
        ASSERT_EQ(img.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << index;     // rounded corner stays clear
        EXPECT_EQ(qAlpha(img.pixel(16, 16)), 255) << index; // drawn in the middle
        EXPECT_FALSE(seen.contains(img)) << index;
        seen << img;
    }
    EXPECT_EQ(qAlpha(DrawMenuIcon(99, 32).pixel(16, 16)), 0);
}

TEST(MenuIcons, IconGivesTheDrawingAtEachPixelRatio) {
    const QIcon icon = MenuIcon(3);
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
    for (qreal dpr : {1.0, 2.0}) {
        const QPixmap pm = icon.pixmap(QSize(32, 32), dpr);
        const int side = static_cast<int>(32 * dpr);
        EXPECT_EQ(pm.size(), QSize(side, side)) << dpr;
        EXPECT_EQ(pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), DrawMenuIcon(3, side))
            << dpr;
    }
    const QImage normal = icon.pixmap(QSize(32, 32), 1.0).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), QSize(32, 32));
    EXPECT_NE(disabled.convertToFormat(normal.format()), normal);
}

// A dark desktop theme (light text on dark grey) does not reach the forms: they are drawn on white
// and light pictures, and their text must stay readable.
TEST_F(WindowTest, ADarkDesktopPaletteGivesWayToTheProgramsOwnLightOne) {
    const QPalette before = QApplication::palette();
    QPalette dark;
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(r, QColor(0x24, 0x24, 0x24));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(r, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    UseLightLook();
    const QPalette p = QApplication::palette();
    EXPECT_EQ(p, LightPalette());
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::ToolTipText, QPalette::ToolTipBase}};
    for (const auto& [text, back] : pairs)
        EXPECT_GE(ContrastRatio(p.color(text).rgb() & 0xFFFFFF, p.color(back).rgb() & 0xFFFFFF), 4.5)
            << int(text) << " on " << int(back);

    QApplication::setPalette(before);
}
