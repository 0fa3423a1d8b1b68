#include "uSubGrid.h"

#include "uAccessibleViews.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kGridLine(0xD7, 0xE4, 0xF2); // COLOR_GRADIENTINACTIVECAPTION
} // namespace

TCellLook CellLook(bool current, int n, int filled, const TSubs& subs, bool examRunning) {
    if (current) return {true, kSkyBlue, QColor(0x00, 0x00, 0xFF)};
    const int count = QuestionCount(subs);
    if (n < 1 || n > filled || count == 0 || n > count) return {};
    const TSub& s = subs[static_cast<std::size_t>(n)];
    if (!s.Answered()) return {true, Qt::white, Qt::black};
    TCellLook look{true, kMoneyGreen, Qt::black};
    if (!examRunning && s.MyAnswer != s.RightAnswer()) look.text = QColor(0xFF, 0x00, 0x00);
    return look;
}

TSubGrid::TSubGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("sgSubList"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    // The scroll bar counts whole rows: the top row is never cut, by wheel or by bar.
    verticalScrollBar()->setSingleStep(1);
    InstallPracticeAccessibility();
}

void TSubGrid::SetSource(const TSubs* subs, std::function<bool()> examRunning) {
    subs_ = subs;
    examRunning_ = std::move(examRunning);
    viewport()->update();
}

void TSubGrid::SetCells(int rowCount, int filled) {
    rows_ = rowCount < 1 ? 1 : rowCount;
    filled_ = filled < 0 ? 0 : filled;
    if (row_ >= rows_) row_ = 0;
    updateScroll();
    viewport()->update();
}

QString TSubGrid::CellText(int row, int col) const {
    const int n = CellQuestion(row, col);
    return row >= 0 && row < rows_ && col >= 0 && col < kGridColumns && n <= filled_ ? QString::number(n)
                                                                                     : QString();
}

void TSubGrid::SetDefaultColWidth(int w) {
    colWidth_ = w < 1 ? 1 : w;
    viewport()->update();
}

void TSubGrid::SetCurrentCell(int row, int col) {
    if (row < 0 || row >= rows_ || col < 0 || col >= kGridColumns) return;
    if (row == row_ && col == col_) return;
    row_ = row;
    col_ = col;
    QScrollBar* sb = verticalScrollBar();
    if (row < sb->value())
        sb->setValue(row);
    else if (row >= sb->value() + VisibleRows())
        sb->setValue(row - VisibleRows() + 1);
    viewport()->update();
    AnnounceGridChange(this);
}

int TSubGrid::TopRow() const {
    return verticalScrollBar()->value();
}

int TSubGrid::VisibleRows() const {
    return std::max(1, viewport()->height() / kGridRowHeight);
}

QRect TSubGrid::CellRect(int row, int col) const {
    return QRect(col * colWidth_, (row - TopRow()) * kGridRowHeight, colWidth_, kGridRowHeight);
}

bool TSubGrid::CellAt(QPoint p, int& row, int& col) const {
    if (p.x() < 0 || p.y() < 0) return false;
    col = p.x() / colWidth_;
    row = TopRow() + p.y() / kGridRowHeight;
    return col < kGridColumns && row < rows_;
}

void TSubGrid::updateScroll() {
    QScrollBar* sb = verticalScrollBar();
    sb->setPageStep(VisibleRows());
    sb->setRange(0, std::max(0, rows_ - VisibleRows()));
}

void TSubGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScroll();
}

void TSubGrid::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect area = e->rect();
    const int firstRow = std::max(0, TopRow() + area.top() / kGridRowHeight);
    const int lastRow = std::min(rows_ - 1, TopRow() + area.bottom() / kGridRowHeight);
    const TSubs empty;
    const TSubs& subs = subs_ ? *subs_ : empty;
    const bool exam = examRunning_ && examRunning_();
    p.setFont(font());
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < kGridColumns; ++c) {
            const QRect cell = CellRect(r, c);
            if (!cell.intersects(area)) continue;
            const int n = CellQuestion(r, c);
            const TCellLook look = CellLook(r == row_ && c == col_, n, filled_, subs, exam);
            const QRect inside = cell.adjusted(0, 0, -1, -1);
            p.fillRect(inside, look.own ? look.background : QColor(Qt::white));
            p.setPen(kGridLine);
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            if (n <= filled_) {
                p.setPen(look.own ? look.text : QColor(Qt::black));
                p.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, QString::number(n));
            }
        }
}

void TSubGrid::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    int row = 0, col = 0;
    if (!CellAt(e->position().toPoint(), row, col)) return;
    if (e->button() == Qt::LeftButton) SetCurrentCell(row, col);
    emit cellMouseDown(e->button(), row, col);
}

void TSubGrid::keyPressEvent(QKeyEvent* e) {
    // The grid never moves its own highlight by keys: the question page moves between questions.
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        e->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}
