#include "ChapterList.h"

#include "BankSql.h"
#include "LocalDatabase.h"

QString ChapterListSql(const TBankScope& b) {
    return QStringLiteral("select a.ChapterID,a.ChapterMark,a.ChapterName,a.ChapterDesc,a.ChapterShortDesc,"
                          "(b.JudgeFactCount+b.OneFactCount+b.MoreFactCount) as SubCount from Chapter a "
                          "inner join ExamInfo b on a.ChapterID=b.ChapterID where ") +
           BankFilter(QStringLiteral("b"), b) + QStringLiteral("order by a.ChapterID");
}

QString ChapterCaption(const QString& mark, const QString& name, const QString& desc,
                       const QString& subCount) {
    return mark + u'.' + name + QStringLiteral("：") + desc + u'(' + subCount + QStringLiteral("题)");
}

QString ChapterHint(const QString& caption) {
    return QStringLiteral("章节练习：") + caption;
}

std::vector<TChapterEntry> ReadChapterEntries(TLocalQuery& q) {
    std::vector<TChapterEntry> out;
    out.reserve(static_cast<std::size_t>(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next()) {
        TChapterEntry e;
        e.ChapterID = q.FieldByName(QStringLiteral("ChapterID")).AsInteger();
        e.Caption = ChapterCaption(q.FieldByName(QStringLiteral("ChapterMark")).AsString(),
                                   q.FieldByName(QStringLiteral("ChapterName")).AsString(),
                                   q.FieldByName(QStringLiteral("ChapterDesc")).AsString(),
                                   q.FieldByName(QStringLiteral("SubCount")).AsString());
        e.Hint = ChapterHint(e.Caption);
        out.push_back(std::move(e));
    }
    return out;
}

QString ChapterCondition(int chapterID) {
    return QStringLiteral("and s.ChapterID = ") + QString::number(chapterID);
}

QString ChapterTitle(const QString& hint) {
    const qsizetype paren = hint.indexOf(u'(');
    const QString cut = paren < 0 ? hint : hint.left(paren);
    const QString title = cut.mid(cut.indexOf(u'.') + 1);
    // Characters, not UTF-16 units: a character outside the basic plane counts one as well.
    qsizetype end = 0;
    int count = 0;
    while (end < title.size() && count < kChapterTitleMax) {
        end += title.at(end).isHighSurrogate() && end + 1 < title.size() ? 2 : 1;
        ++count;
    }
    if (end >= title.size()) return title;
    return title.left(end) + QStringLiteral("...");
}
