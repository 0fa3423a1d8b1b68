// The study-material browser: the layout and paging rules as tables, then the page on a small bank
// whose items come from the real packs (or, for animations, movies and damaged files, from files put
// into the cache folder, which the packs serve as they find them).
#include "GifView.h"
#include "ImageDecode.h"
#include "MaterialLayout.h"
#include "MovieView.h"
#include "Panel.h"
#include "PictureBox.h"
#include "PracticeFixture.h"
#include "uListTiles.h"
#include "uPackClient.h"
#include "uStudyMaterial.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace material;

namespace {

TEST(MaterialLayout, CellsByTopic) {
    struct Row {
        int topic, cells, w, h, caption;
        bool full;
    };
    for (const Row& r :
         {Row{1, 12, 175, 120, 15, false}, Row{7, 12, 175, 120, 15, false}, Row{15, 1, 0, 0, 0, true},
          Row{17, 1, 0, 0, 0, true}, Row{30, 1, 0, 0, 0, true}, Row{42, 1, 0, 0, 0, true},
          Row{45, 1, 0, 0, 0, true}, Row{32, 1, 780, 480, 30, false}, Row{41, 1, 780, 480, 30, false},
          Row{8, 1, 780, 440, 30, false}, Row{16, 1, 780, 440, 30, false}, Row{31, 1, 780, 440, 30, false},
          Row{46, 1, 780, 440, 30, false}, Row{0, 1, 780, 440, 30, false}, Row{-3, 1, 780, 440, 30, false}}) {
        const TCellLayout l = LayoutFor(r.topic);
        EXPECT_EQ(l.cells, r.cells) << r.topic;
        EXPECT_EQ(l.fullPage, r.full) << r.topic;
        if (!r.full) {
            EXPECT_EQ(l.cellSize, QSize(r.w, r.h)) << r.topic;
            EXPECT_EQ(l.captionHeight, r.caption) << r.topic;
        }
    }
    const TCellLayout twelve = LayoutFor(3);
    const int lefts[] = {29, 229, 429, 629};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(CellRect(twelve, i, 834), QRect(lefts[i % 4], 25 + (i / 4) * 160, 175, 120)) << i;
        EXPECT_EQ(CaptionRect(twelve, i, 834), QRect(lefts[i % 4], 155 + (i / 4) * 160, 175, 15)) << i;
    }
    EXPECT_EQ(CellRect(LayoutFor(35), 0, 834), QRect(27, 25, 780, 480));
    EXPECT_EQ(CaptionRect(LayoutFor(35), 0, 834), QRect(27, 515, 780, 30));
    EXPECT_EQ(CellRect(LayoutFor(50), 0, 834), QRect(27, 25, 780, 440));
    EXPECT_EQ(StartPage(32), 1);
    EXPECT_EQ(StartPage(35), 4);
    EXPECT_EQ(StartPage(41), 10);
    EXPECT_EQ(StartPage(42), 1);
}

