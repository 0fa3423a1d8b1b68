// The texts of chapter practice: tile caption and hint, and the title cut from the hint.
#include "ChapterList.h"

#include <gtest/gtest.h>

TEST(ChapterTexts, CaptionAndHint) {
    const QString caption = ChapterCaption(QStringLiteral("一"), QStringLiteral("道路交通安全法律"),
                                           QStringLiteral("法律法规"), QStringLiteral("52"));
    EXPECT_EQ(caption, QStringLiteral("一.道路交通安全法律：法律法规(52题)"));
    EXPECT_EQ(ChapterHint(caption), QStringLiteral("章节练习：一.道路交通安全法律：法律法规(52题)"));
    EXPECT_EQ(ChapterCondition(7), QStringLiteral("and s.ChapterID = 7"));
}

TEST(ChapterTexts, TitleCutFromTheHint) {
    const QString long35 = QString(35, QChar(u'章'));
    const struct {
        const char* name;
        QString mark, chapter, desc;
        QString title;
    } cases[] = {
        {"short", QStringLiteral("1"), QStringLiteral("驾驶证"), QStringLiteral("申领"),
         QStringLiteral("驾驶证：申领")},
        {"exactly 35 kept", QStringLiteral("2"), QString(20, QChar(u'名')), QString(14, QChar(u'述')),
         QString(20, QChar(u'名')) + QStringLiteral("：") + QString(14, QChar(u'述'))},
        {"36 cut to 35", QStringLiteral("3"), QString(20, QChar(u'名')), QString(15, QChar(u'述')),
         QString(20, QChar(u'名')) + QStringLiteral("：") + QString(14, QChar(u'述')) +
             QStringLiteral("...")},
        {"mixed widths count one each", QStringLiteral("4"), QStringLiteral("ABC道路交通安全法律法规和规章"),
         QStringLiteral("Road traffic safety 123"),
         QStringLiteral("ABC道路交通安全法律法规和规章：Road traffic safet...")},
        {"mark with a period", QStringLiteral("1.2"), QStringLiteral("信号灯"), QStringLiteral("含义"),
         QStringLiteral("2.信号灯：含义")},
        {"name without description", QStringLiteral("5"), QStringLiteral("地方法规"), QString(),
         QStringLiteral("地方法规：")},
        {"outside the basic plane", QStringLiteral("6"), QString(34, QChar(u'名')), QStringLiteral("𠀀𠀀"),
         QString(34, QChar(u'名')) + QStringLiteral("：...")},
    };
    for (const auto& c : cases) {
        const QString hint = ChapterHint(ChapterCaption(c.mark, c.chapter, c.desc, QStringLiteral("12")));
        EXPECT_EQ(ChapterTitle(hint), c.title) << c.name << ": " << ChapterTitle(hint).toStdString();
    }
    EXPECT_EQ(ChapterTitle(QStringLiteral("章节练习：") + long35),
              QStringLiteral("章节练习：") + long35.left(30) + QStringLiteral("..."))
        << "no period: the whole cut hint";
}
