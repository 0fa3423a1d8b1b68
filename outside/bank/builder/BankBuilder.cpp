#include "BankBuilder.h"

#include "BankCheck.h"
#include "BankPatterns.h"
#include "BankSource.h"
#include "BankTags.h"
#include "BankWarnings.h"
#include "FieldCipher.h"
#include "LocalDatabase.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace {

// One prepared insert; values are bound, never spliced into the SQL text.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& Int(int v) {
        sqlite3_bind_int(st_, ++col_, v);
        return *this;
    }
    Insert& Text(const QString& v) {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st_, ++col_, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void Run() {
        if (sqlite3_step(st_) != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        col_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int col_ = 0;
};

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw DbError(msg);
    }
}

// The topic tags in two tables of their own, which programs that know no tags never read: the tags
// the bank uses (numbered by BankTagId) and each question's tags.
void WriteTags(sqlite3* db, const BankModel& m) {
    Exec(db, "create table SubTagName(TagID integer primary key, TagName varchar(20) not null)");
    Exec(db,
         "create table SubTag(SubID integer not null, TagID integer not null, primary key(TagID, SubID))");
    std::set<int> used;
    Insert tag(db, "insert into SubTag(SubID, TagID) values (?, ?)");
    for (const QuestionRecord& q : m.questions)
        for (const QString& t : q.tags) {
            const int id = BankTagId(t);
            used.insert(id);
            tag.Int(q.id).Int(id).Run();
        }
    Insert name(db, "insert into SubTagName(TagID, TagName) values (?, ?)");
    for (int id : used)
        name.Int(id).Text(BankTagNames().at(id - 1)).Run();
}

void WriteTables(TLocalConnection& conn, const BankModel& m) {
    sqlite3* db = conn.handle();
    CreateQuestionSchema(conn);
    Exec(db, "begin");
    const auto counts = CountQuestions(m);

    Insert chapter(db,
                   "insert into Chapter(ChapterID, ChapterMark, ChapterName, ChapterDesc, ChapterShortDesc) "
                   "values (?, ?, ?, ?, ?)");
    for (const ChapterRecord& c : m.chapters)
        chapter.Int(c.id).Text(c.mark).Text(c.name).Text(c.desc).Text(c.shortDesc).Run();

    Insert exam(db,
                "insert into ExamInfo(ChapterID, SubjectID, CarTypeSubID, AreaSubID, JudgeCount, OneCount, "
                "MoreCount, JudgeFactCount, OneFactCount, MoreFactCount, JudgeCurCount, OneCurCount, "
                "MoreCurCount) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ExamRecord& e : m.exams) {
        exam.Int(e.chapter).Int(e.subject).Int(e.carType).Int(e.area);
        for (int v : e.paper)
            exam.Int(v);
        auto it = counts.find(e.chapter);
        for (int f = 0; f < 3; ++f)
            exam.Int(it == counts.end() ? 0 : it->second.all[f]);
        for (int v : e.current)
            exam.Int(v);
        exam.Run();
    }

    Insert sub(db,
               "insert into Sub(SubID, ChapterID, SubFormatID, SubMark, SubContent, SubContentPic, "
               "SubContentPicType, AAnswer, BAnswer, CAnswer, DAnswer, SubAnswer, SubAnalyse, SubAnalysePic, "
               "SubAnalysePicType, WrongMark, IsSurplus) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
               "?, ?, ?)");
    std::map<int, int> formatOf;
    for (const QuestionRecord& q : m.questions) {
        formatOf[q.id] = q.format;
        sub.Int(q.id).Int(q.chapter).Int(q.format).Text(q.mark).Text(StrToCode(q.stem));
        sub.Text(q.mediaName).Text(q.mediaType);
        for (const QString& o : q.options)
            sub.Text(q.format == 1 ? QString() : StrToCode(o));
        sub.Text(StrToCode(q.answer)).Text(q.explain).Text(QString()).Text(QString());
        sub.Int(q.wrong ? 1 : 0).Int(q.surplus ? 1 : 0).Run();
    }

    Insert finished(db, "insert into FinishedSub(SubID, ChapterID, SubFormatID) values (?, ?, ?)");
    for (const FinishedRecord& f : m.finished)
        finished.Int(f.subId).Int(f.chapter).Int(formatOf[f.subId]).Run();

    Insert topic(
        db,
        "insert into DriveTeach(DriveTeachID, DriveTeachFirstName, DriveTeachSecondName) values (?, ?, ?)");
    Insert item(db, "insert into DriveTeachList(DriveTeachID, TeachName, TeachCaption, TeachDesc, TeachType) "
                    "values (?, ?, ?, ?, ?)");
    for (const TopicRecord& t : m.topics) {
        topic.Int(t.id).Text(t.area).Text(t.title).Run();
        for (const TopicItem& i : t.items)
            item.Int(t.id).Text(i.name).Text(i.caption).Text(i.hint).Text(i.type).Run();
    }
    WriteTags(db, m);
    Exec(db, "commit");
    // Table statistics let the program's planner walk a bank in chapter order by the index instead
    // of sorting whole question rows.
    Exec(db, "analyze");
}

