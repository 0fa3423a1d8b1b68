#include "uMorePractice.h"

#include "Bookmarks.h"
#include "MessageBox.h"
#include "PracticeSession.h"
#include "TopicDrill.h"
#include "uDataModule.h"
#include "uListTiles.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kModeTopic = QStringLiteral("专项练习");
const QString kModeStar = QStringLiteral("收藏");
const QString kModeSearch = QStringLiteral("搜索");

QWidget* addTab(QTabWidget* pc, const char* name, const QString& caption) {
    auto* page = new QWidget(pc);
    page->setObjectName(QLatin1String(name));
    pc->addTab(page, caption);
    return page;
}

QLabel* note(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setContentsMargins(12, 8, 12, 8);
    l->setStyleSheet(QStringLiteral("color: #004080;"));
    return l;
}

QString pathBank() {
    return QStringLiteral("【") + TDriverInfo.SubCarTypeName + QStringLiteral("】");
}

// Loads a set through the practice back end in `mode`, the practice layout shown.
template <typename Load> bool loadSet(TQuestionPage& page, const QString& mode, Load load) {
    if (!dmMain) {
        page.Tell(QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
        return false;
    }
    page.SubMode = mode;
    page.SetModeButtons(kLayoutPractice);
    TPracticeSession s(dmMain->adocLocal, SelectedBank(), page);
    return load(s);
}

void setPath(TQuestionPage& page, const QString& mode, const QString& title) {
    page.PathTexts = QStringList{pathBank(), mode,
                                 title + QStringLiteral("（共计") + QString::number(page.QuestionTotal()) +
                                     QStringLiteral("题）")};
    page.SetPathBar(page.PathTexts);
}

} // namespace

TMorePracticePage::TMorePracticePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MorePracticePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMore = new QTabWidget(this);
    pcMore->setObjectName(QStringLiteral("pcMore"));
    layout->addWidget(pcMore);

    tsTopics = addTab(pcMore, "tsTopics", QStringLiteral("专项练习"));
    auto* tl = new QVBoxLayout(tsTopics);
    tl->setContentsMargins(0, 0, 0, 0);
    lblTopicsNote = note(tsTopics, "lblTopicsNote");
    tl->addWidget(lblTopicsNote);
    auto* topicHost = new QWidget(tsTopics);
    tl->addWidget(topicHost, 1);
    auto* th = new QVBoxLayout(topicHost);
    th->setContentsMargins(0, 0, 0, 0);
    auto* topicArea = new QWidget(topicHost);
    th->addWidget(topicArea);
    topicTiles = new TListPage(topicArea);
    // Tag tiles carry no chapter hint, so their click arrives where study material would open.
    topicTiles->OpenStudyMaterial = [this](int tagID) {
        for (const TDirectoryList& t : topicEntries_)
            if (t.ID == tagID && StartTagPractice) StartTagPractice(tagID, t.Hint);
    };

    tsStars = addTab(pcMore, "tsStars", QStringLiteral("收藏"));
    auto* sl = new QVBoxLayout(tsStars);
    sl->setContentsMargins(0, 0, 0, 0);
    lblStarsNote = note(tsStars, "lblStarsNote");
    sl->addWidget(lblStarsNote);
    auto* starHost = new QWidget(tsStars);
    sl->addWidget(starHost, 1);
    auto* sh = new QVBoxLayout(starHost);
    sh->setContentsMargins(0, 0, 0, 0);
    auto* starArea = new QWidget(starHost);
    sh->addWidget(starArea);
    starTiles = new TListPage(starArea);
    starTiles->OpenStudyMaterial = [this](int chapterID) {
        for (const TDirectoryList& t : starEntries_)
            if (t.ID == chapterID && StartStarPractice) StartStarPractice(chapterID, t.Hint);
    };

    tsSearch = addTab(pcMore, "tsSearch", QStringLiteral("搜索"));
    auto* fl = new QVBoxLayout(tsSearch);
    fl->setContentsMargins(12, 10, 12, 10);
    auto* row = new QHBoxLayout;
    edSearch = new QLineEdit(tsSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("输入题干、选项或解析中的文字，如：实习期、50米"));
    edSearch->setAccessibleName(QStringLiteral("搜索试题"));
    edSearch->setClearButtonEnabled(true);
    cbSearchAll = new QCheckBox(QStringLiteral("搜索全部题库"), tsSearch);
    cbSearchAll->setObjectName(QStringLiteral("cbSearchAll"));
    row->addWidget(edSearch, 1);
    row->addWidget(cbSearchAll);
    fl->addLayout(row);
    lblSearchCount = new QLabel(tsSearch);
    lblSearchCount->setObjectName(QStringLiteral("lblSearchCount"));
    fl->addWidget(lblSearchCount);
    lbSearchResults = new QListWidget(tsSearch);
    lbSearchResults->setObjectName(QStringLiteral("lbSearchResults"));
    lbSearchResults->setAccessibleName(QStringLiteral("搜索结果"));
    lbSearchResults->setUniformItemSizes(true);
    fl->addWidget(lbSearchResults, 1);
    connect(edSearch, &QLineEdit::textChanged, this, [this] { RunSearch(); });
    connect(cbSearchAll, &QCheckBox::toggled, this, [this] { RunSearch(); });
    // Enter in the box opens the first result, the down key goes to the list.
    connect(edSearch, &QLineEdit::returnPressed, this, [this] {
        if (lbSearchResults->count() > 0) openResult(0);
    });
    connect(lbSearchResults, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openResult(lbSearchResults->row(item)); });
    connect(lbSearchResults, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openResult(lbSearchResults->row(item)); });
    edSearch->installEventFilter(this);
}

