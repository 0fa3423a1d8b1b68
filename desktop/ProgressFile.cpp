#include "ProgressFile.h"

#include "IniFile.h"
#include "LearnerRecord.h"
#include "LocalDatabase.h"
#include "RunLocalQuery.h"
#include "Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

const QByteArray kMagic = "KARVELLO-PROGRESS";
constexpr int kVersion = 1;
constexpr qint64 kLargestFile = 64 * 1024 * 1024;
constexpr int kLongestValue = 4096;

// The learner's tables a file carries; those whose rows belong to a question (by SubID) are left
// out of a restore for questions the bank does not hold.
struct TKnownTable {
    const char* name;
    bool perQuestion;
};
const TKnownTable kTables[] = {
    {"LastOrderSub", true},       {"FinishedSub", true}, {"SubRecord", true}, {"ExamRecord", false},
    {"ExamRecordChapter", false}, {"SubMemory", true},   {"MemoryLog", true}, {"SubStar", true},
};
const char* const kSections[] = {"DriverInfo", "Keyboard"};

const QString kForeign = QStringLiteral("这个文件不是 Karvello 的学习进度备份，不能恢复。");
const QString kNewer = QStringLiteral("这个备份由更新版本的 Karvello 保存，请先升级本程序再恢复。");
const QString kDamaged = QStringLiteral("这个备份文件已损坏，不能恢复。");

