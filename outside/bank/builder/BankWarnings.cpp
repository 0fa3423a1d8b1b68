#include "BankWarnings.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

namespace {

bool IsLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           (u >= u'Ａ' && u <= u'Ｚ') || (u >= u'ａ' && u <= u'ｚ') || (u >= u'０' && u <= u'９');
}

// 'A'..'D' for an option letter (ASCII or full-width), 0 otherwise.
char16_t OptionLetter(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'D') return u;
    if (u >= u'Ａ' && u <= u'Ｄ') return char16_t(u'A' + (u - u'Ａ'));
    return 0;
}

bool StandaloneLetterAt(const QString& s, qsizetype i) {
    return OptionLetter(s[i]) && (i == 0 || !IsLetterOrDigit(s[i - 1])) &&
           (i + 1 >= s.size() || !IsLetterOrDigit(s[i + 1]));
}

bool IsListSeparator(QChar c) {
    return QStringView(u"、，,和与及或").contains(c);
}

bool StartsWithAny(QStringView s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.startsWith(QStringView(w))) return true;
    return false;
}

bool EndsWithAny(QStringView s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.endsWith(QStringView(w))) return true;
    return false;
}

// Whether the standalone letter at i plays the role of an option name.
bool NamesAnOption(const QString& s, qsizetype i) {
    const QStringView before = QStringView(s).left(i).trimmed();
    const QStringView after = QStringView(s).mid(i + 1).trimmed();
    if (EndsWithAny(before, {u"选项", u"选", u"答案", u"答案是", u"答案为", u"应选", u"故选"})) return true;
    if (StartsWithAny(after, {u"项", u"选项", u"说", u"正确", u"错误", u"不正确", u"不对", u"对", u"错",
                              u"是正确", u"是错误", u"为正确", u"为错误", u"两项", u"三项", u"都", u"均"}))
        return true;
    if ((before.endsWith(u'(') || before.endsWith(u'（')) &&
        (after.startsWith(u')') || after.startsWith(u'）')))
        return true;
    // A list of letters: "C、D", "A和B"
    auto skipBlanks = [&s](qsizetype k, int step) {
        while (k >= 0 && k < s.size() && s[k].isSpace())
            k += step;
        return k;
    };
    for (int step : {1, -1}) {
        const qsizetype sep = skipBlanks(i + step, step);
        if (sep < 0 || sep >= s.size() || !IsListSeparator(s[sep])) continue;
        const qsizetype other = skipBlanks(sep + step, step);
        if (other >= 0 && other < s.size() && StandaloneLetterAt(s, other)) return true;
    }
    return false;
}

QString Normalised(const QString& text) {
    QString s = text;
    for (const char16_t* lead : {u"如图所示", u"如动画所示", u"如图", u"图中"})
        s.remove(QString::fromUtf16(lead));
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!c.isSpace() && !c.isPunct() && !c.isSymbol()) out += c;
    return out;
}

// The sorted character pairs of a normalised text.
std::vector<std::uint32_t> Bigrams(const QString& s) {
    std::vector<std::uint32_t> b;
    b.reserve(s.size());
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        b.push_back((std::uint32_t(s[i].unicode()) << 16) | s[i + 1].unicode());
    std::sort(b.begin(), b.end());
    return b;
}

double Dice(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.empty() || b.empty()) return 0;
    std::size_t i = 0, j = 0, common = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            ++common, ++i, ++j;
        }
    }
    return 2.0 * double(common) / double(a.size() + b.size());
}

// What a learner reads: the stem, and for choice questions the options in a fixed order (they are
// shuffled in exams).
QString QuestionText(const QuestionRecord& q) {
    QString t = q.stem;
    if (q.format != 1) {
        QStringList options(q.options.begin(), q.options.end());
        options.sort();
        t += options.join(QString());
    }
    return t;
}

// The texts of the right options of a choice question, in a fixed order.
QString RightOptions(const QuestionRecord& q) {
    QStringList right;
    for (QChar letter : q.answer)
        if (letter >= u'A' && letter <= u'D') right << q.options[letter.unicode() - u'A'];
    right.sort();
    return right.join(QString());
}

