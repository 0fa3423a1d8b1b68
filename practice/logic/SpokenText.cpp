#include "SpokenText.h"

#include <array>

namespace {

constexpr char16_t kDigits[] = u"零一二三四五六七八九";
// Phone numbers read 1 as 幺, as a caller says 110 or 12122.
constexpr char16_t kPhoneDigits[] = u"零幺二三四五六七八九";
constexpr int kMaxCardinalDigits = 12;

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsLatin(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Full-width digits, letters and the signs that go with numbers, as their ASCII forms; the
// full-width punctuation of running text (，。（）) stays.
QString Narrowed(const QString& text) {
    QString s = text;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A) ||
            u == 0xFF05 || u == 0xFF0B || u == 0xFF0D || u == 0xFF0E || u == 0xFF0F ||
            (u >= 0xFF1C && u <= 0xFF1E))
            c = QChar(char16_t(u - 0xFEE0));
    }
    return s;
}

QString GroupText(int g) {
    // g in 1..9999
    static const std::array<const char16_t*, 4> units = {u"", u"十", u"百", u"千"};
    QString out;
    bool zero = false;
    bool started = false;
    for (int place = 3; place >= 0; --place) {
        int p = 1;
        for (int k = 0; k < place; ++k)
            p *= 10;
        const int d = (g / p) % 10;
        if (d == 0) {
            if (started) zero = true;
            continue;
        }
        if (zero) out += kDigits[0];
        zero = false;
        started = true;
        out += kDigits[d];
        out += QString::fromUtf16(units[static_cast<std::size_t>(place)]);
    }
    return out;
}

QString DigitByDigit(QStringView digits, const char16_t* names) {
    QString out;
    for (QChar c : digits)
        if (IsDigit(c)) out += names[c.unicode() - u'0'];
    return out;
}

bool EndsWithAny(QStringView s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.endsWith(QStringView(w))) return true;
    return false;
}

// Units written in Latin letters after a number, longest first.
struct TUnit {
    const char16_t* written;
    const char16_t* spoken;
};
constexpr TUnit kLatinUnits[] = {
    {u"km/h", u"公里每小时"},
    {u"KM/H", u"公里每小时"},
    {u"km", u"公里"},
    {u"KM", u"公里"},
    {u"kg", u"千克"},
    {u"mg", u"毫克"},
    {u"ml", u"毫升"},
    {u"mL", u"毫升"},
    {u"cm", u"厘米"},
    {u"mm", u"毫米"},
    {u"min", u"分钟"},
    {u"m", u"米"},
    {u"t", u"吨"},
    {u"h", u"小时"},
    {u"s", u"秒"},
    {u"L", u"升"},
    {u"g", u"克"},
    {u"°C", u"摄氏度"},
    {u"℃", u"摄氏度"},
    {u"°", u"度"},
};

// Chinese units after which "/" means "per".
constexpr const char16_t* kRateUnits[] = {u"小时", u"时",   u"秒",   u"分钟", u"天",     u"日", u"年",
                                          u"次",   u"人",   u"公里", u"千米", u"百公里", u"米", u"升",
                                          u"毫升", u"千克", u"吨",   u"辆",   u"月",     u"周"};

// Measure words after which a lone 2 is 两.
constexpr const char16_t* kMeasures[] = {
    u"个",   u"次",   u"条", u"辆",   u"名", u"人", u"天", u"小时", u"公里", u"千米", u"米", u"厘米",
    u"毫米", u"分",   u"秒", u"年",   u"倍", u"种", u"项", u"位",   u"周",   u"岁",   u"吨", u"千克",
    u"升",   u"毫升", u"只", u"张",   u"道", u"处", u"轮", u"档",   u"挡",   u"级",   u"把", u"根",
    u"台",   u"块",   u"侧", u"车道", u"km", u"m",  u"t",  u"h",    u"s",    u"L"};

class TSpeaker {
public:
    explicit TSpeaker(const QString& text) : s_(Narrowed(text)) {}

    QString Run() {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (IsDigit(c)) {
                number();
            } else if (c.unicode() >= 0x2460 && c.unicode() <= 0x2469) {
                // ① … ⑩ list markers
                out_ += ChineseNumber(QString::number(c.unicode() - 0x2460 + 1));
                ++i_;
            } else if ((c == u'-' || c == u'−') && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]) &&
                       !(i_ > 0 && (IsDigit(s_[i_ - 1]) || IsLatin(s_[i_ - 1])))) {
                out_ += u"负";
                ++i_;
            } else if (c == u'/' && perUnitAround()) {
                out_ += u"每";
                ++i_;
            } else if (c == u'≤') {
                out_ += u"小于等于";
                ++i_;
            } else if (c == u'≥') {
                out_ += u"大于等于";
                ++i_;
            } else if (c == u'±') {
                out_ += u"正负";
                ++i_;
            } else {
                out_ += c;
                ++i_;
            }
        }
        return out_;
    }

