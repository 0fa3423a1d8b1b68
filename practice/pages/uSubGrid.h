#pragma once
// The question grid: one numbered cell per question, 15 to a row, coloured by the question's state.
#include "QuestionSet.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <functional>

struct TCellLook {
    bool own = false; // false: the grid's normal background, no colours of its own
    QColor background;
    QColor text;
};

// Colours of the cell holding question `n` (its text being empty when n > filled).
TCellLook CellLook(bool current, int n, int filled, const TSubs& subs, bool examRunning);

class TSubGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TSubGrid(QWidget* parent = nullptr);

    // The question set the colours are read from, and whether an exam is running.
    void SetSource(const TSubs* subs, std::function<bool()> examRunning);
    const TSubs* Source() const { return subs_; }
    bool ExamRunning() const { return examRunning_ && examRunning_(); }
    // Row count and numbered cells (1..filled); the rest stay empty.
    void SetCells(int rowCount, int filled);
    int RowCount() const { return rows_; }
    int Filled() const { return filled_; }
    QString CellText(int row, int col) const;

    int DefaultColWidth() const { return colWidth_; }
    void SetDefaultColWidth(int w);

    int Row() const { return row_; }
    int Col() const { return col_; }
    void SetCurrentCell(int row, int col);

    // The grid scrolls by whole rows: the row at the top, and how many whole rows the view holds.
    int TopRow() const;
    int VisibleRows() const;

    QRect CellRect(int row, int col) const; // in viewport coordinates
    // Cell under a viewport position; false outside the cells.
    bool CellAt(QPoint p, int& row, int& col) const;

signals:
    void cellMouseDown(Qt::MouseButton button, int row, int col);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateScroll();
    const TSubs* subs_ = nullptr;
    std::function<bool()> examRunning_;
    int rows_ = 1;
    int filled_ = 0;
    int colWidth_ = 53;
    int row_ = 0;
    int col_ = 0;
};
