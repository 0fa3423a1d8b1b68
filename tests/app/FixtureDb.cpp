#include "FixtureDb.h"

#include "LocalDatabase.h"

bool MakeFixtureDatabase(const QString& path, const QString& password) {
    try {
        TLocalConnection c;
        c.Create(path, password);
        TLocalQuery q;
        for (const char* sql : {
                 "create table Sub (SubID integer primary key, ChapterID integer, SubFormatID integer, "
                 "SubMark text, SubContent text, SubContentPic text, SubContentPicType text, AAnswer text, "
                 "BAnswer text, CAnswer text, DAnswer text, SubAnswer text, SubAnalyse text, SubAnalysePic "
                 "text, "
                 "SubAnalysePicType text, WrongMark integer default 0, IsSurplus integer default 0)",
                 "create table Chapter (ChapterID integer primary key, ChapterMark text, ChapterName text, "
                 "ChapterDesc text, ChapterShortDesc text)",
                 "create table ExamInfo (ChapterID integer, SubjectID integer, CarTypeSubID integer, "
                 "AreaSubID integer, JudgeCount integer, OneCount integer, MoreCount integer, "
                 "JudgeFactCount integer, OneFactCount integer, MoreFactCount integer, JudgeCurCount "
                 "integer, "
                 "OneCurCount integer, MoreCurCount integer)",
                 "create table FinishedSub (SubID integer, ChapterID integer)",
                 "insert into Chapter values (1, '1', '道路交通安全法律、法规和规章', '', '')",
             }) {
            q.SQL = QString::fromUtf8(sql);
            q.ExecSQL(c);
        }
        return true;
    } catch (const DbError&) {
        return false;
    }
}