TEST(MaterialLayout, ControlsShowRulesAndPacks) {
    struct Row {
        const char* type;
        int topic;
        const char16_t* area;
        TCellControl control;
    };
    for (const Row& r :
         {Row{"jpg", 3, u"交通标志", TCellControl::Picture},
          Row{"png", 1, u"交通标志", TCellControl::Picture},
          Row{"bmp", 1, u"交通标志", TCellControl::Picture}, Row{"gif", 1, u"交通标志", TCellControl::Gif},
          Row{"swf", 1, u"交通标志", TCellControl::Movie}, Row{"txt", 18, u"交通法规", TCellControl::Text},
          Row{"rtf", 17, u"交通法规", TCellControl::Text}, Row{"jpg", 15, u"交通法规", TCellControl::Text},
          Row{"gif", 42, u"交通法规", TCellControl::Text}, Row{"jpg", 60, u"仪表图解", TCellControl::Text},
          Row{"png", 61, u"考试指南", TCellControl::Text}, Row{"doc", 3, u"交通标志", TCellControl::None},
          Row{"", 3, u"交通标志", TCellControl::None}, Row{"JPG", 3, u"交通标志", TCellControl::None}}) {
        EXPECT_EQ(ControlFor(QString::fromLatin1(r.type), r.topic, QString::fromUtf16(r.area)), r.control)
            << r.type << " " << r.topic;
    }
    EXPECT_EQ(ShowAs(TCellControl::Text, "jpg"), TShowAs::PastedPicture);
    EXPECT_EQ(ShowAs(TCellControl::Text, "png"), TShowAs::PastedPicture);
    EXPECT_EQ(ShowAs(TCellControl::Text, "rtf"), TShowAs::TextFile);
    EXPECT_EQ(ShowAs(TCellControl::Text, "txt"), TShowAs::TextFile);
    EXPECT_EQ(ShowAs(TCellControl::Text, "swf"), TShowAs::Nothing) << "a movie never shows as text";
    EXPECT_EQ(ShowAs(TCellControl::Picture, "png"), TShowAs::Picture);
    EXPECT_EQ(ShowAs(TCellControl::Gif, "gif"), TShowAs::Gif);
    EXPECT_EQ(ShowAs(TCellControl::Movie, "swf"), TShowAs::Movie);
    EXPECT_EQ(ShowAs(TCellControl::None, "jpg"), TShowAs::Nothing);

    EXPECT_EQ(PackFor(QStringLiteral("交通标志")), TPack::RoadMarker);
    EXPECT_EQ(PackFor(QStringLiteral("交通法规")), TPack::LawPage);
    EXPECT_EQ(PackFor(QStringLiteral("仪表图解")), TPack::LawPage);
    EXPECT_EQ(PackFor(QStringLiteral("考试指南")), TPack::LawPage);
    EXPECT_FALSE(PackFor(QStringLiteral("其他")).has_value());
    EXPECT_TRUE(ListsAsRows(QStringLiteral("交通法规")));
    EXPECT_TRUE(ListsAsRows(QStringLiteral("考试指南")));
    EXPECT_FALSE(ListsAsRows(QStringLiteral("交通标志")));
    EXPECT_FALSE(ListsAsRows(QStringLiteral("仪表图解")));
}

TEST(MaterialLayout, PagesAndStatements) {
    EXPECT_EQ(PageCount(30, 12), 3);
    EXPECT_EQ(PageCount(12, 12), 1);
    EXPECT_EQ(PageCount(13, 12), 2);
    EXPECT_EQ(PageCount(1, 12), 1);
    EXPECT_EQ(PageCount(10, 1), 10);
    EXPECT_EQ(PageCount(0, 12), 0);
    struct B {
        int page, pages;
        bool prev, next;
    };
    for (const B& b :
         {B{1, 3, false, true}, B{2, 3, true, true}, B{3, 3, true, false}, B{1, 1, false, false}}) {
        const TPageButtons got = ButtonsFor(b.page, b.pages);
        EXPECT_EQ(got.previous, b.prev) << b.page << "/" << b.pages;
        EXPECT_EQ(got.next, b.next) << b.page << "/" << b.pages;
    }
    int page = 0, pages = 0;
    EXPECT_TRUE(ParsePageLabel(PageLabel(4, 10), page, pages));
    EXPECT_EQ(page, 4);
    EXPECT_EQ(pages, 10);
    for (const char* bad : {"", "1", "a/2", "1/", "/3"})
        EXPECT_FALSE(ParsePageLabel(QString::fromLatin1(bad), page, pages)) << bad;

    EXPECT_EQ(TopicsSql(QStringLiteral("交通'法规")),
              QStringLiteral("select DriveTeachID, DriveTeachSecondName from DriveTeach where "
                             "DriveTeachFirstName= '交通''法规' order by DriveTeachID"));
    EXPECT_EQ(ItemsSql(3), QStringLiteral("select b.DriveTeachFirstName,a.* from DriveTeachList a inner join "
                                          "DriveTeach b on a.DriveTeachID=b.DriveTeachID where "
                                          "b.DriveTeachID= 3 order by a.TeachName"));
    EXPECT_TRUE(ItemsSql(35).endsWith(u"where b.DriveTeachID between 32 and 41 order by a.DriveTeachID"));
}

// ---------------------------------------------------------------------------------------------

class StudyPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QDir().mkpath(Cache());
        dm = bank.OpenDataModule();
        pc.setDocumentMode(true);
        pc.resize(834, 620);
        tsList = new QWidget;
        tsShowImage = new QWidget;
        tsOther = new QWidget;
        pc.addTab(tsOther, QStringLiteral("首页"));
        pc.addTab(tsList, QStringLiteral("列表"));
        pc.addTab(tsShowImage, QStringLiteral("显示图像"));
        pc.tabBar()->hide();
        list = new TListPage(tsList);
        page = new TMaterialPage(tsShowImage, &pc, list);
        pc.show();
        pc.setCurrentWidget(tsOther);
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QString Cache() const { return tmp.path() + QStringLiteral("/Karvello/"); }

    void Topic(int id, const QString& area, const QString& title) {
        bank.Exec(QStringLiteral("insert into DriveTeach values(%1,'%2','%3')").arg(id).arg(area, title));
    }
    void Item(int topic, const QString& name, const QString& type, const QString& caption = QString(),
              const QString& desc = QString()) {
        bank.Exec(QStringLiteral("insert into DriveTeachList values(%1,'%2','%3','%4','%5')")
                      .arg(topic)
                      .arg(name, caption.isEmpty() ? name : caption,
                           desc.isEmpty() ? QStringLiteral("说明") + name : desc, type));
    }
    // Signs w01 ... wN of the road marker pack.
    void Signs(int topic, int count) {
        Topic(topic, QStringLiteral("交通标志"), QStringLiteral("警告标志"));
        for (int i = 1; i <= count; ++i)
            Item(topic, QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("png"));
    }
    void Put(const QString& name, const QByteArray& bytes) {
        QFile f(Cache() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Cells that show something: a picture, an animation, a movie or text.
    static bool Shows(const TImageCell& c) {
        if (c.Image) return !c.Image->IsEmpty();
        if (c.Gif) return !c.Gif->IsEmpty();
        if (c.Flash) return c.Flash->HasMovie();
        if (c.Text) return !c.Text->document()->isEmpty();
        return false;
    }
    int Shown() const {
        int n = 0;
        for (const TImageCell& c : page->ImageCells)
            n += Shows(c) ? 1 : 0;
        return n;
    }

    QTemporaryDir tmp;
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    QTabWidget pc;
    QWidget* tsList = nullptr;
    QWidget* tsShowImage = nullptr;
    QWidget* tsOther = nullptr;
    TListPage* list = nullptr;
    TMaterialPage* page = nullptr;
};

TEST_F(StudyPage, TopicTilesForBothMenus) {
    Topic(15, QStringLiteral("交通法规"), QStringLiteral("道路交通安全法"));
    Topic(17, QStringLiteral("交通法规"), QStringLiteral("信号灯"));
    Topic(2, QStringLiteral("交通标志"), QStringLiteral("指示标志"));
    Topic(1, QStringLiteral("交通标志"), QStringLiteral("禁令标志"));
    page->ListMaterialTopics(QStringLiteral("交通法规"));
    ASSERT_EQ(list->ListTiles.size(), 2u);
    EXPECT_EQ(list->ListTiles[0].Label->text(), QStringLiteral("1、道路交通安全法"));
    EXPECT_EQ(list->ListTiles[1].Label->text(), QStringLiteral("2、信号灯"));
    EXPECT_EQ(list->ListTiles[1].Image->property("Tag").toInt(), 17);
    EXPECT_EQ(list->ListTiles[1].Image->property("Hint").toString(), QStringLiteral("交通法规"));
    EXPECT_EQ(list->ListTiles[0].Panel->height(), 45) << "row tiles";

    page->ListMaterialTopics(QStringLiteral("交通标志"));
    ASSERT_EQ(list->ListTiles.size(), 2u);
    EXPECT_EQ(list->ListTiles[0].Label->text(), QStringLiteral("禁令标志"))
        << "ordered by topic, not numbered";
    EXPECT_EQ(list->ListTiles[0].Image->property("Tag").toInt(), 1);
    EXPECT_EQ(list->ListTiles[0].Panel->size(), QSize(150, 115)) << "picture tiles";
    EXPECT_FALSE(list->ListTiles[0].Image->IsEmpty()) << "the sign picture J1";

    // A failing statement keeps the tiles there are.
    TdmMain* saved = dmMain;
    dmMain = nullptr;
    page->ListMaterialTopics(QStringLiteral("交通法规"));
    dmMain = saved;
    EXPECT_EQ(list->ListTiles[0].Label->text(), QStringLiteral("禁令标志"));
}

TEST_F(StudyPage, ThirtySignsPageByTwelve) {
    Signs(3, 30);
    list->OpenStudyMaterial(3); // as a tile click does
    EXPECT_EQ(pc.currentWidget(), tsShowImage);
    ASSERT_EQ(page->width(), 834);
    ASSERT_EQ(page->ImageCells.size(), 12u);
    EXPECT_EQ(page->Materials.size(), 30u);
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(page->btnLastPage->isEnabled());
    EXPECT_TRUE(page->btnNextPage->isEnabled());
    EXPECT_TRUE(page->lblPage->isVisible());
    const int lefts[] = {29, 229, 429, 629};
    for (int i = 0; i < 12; ++i) {
        const TImageCell& c = page->ImageCells[static_cast<std::size_t>(i)];
        ASSERT_TRUE(c.Panel && c.Label && c.Image) << i;
        EXPECT_EQ(c.Panel->objectName(), QStringLiteral("ImagePnl%1").arg(i));
        EXPECT_EQ(c.Image->objectName(), QStringLiteral("ImageImg%1").arg(i));
        EXPECT_EQ(c.Panel->geometry(), QRect(lefts[i % 4], 25 + (i / 4) * 160, 175, 120)) << i;
        EXPECT_EQ(c.Label->pos(), QPoint(lefts[i % 4], 155 + (i / 4) * 160)) << i;
        EXPECT_EQ(c.Panel->borderColor(), QColor(192, 220, 255));
        EXPECT_EQ(c.Label->text(), QStringLiteral("w%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(c.Image->toolTip(), QStringLiteral("说明w%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(Shown(), 12);

    // While page 1 is looked at, page 2's pictures are decoded ahead; the turn shows the same
    // pictures a fresh decode gives.
    for (int i = 0; i < 40; ++i)
        QCoreApplication::processEvents();
    page->btnNextPage->click();
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("2/3"));
    EXPECT_TRUE(page->btnLastPage->isEnabled());
    EXPECT_TRUE(page->btnNextPage->isEnabled());
    EXPECT_EQ(page->ImageCells[0].Label->text(), QStringLiteral("w13"));
    for (int j : {0, 11}) {
        QImage fresh;
        ASSERT_TRUE(LoadPictureFile(fresh, Cache() + QStringLiteral("w%1.png").arg(13 + j)));
        EXPECT_EQ(page->ImageCells[static_cast<std::size_t>(j)].Image->Image(), fresh) << j;
    }
    page->btnNextPage->click();
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("3/3"));
    EXPECT_FALSE(page->btnNextPage->isEnabled());
    EXPECT_EQ(Shown(), 6) << "the last six cells are empty";
    EXPECT_TRUE(page->ImageCells[6].Label->text().isEmpty());
    EXPECT_TRUE(page->ImageCells[6].Image->toolTip().isEmpty());
    page->btnNextPage->click(); // disabled: nothing
    page->btnNextPage->setEnabled(true);
    page->btnNextPage->click(); // beyond the last page: nothing
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("3/3"));
    page->btnLastPage->click();
    page->btnLastPage->click();
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("1/3"));
    page->btnLastPage->setEnabled(true);
    page->btnLastPage->click();
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("1/3"));
}

