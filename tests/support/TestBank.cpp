#include "TestBank.h"

#include "BankBuilder.h"
#include "Deployment.h"
#include "PracticeFixture.h"
#include "Random.h"
#include "uProc.h"

namespace testbank {

QString option(int id, int letter) {
    return QStringLiteral("选项%1-%2").arg(id).arg(QChar(u'A' + letter));
}

QString rightAnswer(int id, int format) {
    static const char* multi[] = {"AC", "BD", "ABD", "ABCD", "CD"};
    switch (format) {
    case 1:
        return id % 2 ? QStringLiteral("对") : QStringLiteral("错");
    case 2:
        return QString(QChar(u'A' + id % 4));
    default:
        return QString::fromLatin1(multi[id % 5]);
    }
}

Question SignalsQuestion(int id) {
    return {id,
            1,
            QStringLiteral("判断"),
            QStringLiteral("驾驶机动车在道路上行驶，应当遵守交通信号。"),
            {},
            QStringLiteral("对"),
            QStringLiteral("交通信号必须遵守。")};
}

Question DrowsyQuestion(int id) {
    return {id,
            1,
            QStringLiteral("单选"),
            QStringLiteral("驾驶中感到困倦时，最安全的做法是什么？"),
            {QStringLiteral("选择安全地点停车休息"), QStringLiteral("打开音响提神，继续驾驶"),
             QStringLiteral("提高车速，尽快到达目的地"), QStringLiteral("打开车窗吹风后继续长途行驶")},
            QStringLiteral("A"),
            QStringLiteral("疲劳时应当停车休息。")};
}

Source& Source::chapter(int id) {
    text_ += QStringLiteral("@chapter %1\nname: 第%1章\nmark: %1\n\n").arg(id);
    return *this;
}

Source& Source::chapter(int id, const QString& name, const QString& mark, const QString& desc) {
    text_ += QStringLiteral("@chapter %1\n").arg(id);
    if (!mark.isEmpty()) text_ += QStringLiteral("mark: ") + mark + u'\n';
    text_ += QStringLiteral("name: ") + name + u'\n';
    if (!desc.isEmpty()) text_ += QStringLiteral("desc: ") + desc + u'\n';
    text_ += u'\n';
    return *this;
}

Source& Source::exam(int chapter, int subject, int carType, int area, int j, int o, int m, int cj, int co,
                     int cm) {
    text_ += QStringLiteral(
                 "@exam %1\nsubject: %2\ncartype: %3\narea: %4\npaper: %5 %6 %7\ncurrent: %8 %9 %10\n\n")
                 .arg(chapter)
                 .arg(subject)
                 .arg(carType)
                 .arg(area)
                 .arg(j)
                 .arg(o)
                 .arg(m)
                 .arg(cj)
                 .arg(co)
                 .arg(cm);
    return *this;
}

Source& Source::questions(int chapter, int format, int firstId, int count, bool surplus) {
    for (int id = firstId; id < firstId + count; ++id) {
        text_ += QStringLiteral("@question %1\nchapter: %2\nformat: %3\nstem: 题干%1\n")
                     .arg(id)
                     .arg(chapter)
                     .arg(format);
        if (format != 1) {
            for (int l = 0; l < 4; ++l)
                text_ += QStringLiteral("%1: %2\n").arg(QChar(u'A' + l)).arg(option(id, l));
        }
        text_ += QStringLiteral("answer: %1\nexplain: 解析%2\n").arg(rightAnswer(id, format)).arg(id);
        if (surplus) text_ += QStringLiteral("surplus: yes\n");
        text_ += u'\n';
    }
    return *this;
}

Source& Source::question(const Question& q) {
    text_ += QStringLiteral("@question %1\nchapter: %2\nformat: %3\nstem: %4\n")
                 .arg(q.id)
                 .arg(q.chapter)
                 .arg(q.format, q.stem);
    for (int l = 0; l < q.options.size(); ++l)
        text_ += QStringLiteral("%1: %2\n").arg(QChar(u'A' + l)).arg(q.options[l]);
    text_ += QStringLiteral("answer: %1\nexplain: %2\n\n").arg(q.answer, q.explain);
    return *this;
}

Source& Source::finished(int chapter, int firstId, int count) {
    for (int id = firstId; id < firstId + count; ++id)
        text_ += QStringLiteral("@finished %1\nchapter: %2\n\n").arg(id).arg(chapter);
    return *this;
}

QString BuildBankFile(const QString& text, const QString& path, const QString& password) {
    BankBuildOptions o;
    o.password = password;
    o.checkExamTotals = false;
    const std::vector<BankError> errors = BuildBankFromText(text, path, o);
    return errors.empty() ? QString() : FormatBankError(errors.front());
}

bool MakeStartableBank(const QString& path, const QString& password) {
    return BuildBankFile(Source().chapter(1, kLawChapter, QStringLiteral("1")).text(), path, password)
        .isEmpty();
}

TestBank::TestBank(const QString& password) : password_(password) {
    DeploymentSettings d;
    d.databasePassword = password_;
    SetDeploymentForTests(d);
}

void TestBank::Build(const QString& text) {
    ASSERT_TRUE(dir_.isValid());
    BankBuildOptions o;
    o.password = password_;
    o.checkExamTotals = false;
    const std::vector<BankError> errors = BuildBankFromText(text, path(), o);
    for (const BankError& e : errors)
        ADD_FAILURE() << FormatBankError(e).toStdString();
    ASSERT_TRUE(errors.empty());
}

void TestBank::Exec(const QString& sql) const {
    TLocalConnection c;
    c.Open(path(), password_);
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(c);
}

int TestBank::Scalar(const QString& sql) const {
    TLocalConnection c;
    c.Open(path(), password_);
    TLocalQuery q;
    q.SQL = sql;
    q.Open(c);
    return q.Eof() ? -1 : q.FieldByName(q.FieldNames().front()).AsInteger();
}

void BankFixture::build(const QString& text) {
    bank.Build(text);
    if (::testing::Test::HasFatalFailure()) return;
    dm = bank.OpenDataModule();
    ASSERT_TRUE(dm->adocLocal.Connected());
    SeedProgramRandom(20260101u); // the data module seeds from the clock
}

int BankFixture::scalar(const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.Open(dm->adocLocal);
    return q.Eof() ? -1 : q.FieldByName(q.FieldNames().front()).AsInteger();
}

void BankFixture::exec(const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(dm->adocLocal);
}

void BankFixture::selectBank(int subject, int carType, int area) {
    TDriverInfo.SubSubID = subject;
    TDriverInfo.SubCarTypeID = carType;
    TDriverInfo.SubAreaID = area;
}

} // namespace testbank

