#include "QuestionSet.h"

#include "QuestionCaptions.h"

#include "FieldCipher.h"
#include "LocalDatabase.h"
#include "Random.h"

#include <array>

const QString& TSub::RightAnswer() const {
    if (!decodedValid_ || decodedFrom_ != SubAnswer) {
        decoded_ = CodeToStr(SubAnswer);
        decodedFrom_ = SubAnswer;
        decodedValid_ = true;
    }
    return decoded_;
}

void ShuffleOptions(TSub& sub) {
    const std::array<QString, 4> stored{sub.AAnswer, sub.BAnswer, sub.CAnswer, sub.DAnswer};
    std::vector<QString> pool(stored.begin(), stored.end());
    std::array<QString, 4> shown;
    for (int pos = 0; pos < 3; ++pos) {
        const int k = RandomBelow(static_cast<int>(pool.size()));
        shown[pos] = pool[static_cast<std::size_t>(k)];
        pool.erase(pool.begin() + k);
    }
    shown[3] = pool.front();
    sub.AAnswer = shown[0];
    sub.BAnswer = shown[1];
    sub.CAnswer = shown[2];
    sub.DAnswer = shown[3];

    static const QString letters = QStringLiteral("ABCD");
    const QString decoded = CodeToStr(sub.SubAnswer);
    QString rebuilt;
    if (sub.SubFormatID == 2) {
        const int idx = decoded == u"A" ? 0 : decoded == u"B" ? 1 : decoded == u"C" ? 2 : 3;
        const QString& correct = stored[static_cast<std::size_t>(idx)];
        int at = 3;
        for (int pos = 0; pos < 3; ++pos)
            if (shown[static_cast<std::size_t>(pos)] == correct) {
                at = pos;
                break;
            }
        rebuilt = StrToCode(letters.at(at));
    } else {
        std::vector<QString> correct;
        for (int i = 0; i < 4; ++i)
            if (decoded.contains(letters.at(i))) correct.push_back(stored[static_cast<std::size_t>(i)]);
        for (int pos = 0; pos < 4; ++pos)
            for (const QString& c : correct)
                if (shown[static_cast<std::size_t>(pos)] == c) {
                    rebuilt += StrToCode(letters.at(pos));
                    break;
                }
    }
    sub.SubAnswer = rebuilt;
}

namespace {

// The columns a question row is read from, looked up once per result.
struct TSubColumns {
    explicit TSubColumns(const TLocalQuery& q) {
        auto at = [&q](const char* name) {
            const int i = q.FieldIndex(QString::fromLatin1(name));
            if (i < 0) throw DbError(QStringLiteral("field %1 not found").arg(QLatin1String(name)));
            return i;
        };
        subID = at("subid");
        chapterID = at("chapterid");
        subFormatID = at("subformatid");
        subMark = at("submark");
        subContent = at("subcontent");
        subContentPic = at("subcontentpic");
        subContentPicType = at("subcontentpictype");
        subAnswer = at("subanswer");
        aAnswer = at("aanswer");
        bAnswer = at("banswer");
        cAnswer = at("canswer");
        dAnswer = at("danswer");
        subAnalyse = at("subanalyse");
        subAnalysePic = at("subanalysepic");
        subAnalysePicType = at("subanalysepictype");
        wrongMark = at("wrongmark");
        oldMyAnswer = q.FieldIndex(QStringLiteral("oldmyanswer"));
    }
    int subID, chapterID, subFormatID, subMark, subContent, subContentPic, subContentPicType, subAnswer;
    int aAnswer, bAnswer, cAnswer, dAnswer, subAnalyse, subAnalysePic, subAnalysePicType, wrongMark;
    int oldMyAnswer; // -1: not in the result
};

// A media name or type as the display compares it; most questions have none.
QString MediaName(const TLocalQuery& q, int column, bool lower) {
    const TField f = q.FieldAt(column);
    if (f.IsNull()) return QString();
    QString s = f.AsString();
    if (s.isEmpty()) return s;
    s = s.trimmed();
    return lower ? s.toLower() : s;
}

} // namespace

