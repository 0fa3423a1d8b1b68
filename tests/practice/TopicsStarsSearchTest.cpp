// Topic drills, starred questions and search on built banks, without a window: the tag counts of the
// selected bank and their sets, a bank built without tags, starring and its chapters, and the
// search index (folding, narrowing, scope, decoded options).
#include "Bookmarks.h"
#include "PracticeSession.h"
#include "QuestionSearch.h"
#include "TestBank.h"
#include "TopicDrill.h"
#include "uDataModule.h"

#include <gtest/gtest.h>

using namespace testbank;

namespace {

// A question written out with its tags (empty: no tags field).
QString tagged(int id, int chapter, const QString& tags, const QString& stem, bool surplus = false) {
    QString t =
        QStringLiteral("@question %1\nchapter: %2\nformat: 判断\nstem: %3\nanswer: 对\nexplain: 解析%1\n")
            .arg(id)
            .arg(chapter)
            .arg(stem);
    if (!tags.isEmpty()) t += QStringLiteral("tags: ") + tags + u'\n';
    if (surplus) t += QStringLiteral("surplus: yes\n");
    return t + u'\n';
}

class Front : public TPracticeFrontEnd {
public:
    void LoadQuestionSet(TLocalQuery& q) override { subs = ReadQuestionSet(q, kModeChapter, 1); }
    void BeginQuestionSet() override { began = true; }
    void ResumeQuestionSet() override {}
    void Tell(const QString& text, BoxIcon) override { told << text; }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (std::size_t i = 1; i < subs.size(); ++i)
            out.push_back(subs[i].SubID);
        return out;
    }
    TSubs subs{1};
    bool began = false;
    QStringList told;
};

// Chapters 1 and 2 in the bank (subject 1, class 1), chapter 3 of subject 3 only.
class Topics : public BankFixture {
protected:
    void SetUp() override {
        Source s;
        s.chapter(1).exam(1, 1, 1, -1, 1, 0, 0);
        s.chapter(2).exam(2, 1, 1, -1, 1, 0, 0);
        s.chapter(3).exam(3, 3, 1, -1, 1, 0, 0);
        build(s.text() +
              tagged(101, 1, QStringLiteral("速度、高速公路"), QStringLiteral("高速公路最高时速120公里")) +
              tagged(102, 1, QStringLiteral("速度"), QStringLiteral("城市道路限速")) +
              tagged(103, 1, QStringLiteral("速度"), QStringLiteral("多余的速度题"), true) +
              tagged(201, 2, QStringLiteral("交通标志,信号灯"), QStringLiteral("红灯亮时")) +
              tagged(202, 2, QString(), QStringLiteral("没有分类的题")) +
              tagged(301, 3, QStringLiteral("速度"), QStringLiteral("科目四的速度题")));
        selectBank(1, 1, 1);
    }
    TBankScope bank1{1, 1, 1};
    Front front;
};

TEST_F(Topics, CountsAreTheSelectedBanksPractiseableQuestions) {
    ASSERT_TRUE(BankHasTags(dm->adocLocal));
    // The surplus question and the other subject's question are not counted; tags in list order.
    const std::vector<TTagCount> expected{{1, QStringLiteral("速度"), 2},
                                          {7, QStringLiteral("交通标志"), 1},
                                          {10, QStringLiteral("信号灯"), 1},
                                          {14, QStringLiteral("高速公路"), 1}};
    EXPECT_EQ(ReadTagCounts(dm->adocLocal, bank1), expected);
    EXPECT_EQ(TagCaption(expected[0]), QStringLiteral("速度（2题）"));
}

TEST_F(Topics, ATagIsPractisedLikeAChapter) {
    TPracticeSession s(dm->adocLocal, bank1, front);
    ASSERT_TRUE(s.LoadTagSet(1));
    EXPECT_TRUE(front.began);
    EXPECT_EQ(front.ids(), (std::vector<int>{101, 102}));
    // A tag with no question in the bank: the loaders' message, nothing loaded.
    Front none;
    TPracticeSession t(dm->adocLocal, bank1, none);
    EXPECT_FALSE(t.LoadTagSet(17));
    EXPECT_EQ(none.told, QStringList{QStringLiteral("没有相关试题，请重新选择！")});
}

TEST_F(Topics, ABankBuiltWithoutTheTablesHasNoTags) {
    exec(QStringLiteral("drop table SubTag"));
    exec(QStringLiteral("drop table SubTagName"));
    EXPECT_FALSE(BankHasTags(dm->adocLocal));
    EXPECT_TRUE(ReadTagCounts(dm->adocLocal, bank1).empty());
}

TEST_F(Topics, StarsAreKeptPerQuestionAndListedByChapter) {
    EXPECT_FALSE(IsStarred(dm->adocLocal, 101)); // before the table exists
    EXPECT_TRUE(ReadStarChapters(dm->adocLocal, bank1).empty());
    const QDateTime now = QDateTime::currentDateTime();
    for (int id : {101, 201, 202, 301})
        ASSERT_TRUE(SetStarred(dm->adocLocal, id, true, now));
    ASSERT_TRUE(SetStarred(dm->adocLocal, 101, true, now)); // twice is once
    ASSERT_TRUE(SetStarred(dm->adocLocal, 202, false, now));
    EXPECT_TRUE(IsStarred(dm->adocLocal, 101));
    EXPECT_FALSE(IsStarred(dm->adocLocal, 202));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SubStar")), 3);
    // Subject 3's question is not the selected bank's.
    const std::vector<TStarChapter> expected{{1, QStringLiteral("1"), QStringLiteral("第1章"), 1},
                                             {2, QStringLiteral("2"), QStringLiteral("第2章"), 1}};
    EXPECT_EQ(ReadStarChapters(dm->adocLocal, bank1), expected);

    TPracticeSession s(dm->adocLocal, bank1, front);
    ASSERT_TRUE(s.LoadStarSet(0));
    EXPECT_EQ(front.ids(), (std::vector<int>{101, 201}));
    ASSERT_TRUE(s.LoadStarSet(2));
    EXPECT_EQ(front.ids(), (std::vector<int>{201}));
}