TEST_F(StudyPage, TopicSizesZeroOneTwelveThirteen) {
    Topic(4, QStringLiteral("交通标志"), QStringLiteral("空"));
    Signs(1, 1);
    Signs(2, 12);
    Signs(5, 13);
    struct Row {
        int topic;
        const char* label;
        int shown;
        bool nextEnabled;
    };
    for (const Row& r : {Row{1, "1/1", 1, false}, Row{2, "1/1", 12, false}, Row{5, "1/2", 12, true}}) {
        page->OpenStudyMaterial(r.topic);
        EXPECT_EQ(page->lblPage->text(), QString::fromLatin1(r.label)) << r.topic;
        EXPECT_EQ(Shown(), r.shown) << r.topic;
        EXPECT_EQ(page->btnNextPage->isEnabled(), r.nextEnabled) << r.topic;
        page->btnNextPage->click();
    }
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("2/2"));
    EXPECT_EQ(Shown(), 1);
    // An empty topic leaves everything as it was: the same items, cells and page.
    QWidget* before = page->ImageCells[0].Panel;
    pc.setCurrentWidget(tsList);
    page->OpenStudyMaterial(4);
    page->OpenStudyMaterial(999);
    EXPECT_EQ(pc.currentWidget(), tsList);
    EXPECT_EQ(page->ImageCells[0].Panel, before);
    EXPECT_EQ(page->Materials.size(), 13u);
    EXPECT_EQ(page->TopicID(), 5);
    page->btnLastPage->click();
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("1/2")) << "the page still turns";
}