// The vehicle classes (1..3) whose banks draw on each chapter: a class row gives its class, a row for
// every class (cartype -1) all three. A chapter without rows is treated as part of every class.
std::map<int, std::set<int>> ClassesOfChapters(const BankModel& model) {
    std::map<int, std::set<int>> classes;
    for (const ExamRecord& e : model.exams) {
        if (e.carType >= 1 && e.carType <= 3) {
            classes[e.chapter].insert(e.carType);
        } else if (e.carType == -1) {
            classes[e.chapter].insert({1, 2, 3});
        }
    }
    return classes;
}

// The texts i < j that text j may reach kNearDuplicateSimilarity with, asked for j = 0, 1, 2, ...
// in turn; every other text stays below it. Prefix filtering: a character pair that occurs k times
// counts as k distinct tokens (so the multiset overlap is a set overlap), tokens are ranked rarest
// first, and two texts reaching the threshold share a token among the first n - floor(3n / 5) + 1
// of each (Dice >= 3/4 needs an overlap of at least 3/5 of either text).
class TCandidateIndex {
public:
    explicit TCandidateIndex(std::vector<const std::vector<std::uint32_t>*> texts)
        : texts_(std::move(texts)) {
        // Counted first, then read again text by text: the tokens are never all held at once.
        for (const std::vector<std::uint32_t>* text : texts_)
            if (text->size() >= 3) // shorter ones are never a pair (see mayReach)
                for (std::uint64_t t : TokensOf(*text))
                    ++frequency_[t];
    }

    // The partners of text j, ascending, into `partners`; j joins the index. Called with j
    // ascending from 0.
    void Partners(std::size_t j, std::vector<std::uint32_t>& partners) {
        partners.clear();
        if (texts_[j]->size() < 3) return;
        ranked_.clear();
        for (std::uint64_t t : TokensOf(*texts_[j]))
            ranked_.emplace_back(frequency_.at(t), t);
        std::sort(ranked_.begin(), ranked_.end());
        const std::size_t n = ranked_.size();
        const std::size_t prefix = std::min(n, n - (3 * n) / 5 + 1);
        for (std::size_t k = 0; k < prefix; ++k) {
            std::vector<std::uint32_t>& list = postings_[ranked_[k].second];
            partners.insert(partners.end(), list.begin(), list.end());
            list.push_back(static_cast<std::uint32_t>(j));
        }
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    }

private:
    static std::vector<std::uint64_t> TokensOf(const std::vector<std::uint32_t>& sorted) {
        std::vector<std::uint64_t> t;
        t.reserve(sorted.size());
        std::uint64_t occurrence = 0;
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            occurrence = k > 0 && sorted[k] == sorted[k - 1] ? occurrence + 1 : 0;
            t.push_back((std::uint64_t(sorted[k]) << 24) | occurrence);
        }
        return t;
    }

    std::vector<const std::vector<std::uint32_t>*> texts_;
    std::unordered_map<std::uint64_t, std::uint32_t> frequency_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> postings_;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> ranked_;
};

} // namespace

QString OptionLettersNamed(const QString& explanation) {
    QString letters;
    for (qsizetype i = 0; i < explanation.size(); ++i)
        if (StandaloneLetterAt(explanation, i) && NamesAnOption(explanation, i))
            letters += QChar(OptionLetter(explanation[i]));
    return letters;
}

double QuestionTextSimilarity(const QString& a, const QString& b) {
    return Dice(Bigrams(Normalised(a)), Bigrams(Normalised(b)));
}

