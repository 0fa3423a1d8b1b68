// The RTF reader, text pages and pictures pasted into a rich edit.
#include "RichText.h"
#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

QTextDocument* Doc(const QByteArray& rtf, QTextDocument& doc) {
    QString html;
    EXPECT_TRUE(RtfToHtml(rtf, html)) << rtf.constData();
    doc.setHtml(html);
    return &doc;
}

// The character format at the first occurrence of `text`.
QTextCharFormat FormatOf(QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text)) return it.fragment().charFormat();
    ADD_FAILURE() << "no fragment " << text.toStdString();
    return {};
}

TEST(RtfReader, TextInTheDocumentsCodePage) {
    struct Row {
        const char* what;
        QByteArray rtf;
        QString text;
    } rows[] = {
        {"GBK bytes by default", "{\\rtf1\\ansi \\'c4\\'e3\\'ba\\'c3}", "你好"},
        {"declared code page 936", "{\\rtf1\\ansi\\ansicpg936 \\'bd\\'bb\\'cd\\'a8}", "交通"},
        {"code page 1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", "café"},
        {"unicode with its fallback skipped", "{\\rtf1 \\u20320?\\u22909?!}", "你好!"},
        {"negative unicode", "{\\rtf1 \\uc1\\u-3?x}", QString(QChar(0xFFFD)) + "x"},
        {"unicode with a two-byte fallback", "{\\rtf1 \\uc2\\u20320\\'c4\\'e3z}", "你z"},
        {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"font table and info hidden",
         "{\\rtf1{\\fonttbl{\\f0\\fnil SimSun;}}{\\info{\\title T}}{\\*\\generator G;}body}", "body"},
        {"paragraphs", "{\\rtf1 one\\par two\\par}", "one\ntwo"},
        {"unterminated", "{\\rtf1 open {\\b bold", "open bold"},
    };
    for (const Row& r : rows) {
        QTextDocument doc;
        Doc(r.rtf, doc);
        EXPECT_EQ(doc.toPlainText(), r.text) << r.what;
    }
}

TEST(RtfReader, CharacterFormats) {
    QTextDocument doc;
    Doc("{\\rtf1\\ansicpg936{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
        "plain {\\b bold}{\\i italic}{\\ul under\\ulnone not}{\\fs40 big}{\\cf1 red}\\cf2 navy\\b0 x\\par}",
        doc);
    EXPECT_FALSE(FormatOf(doc, "plain").font().bold());
    EXPECT_TRUE(FormatOf(doc, "bold").font().bold());
    EXPECT_TRUE(FormatOf(doc, "italic").font().italic());
    EXPECT_TRUE(FormatOf(doc, "under").font().underline());
    EXPECT_FALSE(FormatOf(doc, "not").font().underline());
    EXPECT_EQ(FormatOf(doc, "big").font().pointSizeF(), 20.0);
    EXPECT_EQ(FormatOf(doc, "plain").font().pointSizeF(), 12.0);
    EXPECT_EQ(FormatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatOf(doc, "navy").foreground().color(), QColor(0, 0, 128));
}

TEST(RtfReader, DamagedDocumentsStillRead) {
    struct Row {
        const char* what;
        QByteArray rtf;
        QString text;
    } rows[] = {
        {"closing groups beyond the document", "{\\rtf1 a}}} b", "a"},
        {"groups never closed", "{\\rtf1 {{{a{\\b b", "ab"},
        {"unknown control words", "{\\rtf1 \\foo12 \\qqq-7 \\*x y{\\*\\unknowndest hidden}z}", "x yz"},
        {"binary data of its stated length", "{\\rtf1 a\\bin5 }}}{{b}", "ab"},
        {"binary length beyond the file", "{\\rtf1 a\\bin99999999999 bc}", "a"},
        {"negative binary length", "{\\rtf1 a\\bin-4 b}", "ab"},
        {"hex escape cut at the end", "{\\rtf1 a\\'", "a"},
        {"hex escape with one digit left", "{\\rtf1 a\\'c", "a"},
        {"bad hex digits", "{\\rtf1 a\\'zzb}", "ab"},
        {"backslash at the end", "{\\rtf1 a\\", "a"},
    };
    for (const Row& r : rows) {
        QTextDocument doc;
        Doc(r.rtf, doc);
        EXPECT_EQ(doc.toPlainText(), r.text) << r.what;
    }
}

