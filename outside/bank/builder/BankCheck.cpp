#include "BankCheck.h"

#include "BankSql.h"
#include "BankTags.h"
#include "FieldCipher.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <set>

namespace {

QString FormatName(int format) {
    switch (format) {
    case 1:
        return QStringLiteral("judgement");
    case 2:
        return QStringLiteral("single-choice");
    default:
        return QStringLiteral("multiple-choice");
    }
}

QString Where(const SourcePlace& p) {
    return QStringLiteral("%1:%2").arg(p.file).arg(p.line);
}

// The media files a pack folder holds, as "stem.type" in lower case (jpeg written as jpg).
QString MediaKey(const QString& stem, QString type) {
    type = type.toLower();
    if (type == u"jpeg") type = QStringLiteral("jpg");
    return stem.toLower() + u'.' + type;
}

class Checker {
public:
    Checker(const BankModel& m, const BankBuildOptions& o, std::vector<BankError>& e, QStringList& n)
        : m_(m), opt_(o), errors_(e), notes_(n) {}

    void Run() {
        counts_ = CountQuestions(m_);
        Chapters();
        Questions();
        Exams();
        UnusedChapters();
        BankRows();
        Finished();
        Topics();
        Tags();
        Media();
        if (opt_.checkExamTotals) Totals();
    }

private:
    void Error(const SourcePlace& at, const QString& msg) { errors_.push_back({at.file, at.line, msg}); }

    // Unknown tags are errors (a misspelt one would make a drill of its own); questions without a
    // tag are noted, since no drill offers them.
    void Tags() {
        QStringList untagged;
        int tagged = 0;
        for (const QuestionRecord& q : m_.questions) {
            for (const QString& t : q.tags)
                if (BankTagId(t) == 0)
                    Error(q.tagsAt, QStringLiteral("question %1: unknown tag \"%2\" (the tags are: %3)")
                                        .arg(q.id)
                                        .arg(t, BankTagNames().join(u'、')));
            if (q.tags.isEmpty())
                untagged << QString::number(q.id);
            else
                ++tagged;
        }
        if (tagged == 0 && !m_.questions.empty())
            notes_ << QStringLiteral("no question has tags: the bank offers no topic drills");
        else if (!untagged.isEmpty())
            notes_ << QStringLiteral("%1 question(s) without tags: %2")
                          .arg(untagged.size())
                          .arg(untagged.join(u' '));
    }

    void Chapters() {
        for (const ChapterRecord& c : m_.chapters) {
            auto [it, fresh] = chapters_.emplace(c.id, &c);
            if (!fresh)
                Error(c.at, QStringLiteral("chapter %1 is defined twice (first at %2)")
                                .arg(c.id)
                                .arg(Where(it->second->at)));
        }
    }

    bool ChapterKnown(int id) const { return chapters_.count(id) != 0; }

    void Stored(const QString& text, const SourcePlace& at, const QString& what) {
        if (CodeToStr(StrToCode(text)) != text)
            Error(at, QStringLiteral("%1 cannot be stored: it holds characters outside GBK").arg(what));
    }

    void Questions() {
        static const char* const letters[] = {"A", "B", "C", "D"};
        for (const QuestionRecord& q : m_.questions) {
            auto [it, fresh] = questions_.emplace(q.id, &q);
            if (!fresh)
                Error(q.at, QStringLiteral("question %1 is defined twice (first at %2)")
                                .arg(q.id)
                                .arg(Where(it->second->at)));
            if (q.chapter != 0 && !ChapterKnown(q.chapter))
                Error(q.at,
                      QStringLiteral("question %1: chapter %2 is not defined").arg(q.id).arg(q.chapter));
            Stored(q.stem, q.stemAt, QStringLiteral("stem"));
            if (q.format == 1) {
                for (int i = 0; i < 4; ++i)
                    if (q.optionGiven[i])
                        Error(q.optionAt[i],
                              QStringLiteral("question %1: a judgement question takes no options (%2)")
                                  .arg(q.id)
                                  .arg(QLatin1String(letters[i])));
                if (q.answer != u"对" && q.answer != u"错")
                    Error(q.answerAt,
                          QStringLiteral(
                              "question %1: answer of a judgement question must be 对 or 错, got \"%2\"")
                              .arg(q.id)
                              .arg(q.answer));
            } else if (q.format == 2 || q.format == 3) {
                ChoiceOptions(q, letters);
                ChoiceAnswer(q);
            }
            if (!q.answer.isEmpty()) Stored(q.answer, q.answerAt, QStringLiteral("answer"));
            if (!q.mediaType.isEmpty()) {
                static const QStringList types = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                  QStringLiteral("png"), QStringLiteral("bmp"),
                                                  QStringLiteral("gif"), QStringLiteral("swf")};
                if (!types.contains(q.mediaType))
                    Error(
                        q.mediaAt,
                        QStringLiteral("question %1: media type \"%2\" is not a picture (jpg, png, bmp, gif) "
                                       "or an animation (swf)")
                            .arg(q.id)
                            .arg(q.mediaType));
            }
        }
    }

