// The picture viewer opened from the question page: a click on the question picture shows it larger,
// a left press on the question movie plays it larger (the extracted file gone first), and each way of
// closing frees the viewer and gives the hook back to the main window. Study-material menu rows on
// the main window and the clipboard around it all.
#include "ApplicationHook.h"
#include "MessageBox.h"
#include "MovieView.h"
#include "PictureBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uBigPic.h"
#include "uListTiles.h"
#include "uMain.h"
#include "uQuestionPage.h"
#include "uStudyMaterial.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the presses that reach a control.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

class Viewer : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        bank.Chapter(1);
        bank.Add({1,
                  1,
                  1,
                  QStringLiteral("看图判断：这个标志表示停车让行。"),
                  QStringLiteral("对"),
                  {},
                  QStringLiteral("s01.jpg")});
        bank.Add({2,
                  1,
                  1,
                  QStringLiteral("看动画判断：这样行驶是正确的。"),
                  QStringLiteral("错"),
                  {},
                  QStringLiteral("a01.swf")});
        bank.Add({3, 1, 1, QStringLiteral("没有图片的题目。"), QStringLiteral("对")});
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->tb1c->click(); // sequential practice: questions in order
        ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    }
    void TearDown() override {
        frm.reset();
        ProgramFolderTest::TearDown();
    }
    TQuestionPage& page() { return *frm->questionPage; }
    QString Cache() const { return temp.path() + QStringLiteral("/Karvello/"); }
    // Runs `inside` once the modal viewer is up (it must close it), then triggers it with `open`.
    bool WhileOpen(const std::function<void()>& open, const std::function<void(TfrmBigPic&)>& inside) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (frmBigPic && frmBigPic->isVisible()) {
                seen = true;
                inside(*frmBigPic);
            }
            if (frmBigPic) frmBigPic->close(); // never leave a modal loop running
        });
        open();
        return seen;
    }

    RecordingBoxes boxes{BoxAnswer::Yes};
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(Viewer, AClickOnTheQuestionPictureShowsItAndEveryCloseFreesIt) {
    ASSERT_TRUE(page().imgSubPic->isVisible());
    const QImage question = page().imgSubPic->Image();
    ASSERT_FALSE(question.isNull());

    QPointer<TfrmBigPic> opened;
    enum class Close { PictureClick, CloseButton, Escape };
    for (Close how : {Close::PictureClick, Close::CloseButton, Close::Escape}) {
        const bool seen =
            WhileOpen([&] { QTest::mouseClick(page().imgSubPic, Qt::LeftButton); },
                      [&](TfrmBigPic& v) {
                          opened = &v;
                          EXPECT_EQ(v.windowTitle(), QStringLiteral("大图显示 -- 单击图片关闭"));
                          EXPECT_TRUE(v.isModal());
                          EXPECT_EQ(v.size(), QSize(792, 470));
                          EXPECT_EQ(v.parent(), nullptr);
                          EXPECT_FALSE(v.windowFlags() & Qt::WindowMinimizeButtonHint);
                          EXPECT_FALSE(v.windowFlags() & Qt::WindowMaximizeButtonHint);
                          EXPECT_TRUE(v.imgSubPic->isVisible());
                          EXPECT_FALSE(v.sfSubMovie->isVisible());
                          EXPECT_EQ(v.imgSubPic->geometry(), v.rect()) << "fills the window";
                          EXPECT_EQ(v.imgSubPic->Image(), question) << "its own copy";
                          // Smaller than the window: its own size, centred.
                          const QRect r = v.imgSubPic->PictureArea();
                          EXPECT_EQ(r.size(), question.size());
                          EXPECT_EQ(r.center(), v.imgSubPic->rect().center());
                          switch (how) {
                          case Close::PictureClick:
                              QTest::mouseClick(v.imgSubPic, Qt::RightButton); // not a click
                              EXPECT_TRUE(v.isVisible());
                              QTest::mouseClick(v.imgSubPic, Qt::LeftButton);
                              break;
                          case Close::CloseButton:
                              v.close();
                              break;
                          case Close::Escape:
                              QTest::keyClick(&v, Qt::Key_Escape);
                              break;
                          }
                      });
        EXPECT_TRUE(seen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull()) << "freed once closed";
        EXPECT_EQ(frmBigPic, nullptr);
    }
}

