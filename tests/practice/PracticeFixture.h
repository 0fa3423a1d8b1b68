#pragma once
// A small question database made in a temporary folder, row by row, and a data module on it.
#include "Deployment.h"
#include "FieldCipher.h"
#include "LocalDatabase.h"
#include "Schema.h"
#include "uDataModule.h"

#include <QTemporaryDir>
#include <memory>

struct FixtureQuestion {
    int id = 0;
    int chapter = 1;
    int format = 1; // 1 judgement, 2 single, 3 multiple
    QString stem;
    QString answer; // plain
    QStringList options{};
    QString media{}; // "name.ext"
    bool surplus = false;
};

class FixtureBank {
public:
    static inline const QString kPassword = QStringLiteral("fixture/1");

    FixtureBank() {
        DeploymentSettings d;
        d.databasePassword = kPassword;
        d.serverHost = QStringLiteral("127.0.0.1");
        SetDeploymentForTests(d);
        conn_.Create(path(), kPassword);
        CreateQuestionSchema(conn_);
    }
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(QStringLiteral("DriveDB.mdb")); }

    void Exec(const QString& sql) {
        TLocalQuery q;
        q.SQL = sql;
        q.ExecSQL(conn_);
    }
    // A chapter belonging to the bank of subject `subject`, vehicle class `carType`, all areas.
    void Chapter(int id, int subject = 1, int carType = 1) {
        Exec(QStringLiteral("insert into Chapter(ChapterID,ChapterMark,ChapterName,ChapterDesc) "
                            "values(%1,'%1','第%1章','')")
                 .arg(id));
        Exec(QStringLiteral(
                 "insert into ExamInfo(ChapterID,SubjectID,CarTypeSubID,AreaSubID) values(%1,%2,%3,-1)")
                 .arg(id)
                 .arg(subject)
                 .arg(carType));
    }
    void Add(const FixtureQuestion& q) {
        auto enc = [](const QString& s) {
            return QStringLiteral("'") + StrToCode(s).replace(u'\'', QStringLiteral("''")) + u'\'';
        };
        QString opts[4];
        for (int i = 0; i < 4; ++i)
            opts[i] = i < q.options.size() ? enc(q.options[i]) : QStringLiteral("''");
        QString pic, type;
        if (!q.media.isEmpty()) {
            pic = q.media.section(u'.', 0, 0);
            type = q.media.section(u'.', 1);
        }
        Exec(QStringLiteral(
                 "insert into "
                 "Sub(SubID,ChapterID,SubFormatID,SubMark,SubContent,SubContentPic,SubContentPicType,"
                 "AAnswer,BAnswer,CAnswer,DAnswer,SubAnswer,SubAnalyse,IsSurplus) "
                 "values(%1,%2,%3,'',%4,'%5','%6',"
                 "%7,%8,%9,%10,%11,'',%12)")
                 .arg(q.id)
                 .arg(q.chapter)
                 .arg(q.format)
                 .arg(enc(q.stem), pic, type, opts[0], opts[1], opts[2], opts[3], enc(q.answer))
                 .arg(q.surplus ? 1 : 0));
    }
    // Judgement, single and multiple choice questions in turn, ids from `firstId`.
    void AddMixed(int chapter, int count, int firstId) {
        for (int i = 0; i < count; ++i) {
            const int id = firstId + i;
            switch (i % 3) {
            case 0:
                Add({id, chapter, 1, QStringLiteral("判断题%1：驾驶机动车应当遵守交通信号。").arg(id),
                     QStringLiteral("对")});
                break;
            case 1:
                Add({id,
                     chapter,
                     2,
                     QStringLiteral("单选题%1：实习期是多长时间？").arg(id),
                     QStringLiteral("B"),
                     {QStringLiteral("6个月"), QStringLiteral("12个月"), QStringLiteral("16个月"),
                      QStringLiteral("18个月")}});
                break;
            default:
                Add({id,
                     chapter,
                     3,
                     QStringLiteral("多选题%1：哪些行为是违法的？").arg(id),
                     QStringLiteral("AC"),
                     {QStringLiteral("酒后驾驶"), QStringLiteral("系安全带"), QStringLiteral("超速行驶"),
                      QStringLiteral("礼让行人")}});
            }
        }
    }
    // The data module of the program, on this database.
    std::unique_ptr<TdmMain> OpenDataModule() { return std::make_unique<TdmMain>(folder()); }

private:
    QTemporaryDir dir_;
    TLocalConnection conn_;
};