    void ChoiceOptions(const QuestionRecord& q, const char* const letters[]) {
        for (int i = 0; i < 4; ++i) {
            if (!q.optionGiven[i]) {
                Error(q.at,
                      QStringLiteral("question %1: option %2 is missing (a choice question has four options)")
                          .arg(q.id)
                          .arg(QLatin1String(letters[i])));
            } else if (q.options[i].isEmpty()) {
                Error(q.optionAt[i], QStringLiteral("question %1: option %2 is empty")
                                         .arg(q.id)
                                         .arg(QLatin1String(letters[i])));
            } else {
                Stored(q.options[i], q.optionAt[i],
                       QStringLiteral("option %1").arg(QLatin1String(letters[i])));
                for (int j = 0; j < i; ++j)
                    if (q.optionGiven[j] && q.options[j] == q.options[i])
                        Error(q.optionAt[i], QStringLiteral("question %1: options %2 and %3 are the same")
                                                 .arg(q.id)
                                                 .arg(QLatin1String(letters[j]), QLatin1String(letters[i])));
            }
        }
    }

    void ChoiceAnswer(const QuestionRecord& q) {
        const QString& a = q.answer;
        bool good = !a.isEmpty();
        for (int i = 0; good && i < a.size(); ++i)
            good = a[i] >= u'A' && a[i] <= u'D' && (i == 0 || a[i - 1] < a[i]);
        if (q.format == 2 && (!good || a.size() != 1))
            Error(q.answerAt,
                  QStringLiteral(
                      "question %1: answer of a single-choice question must be one letter A-D, got \"%2\"")
                      .arg(q.id)
                      .arg(a));
        if (q.format == 3 && (!good || a.size() < 2))
            Error(q.answerAt,
                  QStringLiteral("question %1: answer of a multiple-choice question must be two to four "
                                 "letters A-D in alphabetical order, got \"%2\"")
                      .arg(q.id)
                      .arg(a));
    }

    void Exams() {
        std::map<std::array<int, 4>, const ExamRecord*> seen;
        for (const ExamRecord& e : m_.exams) {
            if (!ChapterKnown(e.chapter))
                Error(e.at, QStringLiteral("exam row: chapter %1 is not defined").arg(e.chapter));
            auto [it, fresh] = seen.emplace(std::array<int, 4>{e.chapter, e.subject, e.carType, e.area}, &e);
            if (!fresh)
                Error(e.at, QStringLiteral("exam row for chapter %1 repeats the row at %2")
                                .arg(e.chapter)
                                .arg(Where(it->second->at)));
            if ((e.carType == -1) == (e.area == -1))
                notes_ << QStringLiteral("%1: exam row of chapter %2 has %3, so it belongs to no bank")
                              .arg(Where(e.at))
                              .arg(e.chapter)
                              .arg(e.carType == -1 ? QStringLiteral("both cartype and area -1")
                                                   : QStringLiteral("both cartype and area set"));
            const std::array<int, 3> facts = counts_[e.chapter].all;
            for (int f = 0; f < 3; ++f) {
                if (e.factsGiven && e.facts[f] != facts[f])
                    Error(e.factsAt, QStringLiteral("chapter %1 has %2 %3 questions, but facts says %4")
                                         .arg(e.chapter)
                                         .arg(facts[f])
                                         .arg(FormatName(f + 1))
                                         .arg(e.facts[f]));
                if (e.paper[f] > facts[f])
                    Error(e.at, QStringLiteral(
                                    "chapter %1: a paper draws %2 %3 questions, but the chapter has only %4")
                                    .arg(e.chapter)
                                    .arg(e.paper[f])
                                    .arg(FormatName(f + 1))
                                    .arg(facts[f]));
            }
        }
    }

