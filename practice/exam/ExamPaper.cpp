#include "ExamPaper.h"

#include "BoxReport.h"
#include "LocalDatabase.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"
#include "uProc.h"

#include <cstdint>

namespace {

const QString kNoExamQuestions = QStringLiteral("没有相关试题，请重新选择！");

QString num(int v) {
    return QString::number(v);
}

// Field prefix of a question format in ExamInfo.
QString prefix(int format) {
    switch (format) {
    case 1:
        return QStringLiteral("Judge");
    case 2:
        return QStringLiteral("One");
    default:
        return QStringLiteral("More");
    }
}

int pick(int format, int judge, int one, int more) {
    switch (format) {
    case 1:
        return judge;
    case 2:
        return one;
    default:
        return more;
    }
}

// One random draw of at most `count` questions. The inner query is wrapped so that its own
// order and limit hold inside the union. It selects what the paper marks with (the texts are
// fetched question by question when shown), which the index SubChapterFormat holds.
QString drawPart(int count, int chapter, int format, int excludedUnder) {
    return QStringLiteral("select * from (select SubID,ChapterID,SubFormatID,SubAnswer,WrongMark from Sub "
                          "where ChapterID=") +
           num(chapter) + QStringLiteral(" and SubFormatID=") + num(format) +
           QStringLiteral(
               " and IsSurplus = 0 and SubID not in (select SubID from FinishedSub where ChapterID=") +
           num(excludedUnder) + QStringLiteral(") order by rnd(SubID) limit ") + num(count) +
           QStringLiteral(") a") + num(format) + QStringLiteral(" \nunion all \n");
}

} // namespace

int TChapter::Count(int format) const {
    return pick(format, JudgeCount, OneCount, MoreCount);
}
int TChapter::CurCount(int format) const {
    return pick(format, JudgeCurCount, OneCurCount, MoreCurCount);
}
int TChapter::FactCount(int format) const {
    return pick(format, JudgeFactCount, OneFactCount, MoreFactCount);
}

QString ExamCompositionSql(const TBankScope& bank) {
    return QStringLiteral("select c.ChapterID,c.ChapterMark,e.JudgeCount,e.OneCount,e.MoreCount,"
                          "e.JudgeCurCount,e.OneCurCount,e.MoreCurCount,"
                          "e.JudgeFactCount,e.OneFactCount,e.MoreFactCount "
                          "from Chapter c inner join ExamInfo e on c.ChapterID=e.ChapterID where ") +
           BankFilter(QStringLiteral("e"), bank) + QStringLiteral("order by c.ChapterID");
}

std::vector<TChapter> ReadExamComposition(TLocalQuery& q) {
    std::vector<TChapter> out;
    out.reserve(static_cast<std::size_t>(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next()) {
        TChapter c;
        c.ChapterID = q.FieldByName(QStringLiteral("ChapterID")).AsInteger();
        c.ChapterMark = q.FieldByName(QStringLiteral("ChapterMark")).AsString();
        c.JudgeCount = q.FieldByName(QStringLiteral("JudgeCount")).AsInteger();
        c.OneCount = q.FieldByName(QStringLiteral("OneCount")).AsInteger();
        c.MoreCount = q.FieldByName(QStringLiteral("MoreCount")).AsInteger();
        c.JudgeCurCount = q.FieldByName(QStringLiteral("JudgeCurCount")).AsInteger();
        c.OneCurCount = q.FieldByName(QStringLiteral("OneCurCount")).AsInteger();
        c.MoreCurCount = q.FieldByName(QStringLiteral("MoreCurCount")).AsInteger();
        c.JudgeFactCount = q.FieldByName(QStringLiteral("JudgeFactCount")).AsInteger();
        c.OneFactCount = q.FieldByName(QStringLiteral("OneFactCount")).AsInteger();
        c.MoreFactCount = q.FieldByName(QStringLiteral("MoreFactCount")).AsInteger();
        out.push_back(c);
    }
    return out;
}

bool ExamNeedsReset(const TChapter& c, int format) {
    // Widened so that extreme stored counts cannot wrap around.
    const std::int64_t left = std::int64_t{c.FactCount(format)} - c.CurCount(format);
    return left < c.Count(format);
}

std::vector<QString> ExamResetStatements(const std::vector<TChapter>& chapters) {
    std::vector<QString> out;
    for (const TChapter& c : chapters) {
        for (int f = 1; f <= 3; ++f) {
            if (!ExamNeedsReset(c, f)) continue;
            out.push_back(QStringLiteral("delete from FinishedSub where ChapterID=") + num(c.ChapterID) +
                          QStringLiteral(" and SubFormatID=") + num(f) + u' ');
            out.push_back(QStringLiteral("update ExamInfo set ") + prefix(f) +
                          QStringLiteral("CurCount=0 where ChapterID=") + num(c.ChapterID));
        }
    }
    return out;
}

QString ExamPaperSql(const std::vector<TChapter>& chapters, const TBankScope& bank) {
    QString sql = QStringLiteral("select * from (");
    for (const TChapter& c : chapters) {
        for (int f = 1; f <= 3; ++f) {
            if (c.Count(f) > 0) sql += drawPart(c.Count(f), c.ChapterID, f, c.ChapterID);
        }
    }
    for (const TExamPaperExtra& p : ExamPaperExtras(bank))
        sql += drawPart(p.Count, p.ChapterID, p.SubFormatID, p.ExcludedUnderChapterID);
    // Drop the last "union all " and the line feed after it.
    sql.chop(11);
    sql += QStringLiteral(") ls order by SubFormatID ,ChapterID ");
    return sql;
}

bool ExamPaperDrawsAny(const std::vector<TChapter>& chapters, const TBankScope& bank) {
    for (const TChapter& c : chapters)
        for (int f = 1; f <= 3; ++f)
            if (c.Count(f) > 0) return true;
    for (const TExamPaperExtra& p : ExamPaperExtras(bank))
        if (p.Count > 0) return true;
    return false;
}

bool BuildExamPaper(TExamPaperTarget& target) {
    const TBankScope bank = SelectedBank();
    if (!dmMain) {
        target.DropExamPaper();
        return false;
    }
    TLocalQuery& q = dmMain->adoqSub;

    if (!RunLocalQuery(q, ExamCompositionSql(bank), QStringLiteral("Open"), false)) {
        ReportBox(QStringLiteral("读取模拟考试的组卷信息失败，无法出题！"), BoxIcon::Error);
        target.DropExamPaper();
        return false;
    }
    const std::vector<TChapter> chapters = ReadExamComposition(q);
    q.Close();

    if (!ExamPaperDrawsAny(chapters, bank)) {
        ReportBox(kNoExamQuestions, BoxIcon::Information);
        target.DropExamPaper();
        return false;
    }
    for (const QString& stmt : ExamResetStatements(chapters))
        RunLocalQuery(q, stmt, QStringLiteral("execute"), true);

    if (!RunLocalQuery(q, ExamPaperSql(chapters, bank), QStringLiteral("open"), true)) {
        target.DropExamPaper();
        return false;
    }
    target.LoadQuestionSet(q);
    q.Close();

    if (target.QuestionCount() < 1) {
        ReportBox(kNoExamQuestions, BoxIcon::Information);
        target.DropExamPaper();
        return false;
    }
    target.BeginQuestionSet();
    return true;
}
