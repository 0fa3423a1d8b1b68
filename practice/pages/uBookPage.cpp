#include "uBookPage.h"

#include "MessageBox.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"
#include "uPathBar.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uRecordLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString ChapterText(const TBookChapter& c) {
    return c.mark.isEmpty() ? c.name : c.mark + QStringLiteral(". ") + c.name;
}

// A small square and its meaning, for the legend.
QString legendItem(TBookMark m, const QString& text) {
    return QStringLiteral("<span style=\"color:%1\">■</span>%2").arg(TBookRow::MarkColor(m).name(), text);
}

} // namespace

TBookRow::TBookRow(const TBookChapter& chapter, std::vector<TBookMark> marks, QWidget* parent)
    : QWidget(parent), name_(ChapterText(chapter)), open_(chapter.Open()), marks_(std::move(marks)) {
    perLine_ = std::max(1, (kStripWidth + kGap) / (kCell + kGap));
    const int lines = marks_.empty() ? 1 : static_cast<int>((marks_.size() + perLine_ - 1) / perLine_);
    setFixedHeight(8 + 18 + 6 + lines * (kCell + kGap) - kGap + 9);
    button_ = new QPushButton(QStringLiteral("练习本章"), this);
    button_->setObjectName(QStringLiteral("btnPracticeChapter"));
    button_->setFixedSize(80, 28);
    button_->setEnabled(open_ > 0);
    button_->setAccessibleName(QStringLiteral("练习") + name_);
}

QColor TBookRow::MarkColor(TBookMark m) {
    switch (m) {
    case TBookMark::Red:
        return QColor(0xE0, 0x3C, 0x31);
    case TBookMark::Yellow:
        return QColor(0xF2, 0xB7, 0x05);
    case TBookMark::Green:
        return QColor(0x2E, 0xA0, 0x43);
    default:
        return QColor(0xD0, 0xD7, 0xE0);
    }
}

void TBookRow::resizeEvent(QResizeEvent*) {
    button_->move(width() - button_->width() - 4, (height() - button_->height()) / 2);
}

void TBookRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kRecordInk);
    p.drawText(QRect(0, 8, kStripWidth + 100, 18), Qt::AlignLeft | Qt::AlignVCenter, name_);
    // "待掌握 N 题" beside the button, the number in red.
    f.setBold(false);
    p.setFont(f);
    const int right = width() - 80 - 4 - 16;
    const QRect count(right - 110, 0, 110, height());
    if (open_ > 0) {
        const QString tail = QStringLiteral(" 题"), number = QString::number(open_);
        const QFontMetrics fm(f);
        int x = count.right() - fm.horizontalAdvance(tail);
        p.drawText(QRect(x, 0, fm.horizontalAdvance(tail) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tail);
        QFont b = f;
        b.setBold(true);
        const QFontMetrics bm(b);
        x -= bm.horizontalAdvance(number);
        p.setFont(b);
        p.setPen(MarkColor(TBookMark::Red));
        p.drawText(QRect(x, 0, bm.horizontalAdvance(number) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   number);
        p.setFont(f);
        p.setPen(kRecordInk);
        const QString head = QStringLiteral("待掌握 ");
        x -= fm.horizontalAdvance(head);
        p.drawText(QRect(x, 0, fm.horizontalAdvance(head) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   head);
    } else {
        p.drawText(count, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("无待掌握"));
    }
    const int top = 8 + 18 + 6;
    if (marks_.empty()) {
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(QRect(0, top, kStripWidth, kCell + 2), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("没有错题"));
    } else {
        p.setPen(Qt::NoPen);
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            const int col = static_cast<int>(i % perLine_), line = static_cast<int>(i / perLine_);
            p.setBrush(MarkColor(marks_[i]));
            p.drawRoundedRect(QRectF(col * (kCell + kGap), top + line * (kCell + kGap), kCell, kCell), 2, 2);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.setPen(QColor(0xDC, 0xE6, 0xF2));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

TBookPage::TBookPage(QWidget* parent) : QWidget(parent) {
    QVBoxLayout* page = SetUpRecordPage(this, "BookPage", 8);
    auto* head = new QHBoxLayout;
    lblTitle = MakeRecordLabel(this, "lblBookTitle", 20, true);
    head->addWidget(lblTitle);
    head->addStretch(1);
    btnPracticeAll = new QPushButton(QStringLiteral("全部练习"), this);
    btnPracticeAll->setObjectName(QStringLiteral("btnPracticeAll"));
    btnPracticeAll->setFixedSize(100, 30);
    btnPracticeAll->setAccessibleName(QStringLiteral("练习错题本的全部题目"));
    connect(btnPracticeAll, &QPushButton::clicked, this, [this] {
        if (StartPractice) StartPractice(0, QStringLiteral("全部错题"));
    });
    head->addWidget(btnPracticeAll);
    page->addLayout(head);

    lblSummary = MakeRecordLabel(this, "lblBookSummary", 14, false);
    lblSummary->setTextFormat(Qt::RichText);
    page->addWidget(lblSummary);

    lblEmpty = MakeRecordLabel(this, "lblBookEmpty", 16, false);
    lblEmpty->setWordWrap(true);
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setText(QStringLiteral("错题本里还没有题目。\n练习和模拟考试中答错的题会自动记在这里，"
                                     "在错题本里连续答对两次就算掌握了。"));
    page->addWidget(lblEmpty, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("BookScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chapterList = new QWidget(scroll);
    chapterList->setObjectName(QStringLiteral("BookChapters"));
    chapterList->setAutoFillBackground(true);
    chapterList->setPalette(palette()); // white, as the page
    rows_ = new QVBoxLayout(chapterList);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(0);
    scroll->setWidget(chapterList);
    scroll_ = scroll;
    page->addWidget(scroll, 1);
}

void TBookPage::Reload() {
    TBookView v;
    if (dmMain) {
        try {
            v = ReadBookView(dmMain->adocLocal, SelectedBank());
        } catch (const std::exception&) {
            v = {};
        }
    }
    ShowBook(v);
}

void TBookPage::ShowBook(const TBookView& v) {
    view = v;
    lblTitle->setText(
        RecordPageTitle(QStringLiteral("错题本"), TDriverInfo.SubCarTypeName, TDriverInfo.SubSubID));
    chapterButtons.clear();
    rows.clear();
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const bool empty = view.Empty();
    lblEmpty->setVisible(empty);
    scroll_->setVisible(!empty);
    lblSummary->setVisible(!empty);
    btnPracticeAll->setVisible(!empty);
    btnPracticeAll->setEnabled(view.Open() > 0);
    if (empty) return;
    lblSummary->setText((view.Open() > 0 ? QStringLiteral("共 <b>%1</b> 题待掌握　").arg(view.Open())
                                         : QStringLiteral("错题都已掌握　")) +
                        legendItem(TBookMark::Red, QStringLiteral(" 答错未再答对　")) +
                        legendItem(TBookMark::Yellow, QStringLiteral(" 已答对一次　")) +
                        legendItem(TBookMark::Green, QStringLiteral(" 已掌握")));

    for (std::size_t i = 0; i < view.chapters.size(); ++i) {
        const TBookChapter& c = view.chapters[i];
        auto* row = new TBookRow(c, view.marks[i], chapterList);
        row->setObjectName(QStringLiteral("BookChapter%1").arg(c.chapterID));
        const int id = c.chapterID;
        const QString title = ChapterText(c);
        connect(row->Button(), &QPushButton::clicked, this, [this, id, title] {
            if (StartPractice) StartPractice(id, title);
        });
        chapterButtons.push_back(row->Button());
        rows.push_back(row);
        rows_->addWidget(row);
    }
    rows_->addStretch(1);
}

bool StartBookPractice(TQuestionPage& page, int chapterID, const QString& title) {
    TLocalQuery q; // a query of its own: the shared one may hold a set's rows
    if (!RunLocalQuery(q, BookSetSql(SelectedBank(), chapterID), QStringLiteral("open"), true)) return false;
    if (q.RecordCount() == 0) {
        ShowMessageBox(&page, QStringLiteral("错题本里没有要练习的题。"), BoxIcon::Information);
        return false;
    }
    page.SubMode = kModeBook;
    page.SetModeButtons(kLayoutPractice);
    page.LoadQuestionSet(q);
    q.Close();
    page.BeginQuestionSet();
    page.PathTexts = QStringList{
        QStringLiteral("【") + TDriverInfo.SubCarTypeName + QStringLiteral("】"), QStringLiteral("错题本"),
        title + QStringLiteral("（共计") + QString::number(page.QuestionTotal()) + QStringLiteral("题）")};
    page.SetPathBar(page.PathTexts);
    return true;
}
