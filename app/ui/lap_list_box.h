#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <string>

#include "app/row_texts.h"
#include "app/ui/figure_texts.h"

class QPainter;
class QStyleOptionViewItem;

namespace zentavo {

// A single-selection list of one-line texts that looks and answers like a list box, built for
// a race of any length: every row has the same height, so a row's place, the scroll range and
// keeping the newest row in view are arithmetic, and appending or selecting costs the same at
// lap 10,000 as at lap 10. Only the rows in view are painted.
class LapListBox : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit LapListBox(QWidget* parent = nullptr);

    int count() const { return static_cast<int>(texts_.size()); }
    // The text of |row|; empty outside the list.
    QString text(int row) const;
    std::string utf8Text(int row) const;

    void addItem(const QString& text);
    void insertItem(int row, const QString& text);
    void removeRow(int row);
    void clear();

    // The current row takes the selection and is scrolled into view; a row outside the list
    // clears both.
    void setCurrentRow(int row);
    int currentRow() const { return current_; }
    int selectedRow() const { return selected_; }  // -1 when none is selected
    bool isRowSelected(int row) const { return row >= 0 && row == selected_; }
    void clearSelection();

    // Where |row| is drawn, in viewport coordinates; empty outside the list.
    QRect visualRowRect(int row) const;
    int rowAt(QPoint viewportPoint) const;  // -1 where no row is
    int rowHeight() const { return rowHeight_; }

    QSize sizeHint() const override;

    // Lists whose rows stand side by side, row for row: scrolling one scrolls the others, and
    // at the end of the range the last row is fully in view in each one shown.
    static void scrollTogether(const QList<LapListBox*>& lists);

  signals:
    void rowDoubleClicked(int row);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // A row's place and a point's row with |firstRow| at the top: the rows as they are shown
    // on the screen are painted, the rows as they will be after a scroll are told.
    QRect rowRect(int row, int firstRow) const;
    int rowAt(int y, int firstRow) const;
    QStyleOptionViewItem rowOption() const;
    void paintRow(QPainter& painter, const QStyleOptionViewItem& option);
    bool drawsLikeTheStyle(const QStyleOptionViewItem& option);
    void drawRowPlainly(QPainter& painter, const QStyleOptionViewItem& option) const;
    void measureRows();
    void noteTextWidth(const QString& text);
    int textWidth(const QString& text) const;
    void updateScrollRanges();
    void updateVerticalRange();
    int lastFirstRow() const;
    int rowsFullyInViewTogether() const;
    void scrollToRow(int row);
    int firstRowInView() const;
    void showScrolledRows();
    int rowsFullyInView() const;
    int rowsFullyInView(int viewportHeight) const;
    void updateRow(int row);
    void selectByUser(int row, Qt::KeyboardModifiers modifiers);
    void toggleCurrentSelection(bool toggle);
    void searchAhead(const QString& typed);

    RowTexts texts_;
    QList<QPointer<LapListBox>> inStep_;  // the lists that scroll with this one
    // A row's width is its text's width plus the style's margins.
    int rowMargin_ = 0;
    // The widths of the texts measured in the list's font, up to kTextWidthsKept of them.
    static constexpr qsizetype kTextWidthsKept = 4096;
    mutable QHash<QString, int> textWidths_;
    FigureTexts figureTexts_;
    int horizontalStep_ = 1;  // the font's average character width
    // Where the style draws a row as a list box's item does (the highlight, then the text in one
    // pen), the row is drawn so, with its width known and its text shaped once, instead of the
    // style laying the text out several times. Whether a look draws the same pixels both ways
    // is tried once, on sample rows, for each look: selected or not, the color group and the
    // pixel ratio, until the style, font, palette or row height changes.
    QHash<quint64, bool> plainLooks_;
    int textMargin_ = 0;      // the style's margin each side of a row's text
    int textLineHeight_ = 0;  // the height of a line of text, whole pixels
    qreal ascent_ = 0;
    bool highlightWholeRow_ = false;
    int current_ = -1;
    int selected_ = -1;
    int rowHeight_ = 1;
    int contentWidth_ = 0;
    int shownHeight_ = 0;    // the viewport's height at the last resize
    int shownFirstRow_ = 0;  // the row at the top of the viewport on the screen
    bool scrollPosted_ = false;
    // The search of the characters typed so far, and the time since the last of them.
    QString typed_;
    QElapsedTimer typedTimer_;
};

}  // namespace zentavo
