#include "BankSource.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>
#include <optional>

namespace {

struct Field {
    QString name;
    QString value;
    int line = 0;
};

struct Block {
    QString kind;
    QString key;
    int line = 0;
    std::vector<Field> fields;
};

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

class Parser {
public:
    Parser(const QString& file, BankModel& model, std::vector<BankError>& errors)
        : file_(file), model_(model), errors_(errors) {}

    void Run(const QString& text);

private:
    void Error(int line, const QString& message) { errors_.push_back({file_, line, message}); }
    void Finish();
    SourcePlace At(int line) const { return {file_, line}; }

    // Field access for the block being finished.
    bool CheckFields(const Block& b, const QStringList& allowed, const QStringList& repeatable = {});
    const Field* Get(const Block& b, const QString& name) const;
    const Field* Required(const Block& b, const QString& name);
    std::optional<int> Int(const Field& f);
    std::optional<std::array<int, 3>> Triple(const Field& f);
    std::optional<bool> YesNo(const Field& f);
    bool MediaName(const QString& text, int line, QString& name, QString& type);

    void Chapter(const Block& b, int key);
    void Exam(const Block& b, int key);
    void Question(const Block& b, int key);
    void Finished(const Block& b, int key);
    void Topic(const Block& b, int key);

    QString file_;
    BankModel& model_;
    std::vector<BankError>& errors_;
    std::optional<Block> block_;
};

void Parser::Run(const QString& text) {
    // Line by line over the text: a large source is not held a second time as a list of lines.
    qsizetype from = 0;
    for (int i = 0; from <= text.size(); ++i) {
        const int lineNo = i + 1;
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        QStringView line = QStringView(text).mid(from, end - from);
        from = end + 1;
        if (line.endsWith(u'\r')) line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line = line.mid(1);
        const QString trimmed = line.trimmed().toString();
        if (trimmed.isEmpty()) {
            Finish();
            continue;
        }
        if (trimmed.startsWith(u'#')) continue;
        int lead = 0;
        while (lead < line.size() && IsBlank(line[lead]))
            ++lead;
        if (lead >= 2 && !trimmed.startsWith(u'@')) {
            if (!block_) {
                Error(lineNo,
                      QStringLiteral("text outside a block (a block starts with a line \"@kind key\")"));
            } else if (block_->fields.empty()) {
                Error(lineNo, QStringLiteral("continuation line before the first field of the block"));
            } else {
                Field& f = block_->fields.back();
                f.value += u'\n';
                f.value += trimmed;
            }
            continue;
        }
        if (trimmed.startsWith(u'@')) {
            Finish();
            const QString header = trimmed.mid(1);
            int sp = 0;
            while (sp < header.size() && !IsBlank(header[sp]))
                ++sp;
            block_ = Block{header.left(sp), header.mid(sp).trimmed(), lineNo, {}};
            continue;
        }
        if (!block_) {
            Error(lineNo, QStringLiteral("text outside a block (a block starts with a line \"@kind key\")"));
            continue;
        }
        int colon = -1;
        for (int k = 0; k < trimmed.size(); ++k) {
            if (trimmed[k] == u':' || trimmed[k] == QChar(0xFF1A)) {
                colon = k;
                break;
            }
        }
        if (colon <= 0) {
            Error(lineNo, QStringLiteral("expected \"field: value\""));
            continue;
        }
        block_->fields.push_back({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed(), lineNo});
    }
    Finish();
}

void Parser::Finish() {
    if (!block_) return;
    Block b = std::move(*block_);
    block_.reset();
    static const QStringList kinds = {QStringLiteral("chapter"), QStringLiteral("exam"),
                                      QStringLiteral("question"), QStringLiteral("finished"),
                                      QStringLiteral("topic")};
    if (!kinds.contains(b.kind)) {
        Error(b.line, QStringLiteral(
                          "unknown kind \"@%1\" (expected @chapter, @exam, @question, @finished or @topic)")
                          .arg(b.kind));
        return;
    }
    bool ok = false;
    const int key = b.key.toInt(&ok);
    if (!ok || key <= 0) {
        Error(b.line, b.key.isEmpty()
                          ? QStringLiteral("@%1 needs a number after it").arg(b.kind)
                          : QStringLiteral("@%1 key \"%2\" is not a positive integer").arg(b.kind, b.key));
        return;
    }
    if (b.kind == u"chapter")
        Chapter(b, key);
    else if (b.kind == u"exam")
        Exam(b, key);
    else if (b.kind == u"question")
        Question(b, key);
    else if (b.kind == u"finished")
        Finished(b, key);
    else
        Topic(b, key);
}

bool Parser::CheckFields(const Block& b, const QStringList& allowed, const QStringList& repeatable) {
    bool good = true;
    std::map<QString, int> seen;
    for (const Field& f : b.fields) {
        if (!allowed.contains(f.name)) {
            Error(f.line, QStringLiteral("unknown field \"%1\" in @%2").arg(f.name, b.kind));
            good = false;
            continue;
        }
        auto [it, inserted] = seen.emplace(f.name, f.line);
        if (!inserted && !repeatable.contains(f.name)) {
            Error(f.line,
                  QStringLiteral("duplicate field \"%1\" (first on line %2)").arg(f.name).arg(it->second));
            good = false;
        }
    }
    return good;
}

const Field* Parser::Get(const Block& b, const QString& name) const {
    for (const Field& f : b.fields)
        if (f.name == name) return &f;
    return nullptr;
}

const Field* Parser::Required(const Block& b, const QString& name) {
    const Field* f = Get(b, name);
    if (!f) {
        Error(b.line, QStringLiteral("@%1 %2: missing field \"%3\"").arg(b.kind, b.key, name));
        return nullptr;
    }
    return f;
}

std::optional<int> Parser::Int(const Field& f) {
    bool ok = false;
    const int v = f.value.toInt(&ok);
    if (!ok) {
        Error(f.line, QStringLiteral("%1: \"%2\" is not an integer").arg(f.name, f.value));
        return std::nullopt;
    }
    return v;
}

std::optional<std::array<int, 3>> Parser::Triple(const Field& f) {
    const QStringList parts = f.value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    std::array<int, 3> r{};
    bool good = parts.size() == 3;
    bool negative = false;
    for (int i = 0; good && i < 3; ++i) {
        bool ok = false;
        r[i] = parts[i].toInt(&ok);
        good = ok;
        negative = negative || (ok && r[i] < 0);
    }
    if (good && negative) {
        Error(f.line, QStringLiteral("%1: counts must not be negative, got \"%2\"").arg(f.name, f.value));
        return std::nullopt;
    }
    if (!good) {
        Error(f.line, QStringLiteral("%1: expected three counts (judgement single multiple), got \"%2\"")
                          .arg(f.name, f.value));
        return std::nullopt;
    }
    return r;
}

std::optional<bool> Parser::YesNo(const Field& f) {
    const QString v = f.value.toLower();
    if (v == u"yes") return true;
    if (v == u"no") return false;
    Error(f.line, QStringLiteral("%1: expected yes or no, got \"%2\"").arg(f.name, f.value));
    return std::nullopt;
}

bool Parser::MediaName(const QString& text, int line, QString& name, QString& type) {
    const int dot = text.lastIndexOf(u'.');
    if (dot <= 0 || dot == text.size() - 1) {
        Error(line, QStringLiteral("media name \"%1\" must be name.ext").arg(text));
        return false;
    }
    name = text.left(dot).trimmed();
    type = text.mid(dot + 1).trimmed().toLower();
    for (QChar c : name) {
        if (c.isSpace() || c == u'/' || c == u'\\' || c == u'|') {
            Error(line, QStringLiteral("media name \"%1\" contains a blank or a path separator").arg(text));
            return false;
        }
    }
    return true;
}

void Parser::Chapter(const Block& b, int key) {
    CheckFields(
        b, {QStringLiteral("mark"), QStringLiteral("name"), QStringLiteral("desc"), QStringLiteral("short")});
    ChapterRecord c;
    c.id = key;
    c.at = At(b.line);
    if (const Field* f = Required(b, QStringLiteral("name"))) {
        c.name = f->value;
        if (c.name.isEmpty()) Error(f->line, QStringLiteral("name is empty"));
    }
    if (const Field* f = Get(b, QStringLiteral("mark"))) c.mark = f->value;
    if (const Field* f = Get(b, QStringLiteral("desc"))) c.desc = f->value;
    if (const Field* f = Get(b, QStringLiteral("short"))) c.shortDesc = f->value;
    model_.chapters.push_back(std::move(c));
}

void Parser::Exam(const Block& b, int key) {
    CheckFields(b, {QStringLiteral("subject"), QStringLiteral("cartype"), QStringLiteral("area"),
                    QStringLiteral("paper"), QStringLiteral("current"), QStringLiteral("facts")});
    ExamRecord e;
    e.chapter = key;
    e.at = At(b.line);
    if (const Field* f = Required(b, QStringLiteral("subject"))) {
        if (auto v = Int(*f)) {
            e.subject = *v;
            if (*v != 1 && *v != 3) Error(f->line, QStringLiteral("subject must be 1 or 3, got %1").arg(*v));
        }
    }
    if (const Field* f = Required(b, QStringLiteral("cartype"))) {
        if (auto v = Int(*f)) {
            e.carType = *v;
            if (*v != -1 && (*v < 1 || *v > 3))
                Error(f->line, QStringLiteral("cartype must be 1, 2, 3 or -1, got %1").arg(*v));
        }
    }
    if (const Field* f = Required(b, QStringLiteral("area"))) {
        if (auto v = Int(*f)) {
            e.area = *v;
            if (*v < -1) Error(f->line, QStringLiteral("area must be an area number or -1, got %1").arg(*v));
        }
    }
    if (const Field* f = Required(b, QStringLiteral("paper")))
        if (auto v = Triple(*f)) e.paper = *v;
    if (const Field* f = Get(b, QStringLiteral("current")))
        if (auto v = Triple(*f)) e.current = *v;
    if (const Field* f = Get(b, QStringLiteral("facts"))) {
        if (auto v = Triple(*f)) {
            e.facts = *v;
            e.factsGiven = true;
            e.factsAt = At(f->line);
        }
    }
    model_.exams.push_back(e);
}

void Parser::Question(const Block& b, int key) {
    static const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("D")};
    CheckFields(b, {QStringLiteral("chapter"), QStringLiteral("format"), QStringLiteral("stem"), letters[0],
                    letters[1], letters[2], letters[3], QStringLiteral("answer"), QStringLiteral("explain"),
                    QStringLiteral("media"), QStringLiteral("mark"), QStringLiteral("surplus"),
                    QStringLiteral("wrong"), QStringLiteral("tags")});
    QuestionRecord q;
    q.id = key;
    q.at = At(b.line);
    q.optionsAt = q.stemAt = q.answerAt = q.mediaAt = q.at;
    q.optionAt.fill(q.at);
    if (const Field* f = Required(b, QStringLiteral("chapter")))
        if (auto v = Int(*f)) q.chapter = *v;
    if (const Field* f = Required(b, QStringLiteral("format"))) {
        const QString v = f->value;
        if (v == u"1" || v == u"判断")
            q.format = 1;
        else if (v == u"2" || v == u"单选")
            q.format = 2;
        else if (v == u"3" || v == u"多选")
            q.format = 3;
        else
            Error(f->line, QStringLiteral("format must be 1/判断, 2/单选 or 3/多选, got \"%1\"").arg(v));
    }
    if (const Field* f = Required(b, QStringLiteral("stem"))) {
        q.stem = f->value;
        q.stemAt = At(f->line);
        if (q.stem.isEmpty()) Error(f->line, QStringLiteral("stem is empty"));
    }
    bool firstOption = true;
    for (int i = 0; i < 4; ++i) {
        if (const Field* f = Get(b, letters[i])) {
            q.options[i] = f->value;
            q.optionGiven[i] = true;
            q.optionAt[i] = At(f->line);
            if (firstOption) {
                q.optionsAt = At(f->line);
                firstOption = false;
            }
        }
    }
    if (const Field* f = Required(b, QStringLiteral("answer"))) {
        q.answer = f->value;
        q.answerAt = At(f->line);
    }
    if (const Field* f = Required(b, QStringLiteral("explain"))) {
        q.explain = f->value;
        if (q.explain.isEmpty()) Error(f->line, QStringLiteral("explain is empty"));
    }
    if (const Field* f = Get(b, QStringLiteral("media"))) {
        q.mediaAt = At(f->line);
        if (!f->value.isEmpty()) MediaName(f->value, f->line, q.mediaName, q.mediaType);
    }
    if (const Field* f = Get(b, QStringLiteral("mark"))) q.mark = f->value;
    if (const Field* f = Get(b, QStringLiteral("surplus")))
        if (auto v = YesNo(*f)) q.surplus = *v;
    if (const Field* f = Get(b, QStringLiteral("wrong")))
        if (auto v = YesNo(*f)) q.wrong = *v;
    if (const Field* f = Get(b, QStringLiteral("tags"))) {
        q.tagsAt = At(f->line);
        // Tags are separated by commas (ASCII or full-width) or 、.
        static const QRegularExpression separators(QStringLiteral("[,，、]"));
        for (const QString& part : f->value.split(separators)) {
            const QString tag = part.trimmed();
            if (tag.isEmpty())
                Error(f->line,
                      QStringLiteral("tags: an empty tag (two separators in a row, or one at an end)"));
            else if (q.tags.contains(tag))
                Error(f->line, QStringLiteral("tags: \"%1\" is given twice").arg(tag));
            else
                q.tags << tag;
        }
    }
    model_.questions.push_back(std::move(q));
}

