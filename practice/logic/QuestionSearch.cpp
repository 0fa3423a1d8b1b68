#include "QuestionSearch.h"

#include "FieldCipher.h"
#include "LocalDatabase.h"

#include <algorithm>

QString FoldForSearch(const QString& s) {
    QString out;
    out.reserve(s.size());
    bool blank = false;
    for (QChar c : s) {
        char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) u = static_cast<char16_t>(u - 0xFEE0); // full-width ASCII
        if (u == 0x3000 || QChar(u).isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty()) out += u' ';
        blank = false;
        out += QChar(u).toLower();
    }
    return out;
}

QString StemStart(const QString& stem, int length) {
    QString s = stem.simplified();
    if (s.size() <= length) return s;
    return s.left(length) + QStringLiteral("…");
}

void TSearchIndex::Load(TLocalConnection& conn) {
    entries_.clear();
    inScope_.clear();
    lastValid_ = false;
    TLocalQuery q;
    q.SQL = QStringLiteral(
        "select s.SubID, s.ChapterID, c.ChapterMark, c.ChapterName, s.SubContent, s.SubFormatID, "
        "s.AAnswer, s.BAnswer, s.CAnswer, s.DAnswer, s.SubAnalyse from Sub s left join Chapter c "
        "on c.ChapterID=s.ChapterID order by s.SubID");
    q.Open(conn);
    entries_.reserve(static_cast<std::size_t>(q.RecordCount()));
    const QString letters[4] = {QStringLiteral("AAnswer"), QStringLiteral("BAnswer"),
                                QStringLiteral("CAnswer"), QStringLiteral("DAnswer")};
    for (; !q.Eof(); q.Next()) {
        QStringList options;
        const int format = q.FieldByName(QStringLiteral("SubFormatID")).AsInteger();
        if (format == 2 || format == 3)
            for (const QString& l : letters)
                options << CodeToStr(q.FieldByName(l).AsString());
        const QString mark = q.FieldByName(QStringLiteral("ChapterMark")).AsString();
        const QString name = q.FieldByName(QStringLiteral("ChapterName")).AsString();
        Add(q.FieldByName(QStringLiteral("SubID")).AsInteger(),
            q.FieldByName(QStringLiteral("ChapterID")).AsInteger(),
            mark.isEmpty() ? name : mark + u'.' + name,
            CodeToStr(q.FieldByName(QStringLiteral("SubContent")).AsString()), options,
            q.FieldByName(QStringLiteral("SubAnalyse")).AsString());
    }
    q.Close();
    loaded_ = true;
}

void TSearchIndex::Add(int subID, int chapterID, const QString& chapter, const QString& stem,
                       const QStringList& options, const QString& explain) {
    TSearchEntry e;
    e.subID = subID;
    e.chapterID = chapterID;
    e.chapter = chapter;
    e.stem = stem;
    // A line feed between the fields: no word is found across two of them.
    e.text = FoldForSearch(stem);
    for (const QString& o : options)
        e.text += u'\n' + FoldForSearch(o);
    e.text += u'\n' + FoldForSearch(explain);
    entries_.push_back(std::move(e));
    if (!inScope_.empty()) inScope_.push_back(0);
    lastValid_ = false;
    loaded_ = true;
}

void TSearchIndex::SetScope(const std::vector<int>& subIDs) {
    std::vector<int> sorted = subIDs;
    std::sort(sorted.begin(), sorted.end());
    inScope_.assign(entries_.size(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        inScope_[i] = std::binary_search(sorted.begin(), sorted.end(), entries_[i].subID) ? 1 : 0;
    lastValid_ = false;
}

void TSearchIndex::ClearScope() {
    inScope_.clear();
    lastValid_ = false;
}

const std::vector<int>& TSearchIndex::Find(const QString& query) {
    const QString folded = FoldForSearch(query);
    const QStringList words = folded.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        hits_.clear();
        lastValid_ = false;
        return hits_;
    }
    // Every word of the longer query holds the word of the shorter one in its place, so its hits
    // are among the shorter one's.
    const bool narrow = lastValid_ && folded.startsWith(lastQuery_);
    std::vector<int> next;
    auto matches = [&words](const QString& text) {
        return std::all_of(words.begin(), words.end(),
                           [&text](const QString& w) { return text.contains(w); });
    };
    if (narrow) {
        for (int i : hits_)
            if (matches(entries_[static_cast<std::size_t>(i)].text)) next.push_back(i);
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if ((inScope_.empty() || inScope_[i]) && matches(entries_[i].text))
                next.push_back(static_cast<int>(i));
    }
    hits_ = std::move(next);
    lastQuery_ = folded;
    lastValid_ = true;
    return hits_;
}

QString BankQuestionIdsSql(const TBankScope& b) {
    return QStringLiteral("select s.SubID from Sub s,Chapter c,ExamInfo e where s.ChapterID=c.ChapterID and "
                          "c.ChapterID=e.ChapterID and s.IsSurplus=0 and ") +
           BankFilter(QStringLiteral("e"), b) + QStringLiteral(" order by s.SubID");
}

std::vector<int> ReadBankQuestionIds(TLocalConnection& conn, const TBankScope& bank) {
    TLocalQuery q;
    q.SQL = BankQuestionIdsSql(bank);
    q.Open(conn);
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(q.RecordCount()));
    for (; !q.Eof(); q.Next())
        out.push_back(q.FieldByName(QStringLiteral("SubID")).AsInteger());
    return out;
}

QString FoundSetSql(const std::vector<int>& subIDs) {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(subIDs.size()));
    for (int id : subIDs)
        ids << QString::number(id);
    if (ids.isEmpty()) ids << QStringLiteral("0");
    return QStringLiteral("select s.* from Sub s where s.SubID in (") + ids.join(u',') +
           QStringLiteral(") order by s.SubID");
}