    // Questions of a chapter that no exam row names are in no bank: legal, but worth a word.
    void UnusedChapters() {
        std::set<int> inRows;
        for (const ExamRecord& e : m_.exams)
            inRows.insert(e.chapter);
        for (const auto& [chapter, c] : counts_)
            if (ChapterKnown(chapter) && !inRows.count(chapter))
                notes_ << QStringLiteral(
                              "%1: chapter %2 has %3 questions but no exam row, so no bank shows them")
                              .arg(Where(chapters_.at(chapter)->at))
                              .arg(chapter)
                              .arg(c.all[0] + c.all[1] + c.all[2]);
    }

    // Rows passing the bank filter of (subject, class, area).
    std::vector<const ExamRecord*> BankRowsOf(int subject, int carType, int area) const {
        std::vector<const ExamRecord*> r;
        for (const ExamRecord& e : m_.exams)
            if (e.subject == subject &&
                ((e.carType == carType && e.area == -1) || (e.carType == -1 && e.area == area)))
                r.push_back(&e);
        return r;
    }

    std::set<int> Subjects() const {
        std::set<int> s;
        for (const ExamRecord& e : m_.exams)
            s.insert(e.subject);
        return s;
    }

    std::set<int> AreasOf(int subject) const {
        std::set<int> a;
        for (const ExamRecord& e : m_.exams)
            if (e.subject == subject && e.carType == -1 && e.area != -1) a.insert(e.area);
        return a;
    }

    // An area that no row names and that adds no extra part.
    int PlainArea(const std::set<int>& areas) const {
        int a = 0;
        while (areas.count(a) || !ExamPaperExtras(TBankScope{1, 1, a}).empty())
            ++a;
        return a;
    }

    // At most one row per chapter in any bank: a class row and an area row of the same chapter
    // would both pass the filter.
    void BankRows() {
        std::set<std::pair<const ExamRecord*, const ExamRecord*>> reported;
        for (int s : Subjects()) {
            std::set<int> areas = AreasOf(s);
            areas.insert(PlainArea(areas));
            for (int c = 1; c <= 3; ++c) {
                for (int a : areas) {
                    std::map<int, const ExamRecord*> first;
                    for (const ExamRecord* e : BankRowsOf(s, c, a)) {
                        auto [it, fresh] = first.emplace(e->chapter, e);
                        if (!fresh && reported.insert({it->second, e}).second && !SameRow(*it->second, *e))
                            Error(e->at,
                                  QStringLiteral(
                                      "chapter %1 has two exam rows in the bank of subject %2, class %3, "
                                      "area %4 (the other at %5)")
                                      .arg(e->chapter)
                                      .arg(s)
                                      .arg(c)
                                      .arg(a)
                                      .arg(Where(it->second->at)));
                    }
                }
            }
        }
    }

    // Exact repeats are reported once, by Exams().
    static bool SameRow(const ExamRecord& a, const ExamRecord& b) {
        return a.chapter == b.chapter && a.subject == b.subject && a.carType == b.carType && a.area == b.area;
    }

    void Finished() {
        std::map<std::pair<int, int>, const FinishedRecord*> seen;
        for (const FinishedRecord& f : m_.finished) {
            if (!questions_.count(f.subId))
                Error(f.at, QStringLiteral("finished: question %1 is not defined").arg(f.subId));
            if (f.chapter != 0 && !ChapterKnown(f.chapter))
                Error(f.at, QStringLiteral("finished: chapter %1 is not defined").arg(f.chapter));
            auto [it, fresh] = seen.emplace(std::pair{f.subId, f.chapter}, &f);
            if (!fresh)
                Error(f.at, QStringLiteral("finished: question %1 under chapter %2 repeats the row at %3")
                                .arg(f.subId)
                                .arg(f.chapter)
                                .arg(Where(it->second->at)));
        }
    }

