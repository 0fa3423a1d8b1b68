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

void DrawOptionOrder(TSub& sub) {
    std::vector<std::uint8_t> pool{0, 1, 2, 3};
    std::array<std::uint8_t, 4> order{};
    for (std::size_t pos = 0; pos < 3; ++pos) {
        const int k = RandomBelow(static_cast<int>(pool.size()));
        order[pos] = pool[static_cast<std::size_t>(k)];
        pool.erase(pool.begin() + k);
    }
    order[3] = pool.front();

    static const QString letters = QStringLiteral("ABCD");
    const QString decoded = CodeToStr(sub.SubAnswer);
    QString rebuilt;
    if (sub.SubFormatID == 2) {
        const std::uint8_t idx = decoded == u"A" ? 0 : decoded == u"B" ? 1 : decoded == u"C" ? 2 : 3;
        int at = 3;
        for (int pos = 0; pos < 3; ++pos)
            if (order[static_cast<std::size_t>(pos)] == idx) {
                at = pos;
                break;
            }
        rebuilt = StrToCode(letters.at(at));
    } else {
        for (int pos = 0; pos < 4; ++pos)
            if (decoded.contains(letters.at(order[static_cast<std::size_t>(pos)])))
                rebuilt += StrToCode(letters.at(pos));
    }
    sub.SubAnswer = rebuilt;
    sub.OptionOrder = order;
}

namespace {

// The options as the order shows them.
void applyOptionOrder(TSub& sub) {
    const std::array<QString, 4> stored{sub.AAnswer, sub.BAnswer, sub.CAnswer, sub.DAnswer};
    sub.AAnswer = stored[sub.OptionOrder[0]];
    sub.BAnswer = stored[sub.OptionOrder[1]];
    sub.CAnswer = stored[sub.OptionOrder[2]];
    sub.DAnswer = stored[sub.OptionOrder[3]];
}

} // namespace

void ShuffleOptions(TSub& sub) {
    DrawOptionOrder(sub);
    applyOptionOrder(sub);
    sub.OptionOrder = {0, 1, 2, 3}; // the texts stand in their shown places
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
        subAnswer = at("subanswer");
        wrongMark = at("wrongmark");
        oldMyAnswer = q.FieldIndex(QStringLiteral("oldmyanswer"));
        // The texts come with the set, or are fetched question by question.
        subMark = q.FieldIndex(QStringLiteral("submark"));
        if (subMark < 0) return;
        subMark = at("submark");
        subContent = at("subcontent");
        subContentPic = at("subcontentpic");
        subContentPicType = at("subcontentpictype");
        aAnswer = at("aanswer");
        bAnswer = at("banswer");
        cAnswer = at("canswer");
        dAnswer = at("danswer");
        subAnalyse = at("subanalyse");
        subAnalysePic = at("subanalysepic");
        subAnalysePicType = at("subanalysepictype");
    }
    bool HasText() const { return subMark >= 0; }
    int subID, chapterID, subFormatID, subAnswer, wrongMark;
    int oldMyAnswer;                                                               // -1: not in the result
    int subMark = -1, subContent = -1, subContentPic = -1, subContentPicType = -1; // -1: texts pending
    int aAnswer = -1, bAnswer = -1, cAnswer = -1, dAnswer = -1;
    int subAnalyse = -1, subAnalysePic = -1, subAnalysePicType = -1;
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

// The texts of the current row of `q`; options only for choice questions, by the stored text of the
// format.
void readText(const TLocalQuery& q, const TSubColumns& col, TSub& s) {
    s.SubMark = q.FieldAt(col.subMark).AsString();
    s.SubContent = q.FieldAt(col.subContent).AsString();
    s.SubContentPic = MediaName(q, col.subContentPic, false);
    s.SubContentPicType = MediaName(q, col.subContentPicType, true);
    const QString format = q.FieldAt(col.subFormatID).AsString();
    if (format == u"2" || format == u"3") {
        s.AAnswer = q.FieldAt(col.aAnswer).AsString();
        s.BAnswer = q.FieldAt(col.bAnswer).AsString();
        s.CAnswer = q.FieldAt(col.cAnswer).AsString();
        s.DAnswer = q.FieldAt(col.dAnswer).AsString();
    }
    s.SubAnalyse = q.FieldAt(col.subAnalyse).AsString();
    s.SubAnalysePic = MediaName(q, col.subAnalysePic, false);
    s.SubAnalysePicType = MediaName(q, col.subAnalysePicType, true);
}

} // namespace

TSubs ReadQuestionSet(TLocalQuery& q, const QString& subMode, int subSubID) {
    TSubs subs(static_cast<std::size_t>(q.RecordCount()) + 1);
    if (subs.size() == 1) return subs;
    const TSubColumns col(q);
    const bool exam = subMode == kModeExam;
    const bool sequential = subMode == kModeSequential && col.oldMyAnswer >= 0;
    const bool text = col.HasText();
    q.First();
    for (std::size_t i = 1; i < subs.size() && !q.Eof(); ++i, q.Next()) {
        TSub& s = subs[i];
        s.SubID = q.FieldAt(col.subID).AsInteger();
        s.ChapterID = q.FieldAt(col.chapterID).AsInteger();
        s.SubFormatID = q.FieldAt(col.subFormatID).AsInteger();
        s.SubSubID = subSubID;
        s.SubAnswer = q.FieldAt(col.subAnswer).AsString();
        if (text)
            readText(q, col, s);
        else
            s.TextPending = true;
        if (exam) {
            const QString format = q.FieldAt(col.subFormatID).AsString();
            if (format == u"2" || format == u"3") {
                if (text)
                    ShuffleOptions(s);
                else
                    DrawOptionOrder(s);
            }
        }
        s.WrongMark = q.FieldAt(col.wrongMark).AsBoolean();
        if (sequential) s.MyAnswer = q.FieldAt(col.oldMyAnswer).AsString();
    }
    return subs;
}

bool FetchQuestionText(TLocalConnection& conn, TSub& sub) {
    if (!sub.TextPending) return true;
    TLocalQuery q;
    q.SQL =
        QStringLiteral("select SubFormatID,SubMark,SubContent,SubContentPic,SubContentPicType,AAnswer,"
                       "BAnswer,CAnswer,DAnswer,SubAnalyse,SubAnalysePic,SubAnalysePicType,SubID,ChapterID,"
                       "SubAnswer,WrongMark from Sub where SubID=") +
        QString::number(sub.SubID);
    try {
        q.Open(conn);
        if (!q.Eof()) {
            const TSubColumns col(q);
            readText(q, col, sub);
            const QString format = q.FieldAt(col.subFormatID).AsString();
            if (format == u"2" || format == u"3") applyOptionOrder(sub);
        }
    } catch (const std::exception&) {
        return false; // tried again when the question is shown again
    }
    sub.TextPending = false;
    sub.textFetched_ = true;
    return true;
}

void ReleaseQuestionText(TSub& sub) {
    if (!sub.textFetched_) return;
    for (QString* t : {&sub.SubMark, &sub.SubContent, &sub.SubContentPic, &sub.SubContentPicType,
                       &sub.AAnswer, &sub.BAnswer, &sub.CAnswer, &sub.DAnswer, &sub.SubAnalyse,
                       &sub.SubAnalysePic, &sub.SubAnalysePicType})
        *t = QString();
    sub.textFetched_ = false;
    sub.TextPending = true;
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