TEST_F(StudyPage, AFailedItemsQueryLeavesThePageAsItWas) {
    Signs(1, 3);
    Signs(2, 5);
    page->OpenStudyMaterial(1);
    QWidget* before = page->ImageCells[0].Panel;
    pc.setCurrentWidget(tsList);
    TdmMain* saved = dmMain;
    dmMain = nullptr;
    page->OpenStudyMaterial(2);
    dmMain = saved;
    EXPECT_EQ(pc.currentWidget(), tsList);
    EXPECT_EQ(page->TopicID(), 1);
    EXPECT_EQ(page->Materials.size(), 3u);
    EXPECT_EQ(page->ImageCells[0].Panel, before);
    EXPECT_EQ(page->ImageCells[0].Label->text(), QStringLiteral("w01"));
}

TEST_F(StudyPage, TheLawDocumentOpensAtItsTopicsPage) {
    for (int t = 32; t <= 41; ++t) {
        Topic(t, QStringLiteral("交通法规"), QStringLiteral("要点%1").arg(t));
        Item(t, QStringLiteral("law%1").arg(t), QStringLiteral("jpg"), QStringLiteral("第%1页").arg(t - 31));
    }
    page->OpenStudyMaterial(35);
    ASSERT_EQ(page->ImageCells.size(), 1u);
    EXPECT_EQ(page->Materials.size(), 10u);
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("4/10"));
    const TImageCell& c = page->ImageCells[0];
    EXPECT_EQ(c.Panel->geometry(), QRect(27, 25, 780, 480));
    EXPECT_EQ(c.Label->text(), QStringLiteral("第4页"));
    EXPECT_EQ(c.Label->pos(), QPoint(27, 515));
    EXPECT_FALSE(c.Image->IsEmpty());
    EXPECT_TRUE(page->btnLastPage->isEnabled() && page->btnNextPage->isEnabled());
    page->btnLastPage->click();
    EXPECT_EQ(c.Label->text(), QStringLiteral("第3页"));
    page->OpenStudyMaterial(41);
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("10/10"));
    EXPECT_FALSE(page->btnNextPage->isEnabled());
}

TEST_F(StudyPage, FullPageTopicsAreOneRichEditWithoutPaging) {
    Topic(15, QStringLiteral("交通法规"), QStringLiteral("道路交通安全法"));
    Item(15, QStringLiteral("law15"), QStringLiteral("rtf"));
    Topic(42, QStringLiteral("仪表图解"), QStringLiteral("仪表盘"));
    Item(42, QStringLiteral("DASHDIAGRAM1"), QStringLiteral("jpg"));
    Topic(18, QStringLiteral("交通法规"), QStringLiteral("高速公路"));
    Item(18, QStringLiteral("law18"), QStringLiteral("txt"));

    page->OpenStudyMaterial(15);
    ASSERT_EQ(page->ImageCells.size(), 1u);
    const TImageCell& c = page->ImageCells[0];
    ASSERT_TRUE(c.Text);
    EXPECT_EQ(c.Label, nullptr);
    EXPECT_EQ(c.Panel->geometry(), page->rect());
    EXPECT_FALSE(page->lblPage->isVisible());
    EXPECT_FALSE(page->btnNextPage->isVisible());
    EXPECT_TRUE(c.Text->toPlainText().contains(u"道路交通安全法")) << "the RTF page, formatted";
    EXPECT_TRUE(c.Text->isReadOnly());
    EXPECT_EQ(c.Text->objectName(), QStringLiteral("TxtImg0"));
    // A long page scrolls.
    EXPECT_GT(c.Text->verticalScrollBar()->maximum(), 0);

    // The dashboard diagram comes from the law page pack and is pasted as a picture.
    QApplication::clipboard()->setText(QStringLiteral("own text"));
    page->OpenStudyMaterial(42);
    const TImageCell& d = page->ImageCells[0];
    ASSERT_TRUE(d.Text);
    bool picture = false;
    for (QTextBlock b = d.Text->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            picture = picture || it.fragment().charFormat().isImageFormat();
    EXPECT_TRUE(picture);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("own text"));

    page->OpenStudyMaterial(18);
    EXPECT_TRUE(page->ImageCells[0].Text->toPlainText().contains(u"高速公路"));
}