bool SyncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void RemoveTemp(const QString& tmp) {
    QFile::remove(tmp);
    QFile::remove(tmp + QStringLiteral("-journal"));
}

// Writes the database next to `outPath` under a temporary name and renames it into place, so
// the output is either the complete new bank or whatever was there before.
std::vector<BankError> WriteBank(const BankModel& m, const QString& outPath, const BankBuildOptions& opt) {
    if (opt.password.isEmpty())
        return {{outPath, 0, QStringLiteral("no database password (see the deployment settings)")}};
    const QFileInfo out(outPath);
    const QDir dir = out.absoluteDir();
    if (!dir.exists()) return {{outPath, 0, QStringLiteral("the folder %1 does not exist").arg(dir.path())}};
    QString tmp;
    do {
        tmp = dir.filePath(QStringLiteral(".%1.%2-%3.tmp")
                               .arg(out.fileName())
                               .arg(QCoreApplication::applicationPid())
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
    } while (QFileInfo::exists(tmp));

    try {
        TLocalConnection conn;
        conn.Create(tmp, opt.password);
        WriteTables(conn, m);
        conn.Close();
    } catch (const std::exception& e) {
        RemoveTemp(tmp);
        return {
            {outPath, 0, QStringLiteral("cannot write the database: %1").arg(QString::fromUtf8(e.what()))}};
    }
    if (!SyncPath(tmp, O_RDONLY)) {
        RemoveTemp(tmp);
        return {{outPath, 0, QStringLiteral("cannot flush the database to disk")}};
    }
    if (std::rename(QFile::encodeName(tmp).constData(),
                    QFile::encodeName(out.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        RemoveTemp(tmp);
        return {{outPath, 0, QStringLiteral("cannot replace the database: %1").arg(why)}};
    }
    SyncPath(dir.path(), O_RDONLY | O_DIRECTORY);
    return {};
}

std::vector<BankError> Build(const BankModel& m, std::vector<BankError> errors, const QString& outPath,
                             const BankBuildOptions& opt, int filesLeftOut = 0) {
    QStringList localNotes;
    QStringList& notes = opt.notes ? *opt.notes : localNotes;
    // Without a whole source the checks across the bank would only list what is missing from it.
    if (filesLeftOut > 0)
        notes << QStringLiteral("the bank as a whole was not checked: %1 source file(s) left out")
                     .arg(filesLeftOut);
    else
        CheckBank(m, opt, errors, notes);
    if (!errors.empty()) return errors;
    const bool wantWarnings = opt.warnings || opt.onWarning;
    if (wantWarnings || opt.patterns) {
        const std::vector<PatternFigure> figures = KnowledgeFreeFigures(m);
        if (opt.patterns)
            for (const PatternFigure& f : figures)
                *opt.patterns << DescribePatternFigure(f);
        if (wantWarnings) {
            auto warn = [&opt](BankError&& w) {
                if (opt.onWarning) opt.onWarning(w);
                if (opt.warnings) opt.warnings->push_back(std::move(w));
            };
            ContentWarnings(m, warn);
            for (BankError& w : PatternWarnings(figures))
                warn(std::move(w));
        }
    }
    return WriteBank(m, outPath, opt);
}

} // namespace

std::vector<BankError> BuildBank(const QStringList& sources, const QString& outPath,
                                 const BankBuildOptions& options) {
    BankModel model;
    std::vector<BankError> errors;
    QStringList files;
    for (const QString& s : sources) {
        const QFileInfo fi(s);
        if (fi.isDir()) {
            const QStringList names =
                QDir(s).entryList({QStringLiteral("*.bank")}, QDir::Files | QDir::Readable, QDir::Name);
            if (names.isEmpty()) errors.push_back({s, 0, QStringLiteral("the folder holds no *.bank file")});
            for (const QString& n : names)
                files << QDir(s).filePath(n);
        } else if (fi.isFile()) {
            files << s;
        } else {
            errors.push_back({s, 0, QStringLiteral("no such file or folder")});
        }
    }
    if (files.isEmpty() && errors.empty())
        errors.push_back({QString(), 0, QStringLiteral("no bank source given")});
    int leftOut = 0;
    for (const QString& f : files)
        if (!ParseBankFile(f, model, errors)) ++leftOut;
    return Build(model, std::move(errors), outPath, options, leftOut);
}

std::vector<BankError> BuildBankFromText(const QString& text, const QString& outPath,
                                         const BankBuildOptions& options) {
    BankModel model;
    std::vector<BankError> errors;
    ParseBankSource(text, QStringLiteral("<text>"), model, errors);
    return Build(model, std::move(errors), outPath, options);
}

QString FormatBankError(const BankError& e) {
    if (e.file.isEmpty()) return e.message;
    return QStringLiteral("%1:%2: %3").arg(e.file).arg(e.line).arg(e.message);
}