TEST(RtfReader, FiveMegabytePagesLoad) {
    QByteArray rtf("{\\rtf1\\ansicpg936 ");
    const QByteArray line("\\b \\'bd\\'bb\\'cd\\'a8\\b0  line of a long law page\\par\n");
    while (rtf.size() < 5 * 1024 * 1024)
        rtf += line;
    rtf += '}';
    QString html;
    ASSERT_TRUE(RtfToHtml(rtf, html));
    EXPECT_GT(html.size(), 1000000);

    QTemporaryDir dir;
    QFile f(dir.filePath("long.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 5 * 1024; ++i)
        f.write(QByteArray(1023, 'x') + '\n');
    f.close();
    QTextEdit edit;
    ASSERT_TRUE(LoadRichEditFile(&edit, f.fileName()));
    EXPECT_EQ(edit.document()->blockCount(), 5 * 1024 + 1);
}

TEST(RtfReader, RefusesWhatIsNotRtf) {
    QString html = "x";
    for (const QByteArray& b :
         {QByteArray(), QByteArray("plain text"), QByteArray("{\\rt"), QByteArray("\\rtf1")}) {
        EXPECT_FALSE(RtfToHtml(b, html)) << b.constData();
        EXPECT_TRUE(html.isEmpty());
    }
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    return testfiles::WriteFile(dir, name, bytes);
}

TEST(RichEdit, TextAndRtfPages) {
    QTemporaryDir dir;
    QTextEdit edit;
    ASSERT_TRUE(LoadRichEditFile(&edit, Write(dir, "law.txt", "\xbd\xbb\xcd\xa8\xb7\xa8\xb9\xe6\r\nline2")));
    EXPECT_EQ(edit.toPlainText(), "交通法规\nline2");
    ASSERT_TRUE(
        LoadRichEditFile(&edit, Write(dir, "law.rtf", "{\\rtf1\\ansicpg936 {\\b \\'bd\\'bb\\'cd\\'a8}}")));
    EXPECT_EQ(edit.toPlainText(), "交通");
    EXPECT_FALSE(LoadRichEditFile(&edit, Write(dir, "bad.rtf", "not rtf")));
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_FALSE(LoadRichEditFile(&edit, dir.filePath("missing.txt")));
    EXPECT_FALSE(LoadRichEditFile(&edit, QString()));
}

int ImagesIn(QTextDocument* doc) {
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++n;
    return n;
}

TEST(RichEdit, PicturesGoIntoTheDocumentNotTheClipboard) {
    QTemporaryDir dir;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(dir.filePath("p.jpg"), "jpg"));
    ASSERT_TRUE(img.save(dir.filePath("p.png"), "png"));
    ASSERT_TRUE(img.save(dir.filePath("p.bmp"), "bmp"));
    // The learner's clipboard holds a picture, HTML and text; all of it must stay.
    auto* mime = new QMimeData;
    QImage own(7, 5, QImage::Format_RGB32);
    own.fill(Qt::blue);
    mime->setImageData(own);
    mime->setHtml("<b>the learner's own</b> text");
    mime->setText("the learner's own text");
    QApplication::clipboard()->setMimeData(mime);

    QTextEdit edit;
    edit.setReadOnly(true);
    EXPECT_TRUE(PastePictureToRichEdit(&edit, dir.filePath("p.jpg")));
    EXPECT_TRUE(PastePictureToRichEdit(&edit, dir.filePath("p.png")));
    EXPECT_EQ(ImagesIn(edit.document()), 2);
    EXPECT_TRUE(edit.isReadOnly());

    // Kinds other than jpg and png, and files that do not decode, add nothing.
    EXPECT_FALSE(PastePictureToRichEdit(&edit, dir.filePath("p.bmp")));
    EXPECT_FALSE(PastePictureToRichEdit(&edit, Write(dir, "broken.jpg", "\xff\xd8\xff")));
    EXPECT_FALSE(PastePictureToRichEdit(&edit, QString()));
    EXPECT_EQ(ImagesIn(edit.document()), 2);
    const QMimeData* after = QApplication::clipboard()->mimeData();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(), "the learner's own text");
    EXPECT_EQ(after->html(), "<b>the learner's own</b> text");
    ASSERT_TRUE(after->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(after->imageData()).convertToFormat(QImage::Format_RGB32), own);
}

} // namespace
