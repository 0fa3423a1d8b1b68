#include "Schema.h"

#include "LocalDatabase.h"

namespace {

// Booleans are stored as INTEGER 0/1, the values the queries compare with.
const char* const kStatements[] = {
    "create table Sub("
    "SubID integer primary key, "
    "ChapterID integer not null, "
    "SubFormatID integer not null check (SubFormatID in (1, 2, 3)), "
    "SubMark text, "
    "SubContent text not null, "
    "SubContentPic text, "
    "SubContentPicType text, "
    "AAnswer text, BAnswer text, CAnswer text, DAnswer text, "
    "SubAnswer text not null, "
    "SubAnalyse text, "
    "SubAnalysePic text, "
    "SubAnalysePicType text, "
    "WrongMark integer not null default 0 check (WrongMark in (0, 1)), "
    "IsSurplus integer not null default 0 check (IsSurplus in (0, 1)))",
    // A paper's draw per chapter and format reads this index alone (the marking columns ride along).
    "create index SubChapterFormat on Sub(ChapterID, SubFormatID, IsSurplus, WrongMark, SubAnswer)",
    // Questions in chapter order (the index carries SubID): loading a bank in order needs no sort.
    "create index SubChapterOrder on Sub(ChapterID)",
    // What a question set marks with, in chapter and question order: a set of the bank is read from
    // this index alone, without decrypting the pages of the question texts.
    "create index SubChapterSet on Sub(ChapterID, SubID, IsSurplus, SubFormatID, WrongMark, SubAnswer)",

    "create table Chapter("
    "ChapterID integer primary key, "
    "ChapterMark text, "
    "ChapterName text not null, "
    "ChapterDesc text, "
    "ChapterShortDesc text)",

    "create table ExamInfo("
    "ChapterID integer not null references Chapter(ChapterID), "
    "SubjectID integer not null, "
    "CarTypeSubID integer not null, "
    "AreaSubID integer not null, "
    "JudgeCount integer not null default 0, OneCount integer not null default 0, "
    "MoreCount integer not null default 0, "
    "JudgeFactCount integer not null default 0, OneFactCount integer not null default 0, "
    "MoreFactCount integer not null default 0, "
    "JudgeCurCount integer not null default 0, OneCurCount integer not null default 0, "
    "MoreCurCount integer not null default 0, "
    "unique (ChapterID, SubjectID, CarTypeSubID, AreaSubID))",
    "create index ExamInfoBank on ExamInfo(SubjectID, CarTypeSubID, AreaSubID)",

    "create table FinishedSub("
    "SubID integer not null, "
    "ChapterID integer not null, "
    "SubFormatID integer not null, "
    "primary key (SubID, ChapterID))",
    "create index FinishedSubChapter on FinishedSub(ChapterID, SubFormatID)",

    kCreateLastOrderSub,

    "create table DriveTeach("
    "DriveTeachID integer primary key, "
    "DriveTeachFirstName text not null, "
    "DriveTeachSecondName text not null)",

    "create table DriveTeachList("
    "DriveTeachID integer not null references DriveTeach(DriveTeachID), "
    "TeachName text not null, "
    "TeachCaption text, "
    "TeachDesc text, "
    "TeachType text not null)",
    "create index DriveTeachListTeach on DriveTeachList(DriveTeachID)",
};

} // namespace

void CreateQuestionSchema(TLocalConnection& conn) {
    TLocalQuery q;
    for (const char* sql : kStatements) {
        q.SQL = QString::fromLatin1(sql);
        q.ExecSQL(conn);
    }
    q.Close();
}

std::vector<QString> QuestionTableNames() {
    return {QStringLiteral("Sub"),           QStringLiteral("Chapter"),      QStringLiteral("ExamInfo"),
            QStringLiteral("FinishedSub"),   QStringLiteral("LastOrderSub"), QStringLiteral("DriveTeach"),
            QStringLiteral("DriveTeachList")};
}

std::vector<QString> OptionalBankTableNames() {
    return {QStringLiteral("SubTagName"), QStringLiteral("SubTag")};
}
