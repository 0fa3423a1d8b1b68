#include "RichText.h"

#include "ImageDecode.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

quint64 NextPictureId() {
    static quint64 id = 0;
    return ++id;
}

struct Style {
    bool bold = false, italic = false, underline = false;
    int halfPoints = 24;
    int colour = 0;
    int skipAfterUnicode = 1;
    bool hidden = false; // inside a destination that is not shown (font table, pictures, ...)
};

QByteArray CodecFor(int codePage) {
    switch (codePage) {
    case 936:
        return "GBK";
    case 950:
        return "Big5";
    case 65001:
        return "UTF-8";
    case 932:
        return "Shift_JIS";
    case 949:
        return "EUC-KR";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

class RtfReader {
public:
    explicit RtfReader(const QByteArray& in) : in_(in) {}

    bool Read(QString& html) {
        if (!in_.startsWith("{\\rtf")) return false;
        SetCodePage(936);
        stack_.push_back(Style{});
        int depth = 0;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                Flush();
                ++pos_;
                stack_.push_back(stack_.back());
                ++depth;
                groupStart_ = true;
                continue;
            }
            if (c == '}') {
                Flush();
                ++pos_;
                if (stack_.size() > 1) stack_.pop_back();
                if (--depth <= 0) break;
                groupStart_ = false;
                continue;
            }
            if (c == '\\') {
                Control();
                continue;
            }
            groupStart_ = false;
            ++pos_;
            if (c == '\r' || c == '\n') continue;
            if (Cur().hidden) continue;
            if (skip_ > 0) {
                --skip_;
                continue;
            }
            pending_.append(c);
        }
        Flush();
        EndParagraph(false);
        html = "<html><body>" + body_ + "</body></html>";
        return true;
    }

private:
    Style& Cur() { return stack_.back(); }

    void SetCodePage(int cp) {
        decoder_ = QStringDecoder(CodecFor(cp).constData());
        if (!decoder_.isValid()) decoder_ = QStringDecoder("GBK");
    }

    void Control() {
        ++pos_; // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            const bool start = groupStart_;
            groupStart_ = false;
            switch (c) {
            case '\'':
                Hex();
                return;
            case '\\':
            case '{':
            case '}':
                Text(QByteArray(1, c));
                return;
            case '~':
                Text("\xC2\xA0", true);
                return;
            case '*':
                if (start) Cur().hidden = true; // an optional destination we do not know
                return;
            case '\n':
            case '\r':
                Paragraph();
                return;
            default:
                return;
            }
        }
        const bool start = groupStart_;
        groupStart_ = false;
        qsizetype b = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - b < 32)
            ++pos_;
        const QByteArray word = in_.mid(b, pos_ - b);
        bool hasArg = false;
        long long arg = 0;
        bool neg = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            neg = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
            if (digits++ < 10) arg = arg * 10 + (in_[pos_] - '0');
            hasArg = true;
            ++pos_;
        }
        if (neg) arg = -arg;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        if (word == "bin") {
            // N bytes of binary data follow; a length beyond the end of the file ends the document.
            if (hasArg && arg > 0)
                pos_ += static_cast<qsizetype>(std::min<long long>(arg, in_.size() - pos_));
            return;
        }
        Word(word, hasArg, static_cast<int>(std::clamp<long long>(arg, -1000000, 1000000)), start);
    }

    void Word(const QByteArray& w, bool hasArg, int arg, bool groupStart) {
        Style& s = Cur();
        if (w == "par") return Paragraph();
        if (w == "line") return Text("<br/>", true);
        if (w == "tab") return Text("&#9;", true);
        if (w == "b") return Format([&] { s.bold = !hasArg || arg != 0; });
        if (w == "i") return Format([&] { s.italic = !hasArg || arg != 0; });
        if (w == "ul") return Format([&] { s.underline = !hasArg || arg != 0; });
        if (w == "ulnone") return Format([&] { s.underline = false; });
        if (w == "fs" && hasArg && arg > 0) return Format([&] { s.halfPoints = std::min(arg, 400); });
        if (w == "cf" && hasArg) return Format([&] { s.colour = arg; });
        if (w == "plain")
            return Format([&] {
                s.bold = s.italic = s.underline = false;
                s.halfPoints = 24;
                s.colour = 0;
            });
        if (w == "ansicpg" && hasArg) return SetCodePage(arg);
        if (w == "uc" && hasArg) {
            s.skipAfterUnicode = std::clamp(arg, 0, 10);
            return;
        }
        if (w == "u" && hasArg) {
            Flush();
            char16_t ch = static_cast<char16_t>(arg < 0 ? arg + 65536 : arg);
            if (!s.hidden) Append(QString(QChar(ch)).toHtmlEscaped());
            skip_ = s.skipAfterUnicode;
            return;
        }
        if (w == "colortbl") {
            s.hidden = true;
            ReadColourTable();
            return;
        }
        static const char* const hiddenDestinations[] = {
            "fonttbl", "stylesheet", "info", "pict", "header", "footer", "object", "listtable", "generator"};
        for (const char* d : hiddenDestinations)
            if (w == d) {
                s.hidden = true;
                return;
            }
        Q_UNUSED(groupStart);
    }

    template <class F> void Format(F change) {
        Flush();
        change();
    }

    void Hex() {
        auto nibble = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (pos_ + 1 >= in_.size()) {
            pos_ = in_.size();
            return;
        }
        const int hi = nibble(in_[pos_]), lo = nibble(in_[pos_ + 1]);
        pos_ += 2;
        if (hi < 0 || lo < 0 || Cur().hidden) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        pending_.append(static_cast<char>(hi * 16 + lo));
    }

    // Reads "\red0\green0\blue255;" entries up to the closing brace.
    void ReadColourTable() {
        int r = 0, g = 0, b = 0;
        while (pos_ < in_.size() && in_[pos_] != '}') {
            const char c = in_[pos_];
            if (c == ';') {
                colours_.push_back(QColor(r, g, b));
                r = g = b = 0;
                ++pos_;
            } else if (c == '\\') {
                ++pos_;
                qsizetype s = pos_;
                while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - s < 32)
                    ++pos_;
                const QByteArray w = in_.mid(s, pos_ - s);
                int v = 0, digits = 0;
                while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
                    if (digits++ < 4) v = v * 10 + (in_[pos_] - '0');
                    ++pos_;
                }
                if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
                v = std::clamp(v, 0, 255);
                if (w == "red") r = v;
                if (w == "green") g = v;
                if (w == "blue") b = v;
                if (w.isEmpty() && pos_ < in_.size() && in_[pos_] != '}') ++pos_;
            } else {
                ++pos_;
            }
        }
        if (colours_.empty()) colours_.push_back(QColor());
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Literal text (already HTML when `markup`); plain bytes go through the code page.
    void Text(const QByteArray& t, bool markup = false) {
        if (Cur().hidden) return;
        if (markup) {
            Flush();
            Append(QString::fromUtf8(t));
        } else {
            pending_.append(t);
        }
    }

    void Flush() {
        if (pending_.isEmpty()) return;
        const QString text = decoder_.decode(pending_);
        pending_.clear();
        if (!Cur().hidden) Append(text.toHtmlEscaped());
    }

    void Append(const QString& piece) {
        if (piece.isEmpty()) return;
        const Style& s = Cur();
        QString css = QString("font-size:%1pt;").arg(s.halfPoints / 2.0);
        if (s.bold) css += "font-weight:bold;";
        if (s.italic) css += "font-style:italic;";
        if (s.underline) css += "text-decoration:underline;";
        if (s.colour > 0 && s.colour < static_cast<int>(colours_.size()) && colours_[s.colour].isValid())
            css += "color:" + colours_[s.colour].name() + ";";
        paragraph_ += "<span style=\"" + css + "\">" + piece + "</span>";
        open_ = true;
    }

    void Paragraph() {
        Flush();
        if (Cur().hidden) return;
        EndParagraph(true);
    }

    void EndParagraph(bool always) {
        if (!always && !open_) return;
        body_ += "<p style=\"margin:0;white-space:pre-wrap;\">" +
                 (paragraph_.isEmpty() ? "&nbsp;" : paragraph_) + "</p>";
        paragraph_.clear();
        open_ = false;
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    std::vector<Style> stack_;
    std::vector<QColor> colours_;
    QStringDecoder decoder_;
    QByteArray pending_;
    QString paragraph_, body_;
    int skip_ = 0;
    bool groupStart_ = false;
    bool open_ = false;
};

} // namespace

