#include "Law.h"

#include "Paint.h"

#include <QAbstractTextDocumentLayout>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>

namespace media {

namespace {

std::optional<QString> DecodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// GBK bytes of one character (a surrogate pair counts as one), empty when GBK has no code for it.
QByteArray GbkOf(QStringView ch) {
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(ch);
    if (encoder.hasError() || bytes.isEmpty() || bytes == "?") return {};
    return bytes;
}

} // namespace

std::optional<QByteArray> LawTextToGbk(const QByteArray& utf8) {
    const auto text = DecodeUtf8(utf8);
    if (!text) return std::nullopt;
    QByteArray out;
    out.reserve(text->size() * 2);
    for (qsizetype i = 0; i < text->size(); ++i) {
        const QChar c = text->at(i);
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        const qsizetype len = c.isHighSurrogate() && i + 1 < text->size() ? 2 : 1;
        const QByteArray gbk = GbkOf(QStringView(*text).mid(i, len));
        out.append(gbk.isEmpty() ? QByteArray("?") : gbk);
        i += len - 1;
    }
    return out;
}

std::optional<QByteArray> LawRtfToGbk(const QByteArray& utf8) {
    const auto text = DecodeUtf8(utf8);
    if (!text) return std::nullopt;
    const QString& s = *text;
    if (!s.startsWith("{\\rtf")) return std::nullopt;
    const bool hasCodePage = s.contains("\\ansicpg");
    bool codePageWritten = false;
    QByteArray out;
    out.reserve(s.size() * 3);
    static const char* hex = "0123456789abcdef";
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            const QChar next = s[i + 1];
            if (next.isLetter() && next.unicode() < 0x80) {
                // A control word: letters, then an optional signed number.
                qsizetype j = i + 1;
                while (j < s.size() && s[j].unicode() < 0x80 && s[j].isLetter())
                    ++j;
                const QString word = s.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < s.size() && s[k] == '-') ++k;
                while (k < s.size() && s[k].unicode() < 0x80 && s[k].isDigit())
                    ++k;
                if (word == "ansicpg") {
                    out.append("\\ansicpg936");
                    codePageWritten = true;
                } else {
                    out.append(s.mid(i, k - i).toLatin1());
                    if (word == "ansi" && !hasCodePage && !codePageWritten) {
                        out.append("\\ansicpg936");
                        codePageWritten = true;
                    }
                }
                i = k - 1;
                continue;
            }
            if (next.unicode() < 0x80) {
                // A control symbol such as \\ \{ \} \' keeps its character as it is.
                out.append('\\').append(char(next.unicode()));
                ++i;
                continue;
            }
            out.append('\\'); // a backslash before a non-ASCII character: the character follows below
            continue;
        }
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        const qsizetype len = c.isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray gbk = GbkOf(QStringView(s).mid(i, len));
        if (!gbk.isEmpty()) {
            for (char b : gbk)
                out.append("\\'").append(hex[(uchar(b) >> 4) & 0xF]).append(hex[uchar(b) & 0xF]);
        } else {
            for (qsizetype u = 0; u < len; ++u)
                out.append("\\u" + QByteArray::number(qint16(s[i + u].unicode())) + "?");
        }
        i += len - 1;
    }
    if (!codePageWritten) {
        // No \ansi in the header: declare it right after the version word.
        qsizetype at = 5;
        while (at < out.size() && std::isdigit(uchar(out[at])))
            ++at;
        out.insert(at, "\\ansi\\ansicpg936");
    }
    return out;
}

std::optional<QImage> RenderLawPage(const QByteArray& utf8) {
    auto text = DecodeUtf8(utf8);
    if (!text) return std::nullopt;
    text->replace("\r\n", "\n");
    QStringList lines = text->split('\n');
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    const QString title = lines.isEmpty() ? QString() : lines.takeFirst().trimmed();
    QStringList paragraphs;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) paragraphs << l.trimmed();

    constexpr int kW = 780, kH = 480, kMargin = 36;
    QImage img = NewCanvas(kW, kH, Qt::white);
    QPainter p(&img);
    Smooth(p);
    p.fillRect(QRectF(0, 0, kW, 6), QColor(0xC0, 0x1E, 0x1E));
    TextIn(p, QRectF(kMargin, 16, kW - 2 * kMargin, 46), title, Serif(28, true), QColor(0xC0, 0x1E, 0x1E));
    p.setPen(QPen(QColor(0xE0, 0xB0, 0xB0), 1.5));
    p.drawLine(QPointF(kMargin, 70), QPointF(kW - kMargin, 70));

    const QRectF body(kMargin, 82, kW - 2 * kMargin, kH - 82 - 22);
    for (double size = 20; size >= 10; size -= 0.5) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(Sans(size));
        doc.setTextWidth(body.width());
        QTextCursor cursor(&doc);
        QTextBlockFormat block;
        block.setTextIndent(size * 2);
        block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        block.setBottomMargin(size * 0.5);
        QTextCharFormat chars;
        chars.setForeground(kInk);
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i == 0)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            cursor.insertText(paragraphs[i], chars);
        }
        if (doc.size().height() <= body.height() || size <= 10) {
            p.save();
            p.translate(body.topLeft());
            doc.drawContents(&p, QRectF(0, 0, body.width(), body.height()));
            p.restore();
            break;
        }
    }
    p.fillRect(QRectF(0, kH - 6, kW, 6), QColor(0xC0, 0xDC, 0xFF));
    p.end();
    return img;
}

} // namespace media