// ---- FixtureBank (PracticeFixture.h) ----

namespace {
// A value of bank source: a line feed continues on the next line, indented.
QString SourceValue(const QString& v) {
    QString s = v;
    return s.replace(u'\n', QStringLiteral("\n  "));
}
} // namespace

FixtureBank::FixtureBank() : bank_(kPassword) {
    DeploymentSettings d;
    d.databasePassword = kPassword;
    d.serverHost = QStringLiteral("127.0.0.1");
    SetDeploymentForTests(d);
}

void FixtureBank::Exec(const QString& sql) {
    if (built_)
        bank_.Exec(sql);
    else
        pending_ << sql;
}

void FixtureBank::Chapter(int id, int subject, int carType) {
    chapters_.insert(id);
    source_ += testbank::Source().chapter(id).exam(id, subject, carType, -1, 0, 0, 0).text();
}

void FixtureBank::Add(const FixtureQuestion& q) {
    usedChapters_.insert(q.chapter);
    source_ += QStringLiteral("@question %1\nchapter: %2\nformat: %3\nstem: %4\n")
                   .arg(q.id)
                   .arg(q.chapter)
                   .arg(q.format)
                   .arg(SourceValue(q.stem));
    for (int l = 0; l < q.options.size(); ++l)
        source_ += QStringLiteral("%1: %2\n").arg(QChar(u'A' + l)).arg(SourceValue(q.options[l]));
    source_ += QStringLiteral("answer: %1\nexplain: 解析%2\n").arg(q.answer).arg(q.id);
    if (!q.media.isEmpty()) source_ += QStringLiteral("media: ") + q.media + u'\n';
    if (q.surplus) source_ += QStringLiteral("surplus: yes\n");
    if (!q.tags.isEmpty()) source_ += QStringLiteral("tags: ") + q.tags + u'\n';
    source_ += u'\n';
}

void FixtureBank::AddMixed(int chapter, int count, int firstId) {
    struct Kind {
        int format;
        QString stem; // %1 is the question's number
        QString answer;
        QStringList options;
    };
    static const Kind kinds[] = {
        {1, QStringLiteral("判断题%1：驾驶机动车应当遵守交通信号。"), QStringLiteral("对"), {}},
        {2,
         QStringLiteral("单选题%1：实习期是多长时间？"),
         QStringLiteral("B"),
         {QStringLiteral("6个月"), QStringLiteral("12个月"), QStringLiteral("16个月"),
          QStringLiteral("18个月")}},
        {3,
         QStringLiteral("多选题%1：哪些行为是违法的？"),
         QStringLiteral("AC"),
         {QStringLiteral("酒后驾驶"), QStringLiteral("系安全带"), QStringLiteral("超速行驶"),
          QStringLiteral("礼让行人")}},
    };
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        const Kind& k = kinds[i % 3];
        Add({id, chapter, k.format, k.stem.arg(id), k.answer, k.options});
    }
}

void FixtureBank::build() {
    if (built_) return;
    built_ = true;
    // Questions of a chapter that a statement makes: the source names the chapter so that the
    // builder accepts them, and the statement makes the real row afterwards.
    QString stubs;
    QStringList dropStubs;
    for (int id : usedChapters_) {
        if (chapters_.count(id)) continue;
        stubs += testbank::Source().chapter(id).text();
        dropStubs << QStringLiteral("delete from Chapter where ChapterID=%1").arg(id);
    }
    bank_.Build(stubs + source_);
    for (const QString& sql : dropStubs + pending_)
        bank_.Exec(sql);
    pending_.clear();
}

std::unique_ptr<TdmMain> FixtureBank::OpenDataModule() {
    build();
    return bank_.OpenDataModule();
}