TEST(SearchFold, FullWidthBlanksAndCase) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"５０ＫＭ／ｈ", u"50km/h"},
        {u"  实习期\u3000 12个月 ", u"实习期 12个月"},
        {u"ABS", u"abs"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldForSearch(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
    EXPECT_EQ(StemStart(QStringLiteral("一二三四五"), 3), QStringLiteral("一二三…"));
    EXPECT_EQ(StemStart(QStringLiteral("一二三"), 3), QStringLiteral("一二三"));
}

std::vector<int> subIDs(TSearchIndex& index, const QString& query) {
    std::vector<int> out;
    for (int i : index.Find(query))
        out.push_back(index.Entry(i).subID);
    return out;
}

TEST(SearchIndex, WordsOfStemOptionsAndExplanation) {
    TSearchIndex index;
    index.Add(1, 1, QStringLiteral("一.法规"), QStringLiteral("实习期是多长时间？"),
              {QStringLiteral("6个月"), QStringLiteral("12个月")},
              QStringLiteral("初次申领后的12个月为实习期。"));
    index.Add(2, 1, QStringLiteral("一.法规"), QStringLiteral("高速公路最低车速是多少？"), {},
              QStringLiteral("每小时６０公里。"));
    index.Add(3, 2, QStringLiteral("二.信号"), QStringLiteral("红灯亮时不准通行。"), {},
              QStringLiteral("解析"));
    const struct {
        const char* query;
        std::vector<int> ids;
    } cases[] = {
        {"实习期", {1}},     {"12", {1}}, // digits in options and explanation
        {"60公里", {2}},                  // full-width digits as written
        {"１２个月", {1}},                // typed full-width
        {"车速 60", {2}},                 // every word
        {"车速 红灯", {}},                // words from two questions
        {"12个月为", {1}},                // explanation
        {"月 时", {1}},                   // across words of one question
        {"时间？6个", {}},                // no word spans two fields
        {"   ", {}},                      // no words
        {"' or 1=1 --", {}},              // just text
    };
    for (const auto& c : cases)
        EXPECT_EQ(subIDs(index, QString::fromUtf8(c.query)), c.ids) << c.query;
}

TEST(SearchIndex, TypingNarrowsToTheSameHitsAsAFreshSearch) {
    TSearchIndex typed, fresh;
    const QStringList stems{QStringLiteral("驾驶机动车通过人行横道"), QStringLiteral("驾驶人饮酒后"),
                            QStringLiteral("机动车在高速公路上"), QStringLiteral("人行横道信号灯")};
    for (int i = 0; i < stems.size(); ++i) {
        typed.Add(i + 1, 1, QString(), stems[i], {}, QString());
        fresh.Add(i + 1, 1, QString(), stems[i], {}, QString());
    }
    QString query;
    for (QChar c : QStringLiteral("人行 横道信")) {
        query += c;
        TSearchIndex again = fresh; // a copy that never saw the shorter queries
        EXPECT_EQ(subIDs(typed, query), subIDs(again, query)) << query.toStdString();
    }
    // Deleting a character searches everything again.
    EXPECT_EQ(subIDs(typed, QStringLiteral("驾驶")), (std::vector<int>{1, 2}));
    EXPECT_EQ(subIDs(typed, QStringLiteral("机动车")), (std::vector<int>{1, 3}));
    typed.SetScope({3, 4});
    EXPECT_EQ(subIDs(typed, QStringLiteral("机动车")), (std::vector<int>{3}));
    typed.ClearScope();
    EXPECT_EQ(subIDs(typed, QStringLiteral("机动车")), (std::vector<int>{1, 3}));
}

TEST_F(Topics, TheIndexDecodesTheBankAndTheScopeIsTheBanks) {
    TSearchIndex index;
    index.Load(dm->adocLocal);
    EXPECT_EQ(index.Size(), 6);
    EXPECT_EQ(subIDs(index, QStringLiteral("速度题")), (std::vector<int>{103, 301}));
    EXPECT_EQ(index.Entry(0).chapter, QStringLiteral("1.第1章"));
    // The selected bank: neither the surplus question nor the other subject's.
    index.SetScope(ReadBankQuestionIds(dm->adocLocal, bank1));
    EXPECT_TRUE(subIDs(index, QStringLiteral("速度题")).empty());
    EXPECT_EQ(subIDs(index, QStringLiteral("限速")), (std::vector<int>{102}));
    TPracticeSession session(dm->adocLocal, bank1, front);
    ASSERT_TRUE(session.LoadFoundSet({201, 101}));
    EXPECT_EQ(front.ids(), (std::vector<int>{101, 201}));
}

TEST_F(Topics, TheIndexFindsDecodedOptions) {
    Source s;
    s.chapter(9).exam(9, 1, 2, -1, 0, 1, 0).questions(9, 2, 900, 1);
    TestBank other;
    other.Build(s);
    auto otherDm = other.OpenDataModule();
    TSearchIndex index;
    index.Load(otherDm->adocLocal);
    EXPECT_EQ(subIDs(index, option(900, 2)), (std::vector<int>{900}));
}

} // namespace