TMorePracticePage::~TMorePracticePage() = default;

bool TMorePracticePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearch && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && lbSearchResults->count() > 0) {
        lbSearchResults->setFocus();
        lbSearchResults->setCurrentRow(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMorePracticePage::Reload() {
    loadTopics();
    loadStars();
    bankIds_.clear();
    if (index_.Loaded()) RunSearch();
}

void TMorePracticePage::loadTopics() {
    std::vector<TTagCount> tags;
    bool hasTags = false;
    if (dmMain && dmMain->adocLocal.Connected()) {
        try {
            hasTags = BankHasTags(dmMain->adocLocal);
            if (hasTags) tags = ReadTagCounts(dmMain->adocLocal, SelectedBank());
        } catch (const std::exception&) {
            hasTags = false;
        }
    }
    std::vector<TDirectoryList> list;
    for (const TTagCount& t : tags) {
        TDirectoryList e;
        e.Caption = TagCaption(t);
        e.Hint = t.name;
        e.ID = t.tagID;
        list.push_back(e);
    }
    topicTiles->BuildRowTiles(list);
    topicEntries_ = std::move(list);
    if (!hasTags)
        lblTopicsNote->setText(QStringLiteral("本题库没有专项分类，请用章节练习或搜索。"));
    else if (topicEntries_.empty())
        lblTopicsNote->setText(QStringLiteral("所选题库中没有分类的试题。"));
    else
        lblTopicsNote->setText(QStringLiteral("按知识点练习所选题库的试题，点击一项开始练习。"));
}

void TMorePracticePage::loadStars() {
    std::vector<TStarChapter> chapters;
    if (dmMain && dmMain->adocLocal.Connected()) {
        try {
            chapters = ReadStarChapters(dmMain->adocLocal, SelectedBank());
        } catch (const std::exception&) {
            chapters.clear();
        }
    }
    std::vector<TDirectoryList> list;
    int all = 0;
    for (const TStarChapter& c : chapters)
        all += c.count;
    if (all > 0) {
        TDirectoryList e;
        e.Caption = QStringLiteral("全部收藏（") + QString::number(all) + QStringLiteral("题）");
        e.Hint = QStringLiteral("全部收藏");
        e.ID = 0;
        list.push_back(e);
    }
    for (const TStarChapter& c : chapters) {
        TDirectoryList e;
        const QString name = c.mark.isEmpty() ? c.name : c.mark + u'.' + c.name;
        e.Caption = name + QStringLiteral("（") + QString::number(c.count) + QStringLiteral("题）");
        e.Hint = name;
        e.ID = c.chapterID;
        list.push_back(e);
    }
    starTiles->BuildRowTiles(list);
    starEntries_ = std::move(list);
    lblStarsNote->setText(
        all > 0 ? QStringLiteral("所选题库中收藏的试题，按章节列出；点击一项开始练习。")
                : QStringLiteral("还没有收藏试题。做题时点击“☆ 收藏本题”或按 Ctrl+D 收藏当前试题。"));
}

bool TMorePracticePage::ensureIndex() {
    if (index_.Loaded()) return true;
    if (!dmMain || !dmMain->adocLocal.Connected()) return false;
    try {
        index_.Load(dmMain->adocLocal);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TMorePracticePage::RunSearch() {
    lbSearchResults->clear();
    shownIds_.clear();
    const QString text = edSearch->text();
    if (text.trimmed().isEmpty()) {
        lblSearchCount->setText(QString());
        return;
    }
    if (!ensureIndex()) {
        lblSearchCount->setText(QStringLiteral("题库无法读取，不能搜索。"));
        return;
    }
    if (cbSearchAll->isChecked()) {
        index_.ClearScope();
    } else {
        if (bankIds_.empty()) {
            try {
                bankIds_ = ReadBankQuestionIds(dmMain->adocLocal, SelectedBank());
            } catch (const std::exception&) {
                bankIds_.clear();
            }
            index_.SetScope(bankIds_);
        }
        index_.SetScope(bankIds_);
    }
    const std::vector<int>& hits = index_.Find(text);
    const int shown = std::min<int>(static_cast<int>(hits.size()), kShownResults);
    for (int i = 0; i < shown; ++i) {
        const TSearchEntry& e = index_.Entry(hits[static_cast<std::size_t>(i)]);
        lbSearchResults->addItem(StemStart(e.stem) + QStringLiteral("　——") + e.chapter);
        shownIds_.push_back(e.subID);
    }
    if (hits.empty())
        lblSearchCount->setText(QStringLiteral("没有找到含有这些文字的试题。"));
    else if (static_cast<int>(hits.size()) > shown)
        lblSearchCount->setText(QStringLiteral("找到 %1 题，列出前 %2 题。").arg(hits.size()).arg(shown));
    else
        lblSearchCount->setText(QStringLiteral("找到 %1 题。").arg(hits.size()));
}

void TMorePracticePage::openResult(int row) {
    if (row < 0 || row >= static_cast<int>(shownIds_.size()) || !ShowFound) return;
    ShowFound(shownIds_, row);
}

bool StartTagPractice(TQuestionPage& page, int tagID, const QString& title) {
    if (!loadSet(page, kModeTopic, [tagID](TPracticeSession& s) { return s.LoadTagSet(tagID); }))
        return false;
    setPath(page, kModeTopic, title);
    return true;
}

bool StartStarPractice(TQuestionPage& page, int chapterID, const QString& title) {
    if (!loadSet(page, kModeStar, [chapterID](TPracticeSession& s) { return s.LoadStarSet(chapterID); }))
        return false;
    setPath(page, kModeStar, title);
    return true;
}

bool ShowFoundQuestions(TQuestionPage& page, const std::vector<int>& subIDs, int index) {
    if (index < 0 || index >= static_cast<int>(subIDs.size())) return false;
    if (!loadSet(page, kModeSearch, [&subIDs](TPracticeSession& s) { return s.LoadFoundSet(subIDs); }))
        return false;
    setPath(page, kModeSearch, QStringLiteral("搜索结果"));
    // The set is in SubID order, as the results are; the clicked question with its answer.
    const int target = subIDs.at(static_cast<std::size_t>(index));
    for (int n = 1; n <= page.QuestionTotal(); ++n)
        if (page.Subs[static_cast<std::size_t>(n)].SubID == target) {
            page.CurSub = n;
            page.ShowQuestion(n);
            break;
        }
    // Showing the answer offers the explanation; turning to its page hides the answer again, so it
    // is shown once more there.
    if (page.btnHintResult->text() == kCaptionShowAnswer) page.btnHintResultClick();
    if (page.ExplanationOffered()) page.pcSub->setCurrentWidget(page.tsAnalyse);
    if (page.btnHintResult->text() == kCaptionShowAnswer) page.btnHintResultClick();
    return true;
}