TSubs ReadQuestionSet(TLocalQuery& q, const QString& subMode, int subSubID) {
    TSubs subs(static_cast<std::size_t>(q.RecordCount()) + 1);
    if (subs.size() == 1) return subs;
    const TSubColumns col(q);
    const bool exam = subMode == kModeExam;
    const bool sequential = subMode == kModeSequential && col.oldMyAnswer >= 0;
    q.First();
    for (std::size_t i = 1; i < subs.size() && !q.Eof(); ++i, q.Next()) {
        TSub& s = subs[i];
        s.SubID = q.FieldAt(col.subID).AsInteger();
        s.ChapterID = q.FieldAt(col.chapterID).AsInteger();
        s.SubFormatID = q.FieldAt(col.subFormatID).AsInteger();
        s.SubSubID = subSubID;
        s.SubMark = q.FieldAt(col.subMark).AsString();
        s.SubContent = q.FieldAt(col.subContent).AsString();
        s.SubContentPic = MediaName(q, col.subContentPic, false);
        s.SubContentPicType = MediaName(q, col.subContentPicType, true);
        s.SubAnswer = q.FieldAt(col.subAnswer).AsString();
        // Options only for choice questions, by the stored text of the format.
        const QString format = q.FieldAt(col.subFormatID).AsString();
        if (format == u"2" || format == u"3") {
            s.AAnswer = q.FieldAt(col.aAnswer).AsString();
            s.BAnswer = q.FieldAt(col.bAnswer).AsString();
            s.CAnswer = q.FieldAt(col.cAnswer).AsString();
            s.DAnswer = q.FieldAt(col.dAnswer).AsString();
            if (exam) ShuffleOptions(s);
        }
        s.SubAnalyse = q.FieldAt(col.subAnalyse).AsString();
        s.SubAnalysePic = MediaName(q, col.subAnalysePic, false);
        s.SubAnalysePicType = MediaName(q, col.subAnalysePicType, true);
        s.WrongMark = q.FieldAt(col.wrongMark).AsBoolean();
        if (sequential) s.MyAnswer = q.FieldAt(col.oldMyAnswer).AsString();
    }
    return subs;
}

TAnswerStats CountAnswers(const TSubs& subs) {
    TAnswerStats st;
    for (std::size_t i = 1; i < subs.size(); ++i) {
        const TSub& s = subs[i];
        if (!s.Answered()) continue;
        ++st.answered;
        if (s.MyAnswer == s.RightAnswer()) ++st.right;
    }
    return st;
}

QString RightRateText(const TAnswerStats& s) {
    const double rate = s.answered == 0 ? 0.0 : 100.0 * s.right / s.answered;
    return QStringLiteral("正确率：") + QString::asprintf("%.2f", rate) + u'%';
}

QString AllAndRightText(const TAnswerStats& s) {
    return QStringLiteral("正确/答题：") + QString::number(s.right) + u'/' + QString::number(s.answered);
}

int FirstUnanswered(const TSubs& subs) {
    for (std::size_t i = 1; i < subs.size(); ++i)
        if (!subs[i].Answered()) return static_cast<int>(i);
    return 1;
}

QString ResultMark(const TSub& sub) {
    if (!sub.Answered()) return QString();
    return sub.MyAnswer == sub.RightAnswer() ? kMarkRight : kMarkWrong;
}

QString JoinMarkedLetters(bool a, bool b, bool c, bool d) {
    QString s;
    if (a) s += u'A';
    if (b) s += u'B';
    if (c) s += u'C';
    if (d) s += u'D';
    return s;
}

int FittedColumnWidth(int rowCount, int gridWidth, int gridHeight) {
    const int w = (gridWidth - 25) / kGridColumns;
    return rowCount < gridHeight / kGridRowHeight ? w : w - 1;
}

int BarPercent(int done, int total) {
    if (total <= 0) return 0;
    return static_cast<int>((200LL * done + total) / (2LL * total));
}

TNavState NavigationFor(int n, int count) {
    if (count <= 1) return {false, false};
    if (n <= 1) return {false, true};
    if (n < count) return {true, true};
    return {true, false};
}