    void Topics() {
        static const QStringList types = {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("png"),
                                          QStringLiteral("gif"), QStringLiteral("swf"), QStringLiteral("txt"),
                                          QStringLiteral("rtf")};
        std::map<int, const TopicRecord*> seen;
        for (const TopicRecord& t : m_.topics) {
            auto [it, fresh] = seen.emplace(t.id, &t);
            if (!fresh)
                Error(t.at, QStringLiteral("topic %1 is defined twice (first at %2)")
                                .arg(t.id)
                                .arg(Where(it->second->at)));
            for (const TopicItem& i : t.items)
                if (!types.contains(i.type))
                    Error(i.at,
                          QStringLiteral("item type \"%1\" is not one of jpg, bmp, png, gif, swf, txt, rtf")
                              .arg(i.type));
        }
    }

    // The media of one pack folder, or nullptr (with a note) when the folder is not there.
    const std::set<QString>* Pack(const QString& pack) {
        auto it = packs_.find(pack);
        if (it != packs_.end()) return it->second ? &*it->second : nullptr;
        QDir dir(QDir(opt_.mediaRoot).filePath(pack));
        std::optional<std::set<QString>> files;
        if (dir.exists()) {
            files.emplace();
            for (const QFileInfo& fi : dir.entryInfoList(QDir::Files))
                files->insert(MediaKey(fi.completeBaseName(), fi.suffix()));
            if (pack == u"LawPagePack") {
                // Law pages not generated yet are accepted from their hand-written sources.
                QDir src(QDir(opt_.mediaRoot).filePath(QStringLiteral("../law/src")));
                for (const QFileInfo& fi : src.entryInfoList(QDir::Files)) {
                    const QString type =
                        fi.suffix().toLower() == u"page" ? QStringLiteral("jpg") : fi.suffix();
                    files->insert(MediaKey(fi.completeBaseName(), type));
                }
            }
        } else {
            notes_ << QStringLiteral("media of %1 not checked: %2 does not exist").arg(pack, dir.path());
        }
        auto [ins, _] = packs_.emplace(pack, std::move(files));
        return ins->second ? &*ins->second : nullptr;
    }

    void Media() {
        if (opt_.mediaRoot.isEmpty()) {
            notes_ << QStringLiteral("media names not checked: no media root given");
            return;
        }
        // A root that was given but is not there would skip every media check without a word.
        if (!QFileInfo(opt_.mediaRoot).isDir()) {
            Error({opt_.mediaRoot, 0},
                  QStringLiteral("media root %1 is not a folder: no media name could be checked")
                      .arg(opt_.mediaRoot));
            return;
        }
        for (const QuestionRecord& q : m_.questions) {
            if (q.mediaName.isEmpty()) continue;
            if (const auto* files = Pack(QStringLiteral("QuestionArt")))
                if (!files->count(MediaKey(q.mediaName, q.mediaType)))
                    Error(q.mediaAt, QStringLiteral("question %1: media %2.%3 is not in QuestionArt")
                                         .arg(q.id)
                                         .arg(q.mediaName, q.mediaType));
        }
        for (const TopicRecord& t : m_.topics) {
            QString pack;
            if (t.area == u"交通标志")
                pack = QStringLiteral("RoadMarkerPack");
            else if (t.area == u"交通法规")
                pack = QStringLiteral("LawPagePack");
            else
                continue; // the other study areas are served by no pack
            const auto* files = Pack(pack);
            if (!files) continue;
            if (pack == u"RoadMarkerPack" &&
                !files->count(MediaKey(QStringLiteral("J%1").arg(t.id), QStringLiteral("jpg"))))
                Error(
                    t.at,
                    QStringLiteral("topic %1: its tile picture J%1.jpg is not in RoadMarkerPack").arg(t.id));
            for (const TopicItem& i : t.items)
                if (!files->count(MediaKey(i.name, i.type)))
                    Error(i.at, QStringLiteral("item %1.%2 is not in %3").arg(i.name, i.type, pack));
        }
    }