const TKnownTable* knownTable(const QString& name) {
    for (const TKnownTable& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

bool knownSection(const QString& name) {
    for (const char* s : kSections)
        if (name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool goodKey(const QString& key) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(key).hasMatch();
}

bool goodValue(const QString& v) {
    return v.size() <= kLongestValue && !v.contains(QChar(0)) && !v.contains(u'\n') && !v.contains(u'\r');
}

// A whole number that JSON carries exactly.
std::optional<qint64> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<qint64> wholeNumber(const QString& s) {
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QJsonArray tableJson(const TProgressTable& t) {
    QJsonArray rows;
    for (const auto& row : t.rows) {
        QJsonArray r;
        for (const auto& v : row)
            r.append(v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
        rows.append(r);
    }
    return rows;
}

// The body's structure, checked field by field; false for anything out of place.
bool readBody(const QJsonObject& o, TProgress& p) {
    const QJsonValue saved = o.value(QStringLiteral("saved"));
    if (!saved.isString()) return false;
    p.saved = QDateTime::fromString(saved.toString(), Qt::ISODate);
    if (!p.saved.isValid()) return false;

    const QJsonValue wrong = o.value(QStringLiteral("wrong"));
    if (!wrong.isArray()) return false;
    for (const QJsonValue& v : wrong.toArray()) {
        const auto id = wholeNumber(v);
        if (!id) return false;
        p.wrong.push_back(*id);
    }

    const QJsonValue tables = o.value(QStringLiteral("tables"));
    if (!tables.isArray()) return false;
    for (const QJsonValue& tv : tables.toArray()) {
        if (!tv.isObject()) return false;
        const QJsonObject to = tv.toObject();
        TProgressTable t;
        const QJsonValue name = to.value(QStringLiteral("name"));
        const QJsonValue columns = to.value(QStringLiteral("columns"));
        const QJsonValue rows = to.value(QStringLiteral("rows"));
        if (!name.isString() || !columns.isArray() || !rows.isArray()) return false;
        t.name = name.toString();
        for (const QJsonValue& c : columns.toArray()) {
            if (!c.isString() || !goodKey(c.toString())) return false;
            t.columns << c.toString();
        }
        for (const QJsonValue& rv : rows.toArray()) {
            if (!rv.isArray()) return false;
            const QJsonArray ra = rv.toArray();
            if (ra.size() != t.columns.size()) return false;
            std::vector<std::optional<QString>> row;
            for (const QJsonValue& v : ra) {
                if (v.isNull()) {
                    row.emplace_back(std::nullopt);
                } else if (v.isString() && goodValue(v.toString())) {
                    row.emplace_back(v.toString());
                } else {
                    return false;
                }
            }
            t.rows.push_back(std::move(row));
        }
        p.tables.push_back(std::move(t));
    }

    const QJsonValue settings = o.value(QStringLiteral("settings"));
    if (!settings.isArray()) return false;
    for (const QJsonValue& sv : settings.toArray()) {
        if (!sv.isObject()) return false;
        const QJsonObject so = sv.toObject();
        const QJsonValue name = so.value(QStringLiteral("name"));
        const QJsonValue entries = so.value(QStringLiteral("entries"));
        if (!name.isString() || !entries.isArray()) return false;
        TProgressSection s;
        s.name = name.toString();
        for (const QJsonValue& ev : entries.toArray()) {
            const QJsonArray e = ev.toArray();
            if (!ev.isArray() || e.size() != 2 || !e[0].isString() || !e[1].isString() ||
                !goodKey(e[0].toString()) || !goodValue(e[1].toString()))
                return false;
            s.entries.emplace_back(e[0].toString(), e[1].toString());
        }
        p.settings.push_back(std::move(s));
    }
    return true;
}

void exec(TLocalConnection& c, const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(c);
}

bool tableExists(TLocalConnection& c, const QString& name) {
    TLocalQuery q;
    q.SQL = QStringLiteral("select name from sqlite_master where type='table' and lower(name)=lower(") +
            QuotedStr(name) + u')';
    q.Open(c);
    return !q.Eof();
}

QStringList tableColumns(TLocalConnection& c, const QString& table) {
    TLocalQuery q;
    q.SQL = QStringLiteral("pragma table_info(\"%1\")").arg(table);
    q.Open(c);
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.FieldByName(QStringLiteral("name")).AsString();
    return out;
}

TProgressTable readTable(TLocalConnection& c, const QString& name) {
    TProgressTable t;
    t.name = name;
    TLocalQuery q;
    q.SQL = QStringLiteral("select * from \"%1\"").arg(name);
    q.Open(c);
    for (const QString& n : q.FieldNames())
        t.columns << n;
    for (; !q.Eof(); q.Next()) {
        std::vector<std::optional<QString>> row;
        for (int i = 0; i < t.columns.size(); ++i) {
            const TField f = q.FieldAt(i);
            row.push_back(f.IsNull() ? std::nullopt : std::optional<QString>(f.AsString()));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The settings file with the restored sections, as a file beside it, put in place only once the
// database's part has been committed.
class TPendingSettings {
public:
    explicit TPendingSettings(const QString& path) : path_(path) {}
    ~TPendingSettings() {
        if (!file_.isEmpty()) QFile::remove(file_);
    }
    bool Prepare(const std::vector<TProgressSection>& sections, QString* error) {
        QTemporaryFile t(path_ + QStringLiteral(".restore-XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open()) {
            *error = t.errorString();
            return false;
        }
        file_ = t.fileName();
        QFile current(path_);
        if (current.open(QIODevice::ReadOnly)) {
            t.write(current.readAll());
            t.setPermissions(current.permissions());
        }
        if (!t.flush()) {
            *error = t.errorString();
            return false;
        }
        t.close();
        IniFile ini(file_);
        for (const TProgressSection& s : sections) {
            if (!knownSection(s.name)) continue;
            if (!ini.WriteEntries(s.name, s.entries)) {
                *error = ini.ErrorString();
                return false;
            }
        }
        return true;
    }
    bool Commit() {
        if (std::rename(QFile::encodeName(file_).constData(), QFile::encodeName(path_).constData()) != 0)
            return false;
        file_.clear();
        return true;
    }

private:
    QString path_;
    QString file_;
};

} // namespace

QByteArray FormatProgressFile(const TProgress& p) {
    QJsonObject o;
    o.insert(QStringLiteral("saved"), p.saved.toUTC().toString(Qt::ISODate));
    QJsonArray wrong;
    for (qint64 id : p.wrong)
        wrong.append(static_cast<double>(id));
    o.insert(QStringLiteral("wrong"), wrong);
    QJsonArray tables;
    for (const TProgressTable& t : p.tables) {
        QJsonObject to;
        to.insert(QStringLiteral("name"), t.name);
        to.insert(QStringLiteral("columns"), QJsonArray::fromStringList(t.columns));
        to.insert(QStringLiteral("rows"), tableJson(t));
        tables.append(to);
    }
    o.insert(QStringLiteral("tables"), tables);
    QJsonArray settings;
    for (const TProgressSection& s : p.settings) {
        QJsonArray entries;
        for (const auto& [k, v] : s.entries)
            entries.append(QJsonArray{k, v});
        settings.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("entries"), entries}});
    }
    o.insert(QStringLiteral("settings"), settings);
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return kMagic + ' ' + QByteArray::number(kVersion) + "\nSHA256 " +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n' + body;
}

std::optional<TProgress> ParseProgressFile(const QByteArray& bytes, QString* why) {
    const auto refuse = [why](const QString& w) {
        if (why) *why = w;
        return std::nullopt;
    };
    const qsizetype first = bytes.indexOf('\n');
    const QByteArray head = bytes.left(first < 0 ? 40 : first);
    if (!head.startsWith(kMagic + ' ')) return refuse(kForeign);
    bool ok = false;
    const int version = head.mid(kMagic.size() + 1).toInt(&ok);
    if (!ok || version < 1) return refuse(kDamaged);
    if (version > kVersion) return refuse(kNewer);
    const qsizetype second = first < 0 ? -1 : bytes.indexOf('\n', first + 1);
    if (second < 0) return refuse(kDamaged);
    const QByteArray sum = bytes.mid(first + 1, second - first - 1);
    const QByteArray body = bytes.mid(second + 1);
    if (sum != "SHA256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return refuse(kDamaged);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    TProgress p;
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !readBody(doc.object(), p))
        return refuse(kDamaged);
    return p;
}

TProgressOutcome ExportProgress(const TLearnerFiles& learner, const QString& file) {
    TProgress p;
    p.saved = QDateTime::currentDateTimeUtc();
    try {
        TLocalConnection c;
        c.Open(learner.database, learner.password, {QStringLiteral("Sub")});
        // One read transaction: the file is one moment's progress.
        exec(c, QStringLiteral("begin"));
        TLocalQuery q;
        q.SQL = QStringLiteral("select SubID from Sub where WrongMark=1 order by SubID");
        q.Open(c);
        for (; !q.Eof(); q.Next())
            p.wrong.push_back(q.FieldAt(0).AsString().toLongLong());
        q.Close();
        for (const TKnownTable& t : kTables)
            if (tableExists(c, QLatin1String(t.name)))
                p.tables.push_back(readTable(c, QLatin1String(t.name)));
        exec(c, QStringLiteral("commit"));
    } catch (const DbError& e) {
        return {false,
                QStringLiteral("备份没有完成：无法读取学习进度（%1）。").arg(QString::fromUtf8(e.what()))};
    }
    const IniFile ini(learner.settings);
    for (const char* s : kSections) {
        TProgressSection section{QLatin1String(s), {}};
        for (const QString& k : ini.Keys(section.name))
            if (goodKey(k)) section.entries.emplace_back(k, ini.ReadString(section.name, k, QString()));
        p.settings.push_back(std::move(section));
    }

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(FormatProgressFile(p)) < 0 || !out.commit())
        return {false, QStringLiteral("备份没有完成：无法写入 %1（%2）。").arg(file, out.errorString())};
    return {true, QStringLiteral("学习进度已备份到 %1。").arg(file)};
}

TProgressOutcome ImportProgress(const QString& file, const TLearnerFiles& learner) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("无法读取 %1（%2），学习进度没有改变。").arg(file, in.errorString())};
    if (in.size() > kLargestFile) return {false, kForeign};
    QString why;
    const std::optional<TProgress> p = ParseProgressFile(in.readAll(), &why);
    if (!p) return {false, why + QStringLiteral("学习进度没有改变。")};

    const auto failed = [](const QString& reason) {
        return TProgressOutcome{false, QStringLiteral("恢复没有完成，学习进度没有改变：%1").arg(reason)};
    };
    TPendingSettings settings(learner.settings);
    int wrong = 0, exams = 0, left = 0;
    try {
        TLocalConnection c;
        c.Open(learner.database, learner.password, {QStringLiteral("Sub")});
        std::set<qint64> held;
        {
            TLocalQuery q;
            q.SQL = QStringLiteral("select SubID from Sub");
            q.Open(c);
            for (; !q.Eof(); q.Next())
                held.insert(q.FieldAt(0).AsString().toLongLong());
        }
        exec(c, QStringLiteral("begin immediate"));
        try {
            for (const QString& sql : CreateLearnerTablesSql())
                exec(c, sql);
            if (!tableExists(c, QStringLiteral("LastOrderSub")))
                exec(c, QString::fromLatin1(kCreateLastOrderSub));
            exec(c, QStringLiteral("update Sub set WrongMark=0 where WrongMark<>0"));
            for (qint64 id : p->wrong) {
                if (!held.count(id)) {
                    ++left;
                    continue;
                }
                exec(c, QStringLiteral("update Sub set WrongMark=1 where SubID=%1").arg(id));
                ++wrong;
            }
            for (const TKnownTable& known : kTables) {
                const QString name = QLatin1String(known.name);
                exec(c, QStringLiteral("delete from \"%1\"").arg(name));
                const QStringList target = tableColumns(c, name);
                for (const TProgressTable& t : p->tables) {
                    if (knownTable(t.name) != &known) continue;
                    // The file's columns that the table has, under the table's own names.
                    std::vector<std::pair<int, QString>> use;
                    int subColumn = -1;
                    for (int i = 0; i < t.columns.size(); ++i)
                        for (const QString& col : target)
                            if (col.compare(t.columns[i], Qt::CaseInsensitive) == 0) {
                                if (col.compare(QStringLiteral("SubID"), Qt::CaseInsensitive) == 0)
                                    subColumn = i;
                                use.emplace_back(i, col);
                            }
                    if (use.empty()) continue;
                    QStringList names;
                    for (const auto& u : use)
                        names << u'"' + u.second + u'"';
                    for (const auto& row : t.rows) {
                        if (known.perQuestion) {
                            const auto id = subColumn >= 0 && row[subColumn] ? wholeNumber(*row[subColumn])
                                                                             : std::nullopt;
                            if (!id || !held.count(*id)) {
                                ++left;
                                continue;
                            }
                        }
                        QStringList values;
                        for (const auto& u : use)
                            values << (row[u.first] ? QuotedStr(*row[u.first]) : QStringLiteral("null"));
                        exec(c, QStringLiteral("insert into \"%1\"(%2) values(%3)")
                                    .arg(name, names.join(u','), values.join(u',')));
                        if (name == u"ExamRecord") ++exams;
                    }
                }
            }
            QString error;
            if (!settings.Prepare(p->settings, &error))
                throw DbError(QStringLiteral("无法写入设置（%1）").arg(error));
            exec(c, QStringLiteral("commit"));
        } catch (...) {
            try {
                exec(c, QStringLiteral("rollback"));
            } catch (const DbError&) {
                // Nothing committed: the database drops the transaction with the connection.
            }
            throw;
        }
    } catch (const DbError& e) {
        return failed(QString::fromUtf8(e.what()));
    }
    if (!settings.Commit())
        return {false,
                QStringLiteral("学习进度已恢复，但题库选择和按键设置没有写入 %1。").arg(learner.settings)};
    QString message = QStringLiteral("学习进度已恢复：错题 %1 道，考试记录 %2 次。").arg(wrong).arg(exams);
    if (left > 0) message += QStringLiteral("有 %1 条记录所属的题目不在当前题库中，没有恢复。").arg(left);
    return {true, message};
}

TProgressOutcome ResetBankProgress(const TLearnerFiles& learner, const TBankScope& bank) {
    const QString questions = QStringLiteral("SubID in (select SubID from (") +
                              PracticeSetSql(bank, QStringLiteral(" "), 1) + QStringLiteral("))");
    const QString exams = QStringLiteral("SubjectID=%1 and CarTypeSubID=%2 and AreaSubID=%3")
                              .arg(bank.subject)
                              .arg(bank.carType)
                              .arg(bank.area);
    try {
        TLocalConnection c;
        c.Open(learner.database, learner.password, {QStringLiteral("Sub")});
        exec(c, QStringLiteral("begin immediate"));
        try {
            exec(c, QStringLiteral("update Sub set WrongMark=0 where WrongMark<>0 and ") + questions);
            for (const char* t : {"SubRecord", "LastOrderSub", "SubMemory", "MemoryLog"})
                if (tableExists(c, QLatin1String(t)))
                    exec(c, QStringLiteral("delete from %1 where ").arg(QLatin1String(t)) + questions);
            if (tableExists(c, QStringLiteral("ExamRecord"))) {
                if (tableExists(c, QStringLiteral("ExamRecordChapter")))
                    exec(c, QStringLiteral("delete from ExamRecordChapter where ExamID in "
                                           "(select ExamID from ExamRecord where ") +
                                exams + u')');
                exec(c, QStringLiteral("delete from ExamRecord where ") + exams);
            }
            exec(c, QStringLiteral("commit"));
        } catch (...) {
            try {
                exec(c, QStringLiteral("rollback"));
            } catch (const DbError&) {
            }
            throw;
        }
    } catch (const DbError& e) {
        return {false, QStringLiteral("学习进度没有清除：%1").arg(QString::fromUtf8(e.what()))};
    }
    return {true, QStringLiteral("当前题库的错题本、顺序练习进度和考试记录已清除。")};
}