void ContentWarnings(const BankModel& model, const std::function<void(BankError&&)>& warn) {
    for (const QuestionRecord& q : model.questions) {
        if (q.format != 2 && q.format != 3) continue;
        const QString letters = OptionLettersNamed(q.explain);
        if (!letters.isEmpty())
            warn({q.at.file, q.at.line,
                  QStringLiteral("the explanation of question %1 names option letters (%2); "
                                 "options are shuffled in exams, so speak of their content")
                      .arg(q.id)
                      .arg(letters)});
    }

    const auto classes = ClassesOfChapters(model);
    // Whether a learner of one vehicle class meets both questions (in either subject)
    auto meet = [&classes](const QuestionRecord& a, const QuestionRecord& b) {
        const auto ia = classes.find(a.chapter), ib = classes.find(b.chapter);
        if (ia == classes.end() || ib == classes.end()) return true;
        for (int c : ia->second)
            if (ib->second.count(c)) return true;
        return false;
    };
    struct Text {
        const QuestionRecord* q;
        std::vector<std::uint32_t> stem, whole, right;
    };
    std::vector<Text> texts;
    texts.reserve(model.questions.size());
    for (const QuestionRecord& q : model.questions)
        texts.push_back(
            {&q, Bigrams(Normalised(q.stem)), Bigrams(Normalised(QuestionText(q))),
             q.format == 1 ? std::vector<std::uint32_t>{} : Bigrams(Normalised(RightOptions(q)))});
    // Dice cannot exceed 2 min / sum: pairs of very different length are skipped unread.
    auto mayReach = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        return a.size() >= 3 && b.size() >= 3 &&
               2.0 * double(std::min(a.size(), b.size())) / double(a.size() + b.size()) >=
                   kNearDuplicateSimilarity;
    };
    // Only pairs that share enough character pairs in their stems or in their whole texts are read,
    // in the order of a reading of every pair (j after i), and each warning is handed on as it is
    // found: a source of many copies has hundreds of thousands.
    std::vector<const std::vector<std::uint32_t>*> stems, wholes;
    for (const Text& t : texts) {
        stems.push_back(&t.stem);
        wholes.push_back(&t.whole);
    }
    TCandidateIndex stemIndex(std::move(stems)), wholeIndex(std::move(wholes));
    std::vector<std::uint32_t> stemPartners, wholePartners, partners;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        stemIndex.Partners(j, stemPartners);
        wholeIndex.Partners(j, wholePartners);
        partners.clear();
        std::set_union(stemPartners.begin(), stemPartners.end(), wholePartners.begin(), wholePartners.end(),
                       std::back_inserter(partners));
        const Text& b = texts[j];
        for (std::uint32_t i : partners) {
            const Text& a = texts[i];
            const bool stemsNear = mayReach(a.stem, b.stem), wholesNear = mayReach(a.whole, b.whole);
            if (!stemsNear && !wholesNear) continue;
            if (!meet(*a.q, *b.q)) continue;
            if (!a.q->mediaName.isEmpty() && !b.q->mediaName.isEmpty() &&
                a.q->mediaName.compare(b.q->mediaName, Qt::CaseInsensitive) != 0)
                continue;
            const double s =
                std::max(stemsNear ? Dice(a.stem, b.stem) : 0.0, wholesNear ? Dice(a.whole, b.whole) : 0.0);
            if (s < kNearDuplicateSimilarity) continue;
            // The same words with different right answers ask different facts ("最高车速" of two
            // classes of vehicle, one generic stem over different options).
            if (a.q->format != 1 && b.q->format != 1 && !a.right.empty() && !b.right.empty() &&
                Dice(a.right, b.right) < kNearDuplicateSimilarity)
                continue;
            warn({b.q->at.file, b.q->at.line,
                  QStringLiteral("question %1 is nearly the same as question %2 (%3:%4, "
                                 "similarity %5): keep one, or make them ask different things")
                      .arg(b.q->id)
                      .arg(a.q->id)
                      .arg(a.q->at.file)
                      .arg(a.q->at.line)
                      .arg(s, 0, 'f', 2)});
        }
    }
}

std::vector<BankError> ContentWarnings(const BankModel& model) {
    std::vector<BankError> warnings;
    ContentWarnings(model, [&warnings](BankError&& w) { warnings.push_back(std::move(w)); });
    return warnings;
}