TEST_F(StudyPage, BadItemsLeaveTheirCellEmptyAndTheRestFilled) {
    // A short animation and a movie, and the same cut short.
    static const unsigned char tinyGif[] = {
        'G', 'I', 'F', '8', '9',  'a', 2, 0, 2, 0, 0x80, 0, 0, 0xff, 0, 0, 0,    0,    0xff, 0x21, 0xf9, 4, 0,
        10,  0,   0,   0,   0x2c, 0,   0, 0, 0, 2, 0,    2, 0, 0,    2, 2, 0x84, 0x51, 0,    0x21, 0xf9, 4, 0,
        10,  0,   0,   0,   0x2c, 0,   0, 0, 0, 2, 0,    2, 0, 0,    2, 2, 0x44, 0x01, 0,    0x3b};
    const QByteArray gifBytes(reinterpret_cast<const char*>(tinyGif), sizeof tinyGif);
    const QByteArray clip = Read(QStringLiteral(KV_CLIP_DIR "/clip-flv1.swf"));
    ASSERT_FALSE(clip.isEmpty());
    Put(QStringLiteral("a1.gif"), gifBytes);
    Put(QStringLiteral("a2.gif"), gifBytes.left(13));
    Put(QStringLiteral("a3.swf"), clip);
    Put(QStringLiteral("a4.swf"), clip.left(40));

    Topic(6, QStringLiteral("交通标志"), QStringLiteral("混合"));
    Item(6, QStringLiteral("a1"), QStringLiteral("gif"));
    Item(6, QStringLiteral("a2"), QStringLiteral("GIF")); // upper case in the table
    Item(6, QStringLiteral("a3"), QStringLiteral("swf"));
    Item(6, QStringLiteral("a4"), QStringLiteral("swf"));
    Item(6, QStringLiteral("a5"), QStringLiteral("png"));           // not in the pack
    Item(6, QStringLiteral("a6/../../w01"), QStringLiteral("png")); // hostile name
    Item(6, QStringLiteral("a7"), QStringLiteral("doc"));           // unknown kind
    Item(6, QStringLiteral("w01"), QStringLiteral("png"));
    page->OpenStudyMaterial(6);
    ASSERT_EQ(page->ImageCells.size(), 12u);
    const auto& cells = page->ImageCells;
    ASSERT_TRUE(cells[0].Gif && cells[1].Gif && cells[2].Flash && cells[3].Flash && cells[4].Image &&
                cells[5].Image && cells[7].Image);
    EXPECT_EQ(cells[0].Gif->objectName(), QStringLiteral("GifImg0"));
    EXPECT_EQ(cells[2].Flash->objectName(), QStringLiteral("SwfImg2"));
    EXPECT_TRUE(Shows(cells[0]));
    EXPECT_FALSE(Shows(cells[1])) << "cut-short animation";
    EXPECT_TRUE(cells[2].Flash->HasMovie());
    EXPECT_TRUE(cells[2].Flash->IsPlaying());
    EXPECT_FALSE(Shows(cells[3])) << "cut-short movie";
    EXPECT_FALSE(Shows(cells[4]));
    EXPECT_FALSE(Shows(cells[5]));
    EXPECT_TRUE(cells[6].Panel && !cells[6].Image && !cells[6].Gif && !cells[6].Flash && !cells[6].Text);
    EXPECT_EQ(cells[6].Label->text(), QStringLiteral("a7"));
    EXPECT_TRUE(Shows(cells[7])) << "the cells after the bad ones are still filled";
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("1/1"));
    page->btnNextPage->click();
    EXPECT_EQ(page->lblPage->text(), QStringLiteral("1/1"));
}

TEST_F(StudyPage, FreeingTheCellsEmptiesThePage) {
    Signs(1, 3);
    page->OpenStudyMaterial(1);
    ASSERT_EQ(page->ImageCells.size(), 12u);
    page->FreeImageCells();
    EXPECT_EQ(page->ImageCells.size(), 12u) << "the array keeps its length";
    for (const TImageCell& c : page->ImageCells)
        EXPECT_TRUE(!c.Panel && !c.Label && !c.Image && !c.Gif && !c.Flash && !c.Text);
    EXPECT_TRUE(page->findChildren<TPanel*>().isEmpty());
    page->ShowMaterialPage(1); // no cells: nothing happens
    page->btnNextPage->click();
}

} // namespace
