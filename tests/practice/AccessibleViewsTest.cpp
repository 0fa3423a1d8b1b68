// The question grid and the progress bar as assistive tools read them: a name, a description of
// where the learner stands and a value, all following the controls' state.
#include "FieldCipher.h"
#include "QuestionSet.h"
#include "uAccessibleViews.h"
#include "uPlanBar.h"
#include "uSubGrid.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <gtest/gtest.h>

namespace {

TSubs threeQuestions() {
    TSubs subs(4);
    for (int n = 1; n <= 3; ++n) {
        subs[static_cast<std::size_t>(n)].SubFormatID = 1;
        subs[static_cast<std::size_t>(n)].SubAnswer = StrToCode(QStringLiteral("对"));
    }
    return subs;
}

TEST(AccessibleViews, DescriptionsSayWhereTheLearnerStands) {
    TSubs subs = threeQuestions();
    EXPECT_EQ(GridDescription(1, 3, &subs, false), QStringLiteral("第1题，共3题，已答0题，答对0题"));
    EXPECT_EQ(GridDescription(0, 0, &subs, false), QStringLiteral("没有试题"));
    EXPECT_EQ(GridDescription(2, 3, nullptr, true), QStringLiteral("第2题，共3题，已答0题"));
    EXPECT_EQ(PlanDescription(2, 3, 67), QStringLiteral("第2题，共3题，67%"));
    EXPECT_EQ(PlanDescription(0, 0, 0), QStringLiteral("没有试题"));
}

TEST(AccessibleViews, GridAndBarReportLiveValues) {
    TSubs subs = threeQuestions();
    bool exam = false;
    TSubGrid grid;
    grid.SetSource(&subs, [&exam] { return exam; });
    grid.SetCells(1, 3);
    TPlanBar bar;
    bar.SetTotalParts(3);
    bar.SetPartsComplete(1);

    QAccessibleInterface* g = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->role(), QAccessible::List);
    EXPECT_EQ(g->text(QAccessible::Name), QStringLiteral("考题列表"));
    ASSERT_NE(g->valueInterface(), nullptr);
    EXPECT_EQ(g->valueInterface()->currentValue().toInt(), 1);
    EXPECT_EQ(g->valueInterface()->maximumValue().toInt(), 3);

    // Question 1 answered right, question 2 wrong, the learner on question 3.
    subs[1].MyAnswer = QStringLiteral("对");
    subs[2].MyAnswer = QStringLiteral("错");
    grid.SetCurrentCell(0, 2);
    EXPECT_EQ(g->valueInterface()->currentValue().toInt(), 3);
    EXPECT_EQ(g->text(QAccessible::Description), QStringLiteral("第3题，共3题，已答2题，答对1题"));
    exam = true;
    EXPECT_EQ(g->text(QAccessible::Description), QStringLiteral("第3题，共3题，已答2题"))
        << "exam answers stay unseen";

    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->role(), QAccessible::ProgressBar);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("答题进度"));
    ASSERT_NE(b->valueInterface(), nullptr);
    EXPECT_EQ(b->valueInterface()->currentValue().toInt(), bar.Percent());
    bar.SetPartsComplete(3);
    EXPECT_EQ(b->valueInterface()->currentValue().toInt(), 100);
    EXPECT_EQ(b->text(QAccessible::Description), QStringLiteral("第3题，共3题，100%"));
}

} // namespace