TEST_F(Viewer, ALargePictureIsScaledDownToFit) {
    TfrmBigPic v(TMessageHook{});
    QImage big(1600, 600, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    v.ShowPicture(big);
    v.show();
    const QRect r = v.imgSubPic->PictureArea();
    EXPECT_EQ(r.width(), 792);
    EXPECT_EQ(r.height(), 297);
    v.close();
}

TEST_F(Viewer, ALeftPressOnTheQuestionMovieOpensItPlaying) {
    page().btnNext->click(); // question 2, the movie
    ASSERT_TRUE(page().sfSubMovie->isVisible());
    ASSERT_TRUE(page().sfSubMovie->HasMovie());
    PressCounter counter;
    page().sfSubMovie->installEventFilter(&counter);

    // A right press does nothing special and reaches the movie.
    QTest::mousePress(page().sfSubMovie, Qt::RightButton);
    QTest::mouseRelease(page().sfSubMovie, Qt::RightButton);
    EXPECT_EQ(frmBigPic, nullptr);
    EXPECT_EQ(counter.presses, 1);

    for (int round = 0; round < 2; ++round) {
        const bool seen = WhileOpen([&] { QTest::mousePress(page().sfSubMovie, Qt::LeftButton); },
                                    [&](TfrmBigPic& v) {
                                        EXPECT_TRUE(v.sfSubMovie->isVisible());
                                        EXPECT_FALSE(v.imgSubPic->isVisible());
                                        EXPECT_TRUE(v.sfSubMovie->HasMovie())
                                            << v.sfSubMovie->Movie().toStdString();
                                        EXPECT_TRUE(v.sfSubMovie->IsPlaying());
                                        EXPECT_FALSE(QFile::exists(Cache() + QStringLiteral("a01.swf")))
                                            << "the extracted movie is deleted before the viewer shows";
                                        // A right press on the viewer's movie does not close it.
                                        QTest::mousePress(v.sfSubMovie, Qt::RightButton);
                                        EXPECT_TRUE(v.isVisible());
                                        QTest::mousePress(v.sfSubMovie, Qt::LeftButton);
                                        EXPECT_FALSE(v.isVisible());
                                    });
        EXPECT_TRUE(seen) << "round " << round;
        QTest::mouseRelease(page().sfSubMovie, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmBigPic, nullptr);
    }
    EXPECT_EQ(counter.presses, 1) << "the question's movie never saw a left press";
    EXPECT_TRUE(ApplicationHookInstalled()) << "the main window's hook is back";
}

TEST_F(Viewer, StudyMaterialMenusAndTheClipboard) {
    bank.Exec(QStringLiteral("insert into DriveTeach values(1,'交通标志','禁令标志')"));
    bank.Exec(QStringLiteral("insert into DriveTeachList values(1,'p01','停车让行','说明','png')"));
    auto* mime = new QMimeData;
    QImage own(9, 9, QImage::Format_RGB32);
    own.fill(Qt::yellow);
    mime->setImageData(own);
    mime->setHtml(QStringLiteral("<i>mine</i>"));
    QApplication::clipboard()->setMimeData(mime);

    frm->tb2b->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
    ASSERT_EQ(frm->listPage->ListTiles.size(), 1u);
    QTest::mouseClick(frm->listPage->ListTiles[0].Image, Qt::LeftButton);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsShowImage);
    ASSERT_EQ(frm->materialPage->ImageCells.size(), 12u);
    EXPECT_NE(frm->materialPage->ImageCells[0].Panel, nullptr);
    // The question set is untouched by the study material.
    EXPECT_EQ(page().QuestionTotal(), 3);

    frm->tb1e->click(); // any menu choice frees the cells
    for (const TImageCell& c : frm->materialPage->ImageCells)
        EXPECT_EQ(c.Panel, nullptr);
    frm->tb2a->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
    EXPECT_TRUE(frm->listPage->ListTiles.empty()) << "no law topics in this bank";

    const QMimeData* after = QApplication::clipboard()->mimeData();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->html(), QStringLiteral("<i>mine</i>"));
    EXPECT_TRUE(after->hasImage());
}

} // namespace
