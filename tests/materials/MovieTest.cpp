// The movie control over FFmpeg: plays video-in-SWF, loops, letterboxes, stays blank on bad files.
#include "MessageBox.h"
#include "MovieView.h"
#include "TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray Clip(const char* codec) {
    QFile f(QString(KV_CLIP_DIR) + "/clip-" + codec + ".swf");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << codec;
    return f.readAll();
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    return testfiles::WriteFile(dir, name, bytes);
}

TEST(MovieDecoder, DecodesEveryFrameAndStartsAgain) {
    for (const char* codec : {"flv1", "mjpeg"}) {
        SCOPED_TRACE(codec);
        TMovieDecoder d;
        ASSERT_TRUE(d.Open(Clip(codec)));
        EXPECT_EQ(d.FrameSize(), QSize(160, 100));
        EXPECT_DOUBLE_EQ(d.FramesPerSecond(), 10.0);
        QImage frame, first;
        int frames = 0;
        while (d.NextFrame(frame)) {
            if (frames++ == 0) first = frame;
            ASSERT_LT(frames, 1000);
        }
        EXPECT_EQ(frames, 10);
        ASSERT_TRUE(d.Rewind());
        ASSERT_TRUE(d.NextFrame(frame));
        EXPECT_EQ(frame, first);
    }
}

TEST(MovieView, PlaysLoopsAndSurvivesTheFileBeingDeleted) {
    QTemporaryDir dir;
    const QString path = Write(dir, "a01.swf", Clip("flv1"));
    TMovieView view;
    view.resize(400, 100);
    view.SetMovie(path);
    // The question display deletes the file as soon as the movie is set.
    QFile::remove(path);
    EXPECT_EQ(view.Movie(), path);
    EXPECT_TRUE(view.HasMovie());
    EXPECT_TRUE(view.IsPlaying());
    // Scaled to show all of it, centred between bars.
    EXPECT_EQ(view.MovieArea(), QRect(120, 0, 160, 100));
    view.resize(320, 400);
    EXPECT_EQ(view.MovieArea(), QRect(0, 100, 320, 200));
    QTRY_VERIFY_WITH_TIMEOUT(view.LoopCount() >= 1, 10000);
    EXPECT_TRUE(view.IsPlaying());

    view.Stop();
    EXPECT_FALSE(view.IsPlaying());
    const QImage held = view.CurrentFrame();
    EXPECT_FALSE(held.isNull());
    view.Play();
    EXPECT_TRUE(view.IsPlaying());

    view.SetMovie(QString());
    EXPECT_FALSE(view.IsPlaying());
    EXPECT_TRUE(view.CurrentFrame().isNull());
}

TEST(MovieView, BadFilesLeaveItBlank) {
    QTemporaryDir dir;
    RecordingBoxes boxes(BoxAnswer::Yes);
    const QByteArray good = Clip("mjpeg");
    QByteArray badHeader = good;
    badHeader[0] = 'X';
    QByteArray damagedBody = good;
    for (int i = 30; i < damagedBody.size(); i += 7)
        damagedBody[i] = static_cast<char>(damagedBody[i] ^ 0xff);
    QByteArray compressedGarbage = "CWS\x0a\x10\x00\x00\x00" + QByteArray(200, '\x01');
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"zero-length", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"header only", good.left(21)},
        {"not a SWF", badHeader},
        {"damaged throughout", damagedBody},
        {"compressed garbage", compressedGarbage},
        {"a picture named swf", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(100, '\0')},
        {"a playlist named swf", "#EXTM3U\n#EXTINF:1,\n/etc/passwd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMovieView view;
        view.SetMovie(Write(dir, "bad.swf", c.bytes));
        EXPECT_FALSE(view.HasMovie());
        EXPECT_FALSE(view.IsPlaying());
        EXPECT_TRUE(view.CurrentFrame().isNull());
        view.Play();
        EXPECT_FALSE(view.IsPlaying());
    }
    TMovieView view;
    view.SetMovie(dir.filePath("missing.swf"));
    EXPECT_FALSE(view.HasMovie());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(MovieView, LeftClickEmitsClicked) {
    TMovieView view;
    view.resize(100, 100);
    QSignalSpy spy(&view, &TMovieView::clicked);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