bool RtfToHtml(const QByteArray& rtf, QString& html) {
    html.clear();
    RtfReader reader(rtf);
    return reader.Read(html);
}

bool LoadRichEditFile(QTextEdit* edit, const QString& path) {
    if (!edit) return false;
    edit->clear();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > 32 * 1024 * 1024) return false;
    const QByteArray bytes = f.readAll();
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "rtf" || bytes.startsWith("{\\rtf")) {
        QString html;
        if (!RtfToHtml(bytes, html)) return false;
        edit->setHtml(html);
        return true;
    }
    QStringDecoder gbk("GBK");
    edit->setPlainText(gbk.decode(bytes));
    return true;
}

bool PastePictureToRichEdit(QTextEdit* edit, const QString& path) {
    if (!edit) return false;
    const QString kind = QFileInfo(path).suffix().toLower();
    QImage picture;
    bool ok = false;
    if (kind == "jpg")
        ok = LoadJpegBitmap(picture, path);
    else if (kind == "png")
        ok = LoadPngBitmap(picture, path);
    if (!ok) return false;
    // The picture goes into the document as a resource of its own; the clipboard is never touched.
    QTextDocument* doc = edit->document();
    const QUrl name(QString("kvpicture:%1").arg(NextPictureId()));
    doc->addResource(QTextDocument::ImageResource, name, picture);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(picture.width());
    format.setHeight(picture.height());
    edit->textCursor().insertImage(format);
    return true;
}