void Parser::Finished(const Block& b, int key) {
    CheckFields(b, {QStringLiteral("chapter")});
    FinishedRecord r;
    r.subId = key;
    r.at = At(b.line);
    if (const Field* f = Required(b, QStringLiteral("chapter")))
        if (auto v = Int(*f)) r.chapter = *v;
    model_.finished.push_back(r);
}

void Parser::Topic(const Block& b, int key) {
    CheckFields(b, {QStringLiteral("area"), QStringLiteral("title"), QStringLiteral("item")},
                {QStringLiteral("item")});
    TopicRecord t;
    t.id = key;
    t.at = At(b.line);
    if (const Field* f = Required(b, QStringLiteral("area"))) {
        t.area = f->value;
        static const QStringList areas = {QStringLiteral("交通法规"), QStringLiteral("交通标志"),
                                          QStringLiteral("仪表图解"), QStringLiteral("考试指南")};
        if (!areas.contains(t.area))
            Error(f->line, QStringLiteral("area must be 交通法规, 交通标志, 仪表图解 or 考试指南, got \"%1\"")
                               .arg(t.area));
    }
    if (const Field* f = Required(b, QStringLiteral("title"))) {
        t.title = f->value;
        if (t.title.isEmpty()) Error(f->line, QStringLiteral("title is empty"));
    }
    for (const Field& f : b.fields) {
        if (f.name != u"item") continue;
        const QStringList parts = f.value.split(u'|');
        if (parts.size() < 2 || parts.size() > 3) {
            Error(f.line, QStringLiteral("item must be \"name.ext | caption | hint\""));
            continue;
        }
        TopicItem it;
        it.at = At(f.line);
        if (!MediaName(parts[0].trimmed(), f.line, it.name, it.type)) continue;
        it.caption = parts[1].trimmed();
        it.hint = parts.size() > 2 ? parts[2].trimmed() : QString();
        if (it.caption.isEmpty()) Error(f.line, QStringLiteral("item caption is empty"));
        t.items.push_back(std::move(it));
    }
    model_.topics.push_back(std::move(t));
}

} // namespace