    // Questions of `chapter` and `format` a draw can take: not surplus, not excluded under
    // `excludedUnder` (0: no exclusions).
    int Eligible(int chapter, int format, int excludedUnder) const {
        std::set<int> excluded;
        for (const FinishedRecord& f : m_.finished)
            if (excludedUnder != 0 && f.chapter == excludedUnder) excluded.insert(f.subId);
        int n = 0;
        for (const QuestionRecord& q : m_.questions)
            if (q.chapter == chapter && q.format == format && !q.surplus && !excluded.count(q.id)) ++n;
        return n;
    }

    void Totals() {
        for (int s : Subjects()) {
            if (s != 1 && s != 3) continue;
            std::set<int> areas = AreasOf(s);
            if (areas.empty()) areas.insert(PlainArea(areas));
            const int expected = s == 1 ? 100 : 50;
            for (int c = 1; c <= 3; ++c) {
                const ExamRecord* classRow = nullptr;
                for (const ExamRecord& e : m_.exams)
                    if (e.subject == s && e.carType == c && e.area == -1 && !classRow) classRow = &e;
                if (!classRow) continue;
                for (int a : areas)
                    Paper(s, c, a, expected, *classRow);
            }
        }
    }

    void Paper(int s, int c, int a, int expected, const ExamRecord& classRow) {
        int chaptersTotal = 0;
        for (const ExamRecord* e : BankRowsOf(s, c, a)) {
            const std::array<int, 3> facts = counts_[e->chapter].all;
            for (int f = 0; f < 3; ++f) {
                const int n = e->paper[f];
                if (n <= 0) continue;
                chaptersTotal += n;
                // When facts - current < paper, every generation first deletes the exclusions.
                const bool reset = facts[f] - e->current[f] < n;
                const int avail = Eligible(e->chapter, f + 1, reset ? 0 : e->chapter);
                if (avail < n)
                    Error(e->at,
                          QStringLiteral(
                              "subject %1, class %2, area %3: chapter %4 draws %5 %6 questions, but only "
                              "%7 can be drawn (surplus and finished questions left out)")
                              .arg(s)
                              .arg(c)
                              .arg(a)
                              .arg(e->chapter)
                              .arg(n)
                              .arg(FormatName(f + 1))
                              .arg(avail));
            }
        }
        int extrasTotal = 0;
        for (const TExamPaperExtra& x : ExamPaperExtras(TBankScope{s, c, a})) {
            extrasTotal += x.Count;
            const int avail = Eligible(x.ChapterID, x.SubFormatID, x.ExcludedUnderChapterID);
            if (avail < x.Count)
                Error(
                    classRow.at,
                    QStringLiteral("subject %1, class %2, area %3: the extra part draws %4 %5 questions from "
                                   "chapter %6, but only %7 can be drawn")
                        .arg(s)
                        .arg(c)
                        .arg(a)
                        .arg(x.Count)
                        .arg(FormatName(x.SubFormatID))
                        .arg(x.ChapterID)
                        .arg(avail));
        }
        if (chaptersTotal + extrasTotal != expected)
            Error(classRow.at,
                  QStringLiteral("subject %1, class %2, area %3: a paper draws %4 questions (chapters %5, "
                                 "extra draws %6), expected %7")
                      .arg(s)
                      .arg(c)
                      .arg(a)
                      .arg(chaptersTotal + extrasTotal)
                      .arg(chaptersTotal)
                      .arg(extrasTotal)
                      .arg(expected));
    }

    const BankModel& m_;
    const BankBuildOptions& opt_;
    std::vector<BankError>& errors_;
    QStringList& notes_;
    std::map<int, ChapterCounts> counts_;
    std::map<int, const ChapterRecord*> chapters_;
    std::map<int, const QuestionRecord*> questions_;
    std::map<QString, std::optional<std::set<QString>>> packs_;
};

} // namespace

std::map<int, ChapterCounts> CountQuestions(const BankModel& model) {
    std::map<int, ChapterCounts> r;
    for (const QuestionRecord& q : model.questions)
        if (q.format >= 1 && q.format <= 3) ++r[q.chapter].all[q.format - 1];
    return r;
}

void CheckBank(const BankModel& model, const BankBuildOptions& options, std::vector<BankError>& errors,
               QStringList& notes) {
    Checker(model, options, errors, notes).Run();
}
