// The generator's own logic: exact-size JFIF padding and the law page conversions.
#include "Law.h"
#include "Writers.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage Sample() {
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 3));
    return img;
}

TEST(JfifPadding, ReachesExactSizeAndStillDecodes) {
    const QImage img = Sample();
    const qsizetype plain = media::EncodeJfif(img, 90).size();
    // Fill amounts around the 65537-byte limit of one comment segment.
    for (qsizetype extra : {4, 5, 100, 65537, 65538, 65539, 65540, 65541, 131074, 131075, 200000}) {
        const QByteArray bytes = media::EncodeJfif(img, 90, plain + extra);
        ASSERT_EQ(bytes.size(), plain + extra) << "extra " << extra;
        EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF", 5)) << "APP0 stays first";
        QImage back;
        ASSERT_TRUE(back.loadFromData(bytes, "JPEG")) << "extra " << extra;
        EXPECT_EQ(back.size(), img.size());
    }
}

TEST(JfifPadding, TooLittleRoomGivesNothing) {
    const QImage img = Sample();
    const qsizetype plain = media::EncodeJfif(img, 90).size();
    for (qsizetype extra : {1, 2, 3})
        EXPECT_TRUE(media::EncodeJfif(img, 90, plain + extra).isEmpty());
    EXPECT_EQ(media::EncodeJfif(img, 90, plain - 10).size(), plain) << "a smaller target is no padding";
}

TEST(LawText, Utf8BecomesGbk) {
    EXPECT_EQ(*media::LawTextToGbk("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87 A\n"),
              QByteArray("\xD6\xD0\xCE\xC4 A\n"));
    EXPECT_EQ(*media::LawTextToGbk("x\xF0\x9F\x9A\x97y"), QByteArray("x?y"))
        << "no GBK code: a question mark";
    EXPECT_FALSE(media::LawTextToGbk("\xE4\xB8").has_value()) << "truncated UTF-8 is refused";
}

TEST(LawRtf, HeaderDeclaresCodePage936) {
    struct Case {
        const char* name;
        QByteArray in, out;
    };
    const Case cases[] = {
        {"ansi", "{\\rtf1\\ansi\\deff0 a}", "{\\rtf1\\ansi\\ansicpg936\\deff0 a}"},
        {"other code page", "{\\rtf1\\ansi\\ansicpg1252\\deff0 a}", "{\\rtf1\\ansi\\ansicpg936\\deff0 a}"},
        {"no ansi", "{\\rtf1\\deff0 a}", "{\\rtf1\\ansi\\ansicpg936\\deff0 a}"},
        {"ansi in text is text", "{\\rtf1 \\\\ansi}", "{\\rtf1\\ansi\\ansicpg936 \\\\ansi}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(*media::LawRtfToGbk(c.in), c.out) << c.name;
}

TEST(LawRtf, NonAsciiBecomesGbkEscapes) {
    EXPECT_EQ(*media::LawRtfToGbk("{\\rtf1\\ansi \\b \xE4\xB8\xAD\\b0\\par}"),
              QByteArray("{\\rtf1\\ansi\\ansicpg936 \\b \\'d6\\'d0\\b0\\par}"));
    // Escapes already in the source stay as they are; a character GBK lacks becomes \uN?.
    EXPECT_EQ(*media::LawRtfToGbk("{\\rtf1\\ansi \\'41\\{\\} \xE2\x82\xAC\xF0\x9F\x9A\x97}"),
              QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'41\\{\\} \\'80\\u-10179?\\u-8553?}"));
}

TEST(LawRtf, RefusesWhatIsNotRtf) {
    EXPECT_FALSE(media::LawRtfToGbk("plain text").has_value());
    EXPECT_FALSE(media::LawRtfToGbk("{\\rtf1 \xFF}").has_value());
}

TEST(LawPage, RendersTitleAndLongTextOnOnePage) {
    QByteArray src = "\xE6\xA0\x87\xE9\xA2\x98\n";
    for (int i = 0; i < 40; ++i)
        src += QByteArray("\xE9\x81\x93\xE8\xB7\xAF").repeated(30) + "\n";
    const auto page = media::RenderLawPage(src);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->size(), QSize(780, 480));
    // The title is red: some strongly red pixels in the title band.
    int red = 0;
    for (int y = 16; y < 62; ++y)
        for (int x = 300; x < 480; ++x) {
            const QRgb c = page->pixel(x, y);
            red += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
        }
    EXPECT_GT(red, 50);
    EXPECT_FALSE(media::RenderLawPage("\xC0").has_value());
}

} // namespace