private:
    QStringView before() const { return QStringView(out_); }

    bool perUnitAround() const {
        const QStringView rest = QStringView(s_).mid(i_ + 1);
        bool unitAfter = !rest.isEmpty() && IsDigit(rest[0]);
        for (const char16_t* u : kRateUnits)
            if (rest.startsWith(QStringView(u))) unitAfter = true;
        for (const TUnit& u : kLatinUnits)
            if (rest.startsWith(QStringView(u.written))) unitAfter = true;
        if (!unitAfter) return false;
        for (const char16_t* u : kRateUnits)
            if (before().endsWith(QStringView(u))) return true;
        return before().endsWith(u"克") || before().endsWith(u"元") || before().endsWith(u"米");
    }

    void number() {
        const int start = i_;
        QString intDigits;
        while (i_ < s_.size()) {
            if (IsDigit(s_[i_])) {
                intDigits += s_[i_++];
            } else if (s_[i_] == u',' && threeDigitsAt(i_ + 1)) {
                ++i_; // thousands separator
            } else {
                break;
            }
        }
        QString decimals;
        if (i_ + 1 < s_.size() && s_[i_] == u'.' && IsDigit(s_[i_ + 1])) {
            ++i_;
            while (i_ < s_.size() && IsDigit(s_[i_]))
                decimals += s_[i_++];
        }
        const QStringView rest = QStringView(s_).mid(i_);
        const QChar prev = start > 0 ? s_[start - 1] : QChar();

        // A code: vehicle classes (C1, B2), road numbers (G107): digit by digit.
        if (IsLatin(prev)) {
            out_ += DigitByDigit(intDigits, kDigits);
            if (!decimals.isEmpty()) out_ += QStringLiteral("点") + DigitByDigit(decimals, kDigits);
            return;
        }
        // Telephone numbers and numbers that start with 0.
        if (decimals.isEmpty() && (EndsWithAny(before(), {u"拨打", u"电话", u"号码", u"热线", u"拨"}) ||
                                   (intDigits.size() > 1 && intDigits.startsWith(u'0')))) {
            out_ += DigitByDigit(intDigits, kPhoneDigits);
            return;
        }
        // A year: four digits before 年.
        if (decimals.isEmpty() && intDigits.size() == 4 && rest.startsWith(u"年")) {
            out_ += DigitByDigit(intDigits, kDigits);
            return;
        }
        // A clock time: 8:05 → 八点零五分.
        if (decimals.isEmpty() && rest.size() >= 3 && (rest[0] == u':' || rest[0] == u'：') &&
            IsDigit(rest[1]) && IsDigit(rest[2]) && (rest.size() == 3 || !IsDigit(rest[3])) &&
            intDigits.size() <= 2) {
            out_ += ChineseNumber(intDigits) + QStringLiteral("点");
            const QString minutes = rest.mid(1, 2).toString();
            if (minutes != u"00")
                out_ += (minutes[0] == u'0' ? QString(kDigits[0]) : QString()) + ChineseNumber(minutes) +
                        QStringLiteral("分");
            i_ += 3;
            return;
        }
        // A fraction: 1/3 → 三分之一.
        if (decimals.isEmpty() && rest.size() >= 2 && rest[0] == u'/' && IsDigit(rest[1])) {
            int j = i_ + 1;
            QString denominator;
            while (j < s_.size() && IsDigit(s_[j]))
                denominator += s_[j++];
            if (!(j < s_.size() && s_[j] == u'.')) {
                out_ += cardinal(denominator, QString()) + QStringLiteral("分之") +
                        cardinal(intDigits, QString());
                i_ = j;
                return;
            }
        }
        QString spoken = cardinal(intDigits, decimals);
        if (rest.startsWith(u"%")) {
            out_ += QStringLiteral("百分之") + spoken;
            ++i_;
        } else if (rest.startsWith(u"‰")) {
            out_ += QStringLiteral("千分之") + spoken;
            ++i_;
        } else {
            int measure = 0;
            const bool ordinal = before().endsWith(u"第");
            if (intDigits == u"2" && decimals.isEmpty() && !ordinal && measureAt(i_, &measure))
                spoken = QStringLiteral("两");
            out_ += spoken;
        }
        unitAfterNumber();
        rangeAfterNumber();
    }

    bool threeDigitsAt(int j) const {
        if (j + 3 > s_.size()) return false;
        for (int k = 0; k < 3; ++k)
            if (!IsDigit(s_[j + k])) return false;
        return j + 3 == s_.size() || !IsDigit(s_[j + 3]);
    }

    bool measureAt(int j, int* length) const {
        const QStringView rest = QStringView(s_).mid(j).trimmed();
        for (const char16_t* m : kMeasures) {
            const QStringView v(m);
            if (!rest.startsWith(v)) continue;
            // A Latin unit must end there (2m, not 2mph).
            if (IsLatin(v[0]) && rest.size() > v.size() && IsLatin(rest[v.size()])) continue;
            *length = int(v.size());
            return true;
        }
        return false;
    }

    static QString cardinal(const QString& intDigits, const QString& decimals) {
        QString out = ChineseNumber(intDigits);
        if (!decimals.isEmpty()) out += QStringLiteral("点") + DigitByDigit(decimals, kDigits);
        return out;
    }

    void unitAfterNumber() {
        int j = i_;
        while (j < s_.size() && s_[j] == u' ')
            ++j;
        const QStringView rest = QStringView(s_).mid(j);
        for (const TUnit& u : kLatinUnits) {
            const QStringView w(u.written);
            if (!rest.startsWith(w)) continue;
            if (IsLatin(w.back()) && rest.size() > w.size() && IsLatin(rest[w.size()])) continue;
            out_ += QString::fromUtf16(u.spoken);
            i_ = j + int(w.size());
            return;
        }
    }

    // 60-80 or 60~80: 六十至八十.
    void rangeAfterNumber() {
        if (i_ + 1 >= s_.size()) return;
        const QChar c = s_[i_];
        if ((c == u'-' || c == u'~' || c == u'～' || c == u'—' || c == u'–') && IsDigit(s_[i_ + 1])) {
            out_ += u"至";
            ++i_;
        }
    }

    QString s_;
    QString out_;
    int i_ = 0;
};

} // namespace

