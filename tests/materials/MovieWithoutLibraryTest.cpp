// Run from a folder with no movie library beside it: a playable movie leaves the control blank,
// without a message.
#include "MessageBox.h"
#include "MovieView.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MovieWithoutLibrary, PlayableMovieStaysBlank) {
    RecordingBoxes boxes(BoxAnswer::Yes);
    const QString clip = QString(KV_CLIP_DIR) + "/clip-flv1.swf";
    ASSERT_TRUE(QFile::exists(clip));
    for (int attempt = 0; attempt < 2; ++attempt) {
        TMovieView view;
        view.resize(160, 100);
        view.SetMovie(clip);
        EXPECT_EQ(view.Movie(), clip);
        EXPECT_FALSE(view.HasMovie());
        EXPECT_FALSE(view.IsPlaying());
        EXPECT_TRUE(view.CurrentFrame().isNull());
        view.Play();
        EXPECT_FALSE(view.IsPlaying());
        view.repaint();
    }
    TMovieDecoder d;
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(d.Open(f.readAll()));
    QImage frame;
    EXPECT_FALSE(d.NextFrame(frame));
    EXPECT_FALSE(d.Rewind());
    EXPECT_EQ(d.FrameSize(), QSize());
    EXPECT_TRUE(boxes.boxes().empty());
}

} // namespace