void ParseBankSource(const QString& text, const QString& fileName, BankModel& model,
                     std::vector<BankError>& errors) {
    Parser(fileName, model, errors).Run(text);
}

bool ParseBankFile(const QString& path, BankModel& model, std::vector<BankError>& errors) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        errors.push_back({path, 0, QStringLiteral("cannot read the file: %1").arg(f.errorString())});
        return false;
    }
    QByteArray bytes = f.readAll();
    // Check the encoding line by line so that the error names the line; one error for the file,
    // at its first bad line, saying what the file held: not one for every consequence.
    int first = 0, bad = 0;
    std::map<QString, int> blocks; // "@chapter" etc. as far as they can be told
    qsizetype from = 0;
    for (int i = 0; from <= bytes.size(); ++i) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) end = bytes.size();
        QStringDecoder dec(QStringConverter::Utf8);
        const QString line = dec.decode(QByteArrayView(bytes).sliced(from, end - from));
        from = end + 1;
        if (dec.hasError()) {
            ++bad;
            if (first == 0) first = i + 1;
        }
        if (line.startsWith(u'@')) ++blocks[line.mid(1).section(u' ', 0, 0).trimmed().toLower()];
    }
    if (bad == 0) {
        const QString text = QString::fromUtf8(bytes);
        bytes = QByteArray(); // the text alone while it is parsed
        ParseBankSource(text, path, model, errors);
        return true;
    }
    QStringList held;
    for (const auto& [kind, n] : blocks)
        held << QStringLiteral("%1 %2 block(s)").arg(n).arg(kind);
    QString msg = QStringLiteral("line is not valid UTF-8");
    if (bad > 1) msg += QStringLiteral(" (nor are %1 more lines of this file)").arg(bad - 1);
    msg += QStringLiteral("; the whole file is left out");
    if (!held.isEmpty()) msg += QStringLiteral(": ") + held.join(QStringLiteral(", "));
    errors.push_back({path, first, msg});
    return false;
}