QString ChineseNumber(QStringView digits) {
    QString d;
    for (QChar c : digits)
        if (IsDigit(c)) d += c;
    // Leading zeros say nothing of the value.
    int first = 0;
    while (first < d.size() - 1 && d[first] == u'0')
        ++first;
    d = d.mid(first);
    if (d.isEmpty()) return QString();
    if (d.size() > kMaxCardinalDigits) return DigitByDigit(d, kDigits);
    const qint64 value = d.toLongLong();
    if (value == 0) return QString(kDigits[0]);
    const qint64 groups[3] = {value / 100000000, (value / 10000) % 10000, value % 10000};
    static const std::array<const char16_t*, 3> big = {u"亿", u"万", u""};
    QString out;
    bool started = false;
    bool zero = false;
    for (int k = 0; k < 3; ++k) {
        const int g = int(groups[k]);
        if (g == 0) {
            if (started) zero = true;
            continue;
        }
        if (started && g < 1000) zero = true;
        if (zero) out += kDigits[0];
        zero = false;
        out += GroupText(g) + QString::fromUtf16(big[static_cast<std::size_t>(k)]);
        started = true;
    }
    if (out.startsWith(u"一十")) out.remove(0, 1);
    return out;
}

QString SpokenText(const QString& text) {
    return TSpeaker(text).Run();
}

QString QuestionReadingText(int n, int subFormatId, const QString& stem, const QStringList& options) {
    QString text = QStringLiteral("第%1题。").arg(n) + stem.trimmed();
    if (!text.endsWith(u'。') && !text.endsWith(u'？') && !text.endsWith(u'?')) text += u'。';
    if (subFormatId == 2 || subFormatId == 3) {
        for (int i = 0; i < 4 && i < options.size(); ++i) {
            const QString option = options[i].trimmed();
            if (option.isEmpty()) continue;
            text += QStringLiteral("选项") + QChar(u'A' + i) + u'，' + option;
            if (!text.endsWith(u'。')) text += u'。';
        }
    }
    return SpokenText(text);
}

QString ExplanationReadingText(int n, const QString& explanation) {
    return SpokenText(QStringLiteral("第%1题解析。").arg(n) + explanation.trimmed());
}
