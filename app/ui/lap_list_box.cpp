#include "app/ui/lap_list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "app/ui/accessible_widgets.h"

namespace zentavo {
namespace {

std::string toStored(const QString& text) { return text.toStdString(); }

QString toShown(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A scroll bar that repaints only when it would look different: in a long list a new row
// moves the handle by less than a pixel. A new row changes the range and then the value, so
// the look is compared once both are done, on the event loop's next turn.
class QuietScrollBar final : public QScrollBar {
  public:
    // The style fills the whole bar, so nothing behind it needs painting first.
    QuietScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void sliderChange(SliderChange change) override {
        if (change == SliderOrientationChange) {
            QScrollBar::sliderChange(change);
            return;
        }
        if (!checkPosted_) {
            checkPosted_ = true;
            QMetaObject::invokeMethod(this, &QuietScrollBar::repaintIfChanged,
                                      Qt::QueuedConnection);
        }
    }
    // The window keeps a record of which children paint all their pixels and leaves their
    // area to them, but a bar shown after that record was made stays out of it: the window and
    // the list then repaint the background behind the bar at every change. Setting the
    // attribute afresh renews the record.
    void showEvent(QShowEvent* event) override {
        QScrollBar::showEvent(event);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    void paintEvent(QPaintEvent* event) override {
        shown_ = look();
        QScrollBar::paintEvent(event);
    }

  private:
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };

    Look look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        this),
                value() == minimum(), value() == maximum()};
    }

    // A handle that only moved repaints the stretch of the trough from where it was to where
    // it is, the width of the bar: a small area, where the whole bar's gradients cost a press
    // several times as much. Styles draw a handle's edge and shadow outside the rectangle
    // they give for it, so the stretch reaches a few pixels past both.
    void repaintIfChanged() {
        checkPosted_ = false;
        const Look now = look();
        if (now == shown_) {
            return;
        }
        const bool onlyMoved = now.atMinimum == shown_.atMinimum &&
                               now.atMaximum == shown_.atMaximum && !shown_.handle.isEmpty() &&
                               !now.handle.isEmpty();
        if (!onlyMoved) {
            update();
            return;
        }
        const QRect moved = shown_.handle.united(now.handle);
        constexpr int kBeyondHandle = 3;
        update(orientation() == Qt::Vertical ? QRect(0, moved.top() - kBeyondHandle, width(),
                                                     moved.height() + 2 * kBeyondHandle)
                                             : QRect(moved.left() - kBeyondHandle, 0,
                                                     moved.width() + 2 * kBeyondHandle, height()));
    }

    Look shown_;
    bool checkPosted_ = false;
};

}  // namespace

LapListBox::LapListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    installAccessibleWidgets();
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal, this));
    // The rows are not layouts of their own: one row height, measured from the style.
    measureRows();
    shownHeight_ = viewport()->height();
    updateScrollRanges();
}

QString LapListBox::text(int row) const {
    return row >= 0 && row < count() ? toShown(texts_.at(static_cast<std::size_t>(row)))
                                     : QString();
}

std::string LapListBox::utf8Text(int row) const {
    return row >= 0 && row < count() ? std::string(texts_.at(static_cast<std::size_t>(row)))
                                     : std::string();
}

void LapListBox::addItem(const QString& text) { insertItem(count(), text); }

void LapListBox::insertItem(int row, const QString& text) {
    const int at = std::clamp(row, 0, count());
    const int widthBefore = std::max(contentWidth_, viewport()->width());
    noteTextWidth(text);
    texts_.insert(static_cast<std::size_t>(at), toStored(text));
    if (selected_ >= at) {
        ++selected_;
    }
    if (current_ >= at) {
        ++current_;
    }
    updateScrollRanges();
    // Rows from |at| down move, and only those in view are repainted: a row appended is the
    // only one, unless it widened every row.
    if (std::max(contentWidth_, viewport()->width()) != widthBefore) {
        viewport()->update();
    } else if (at == count() - 1) {
        updateRow(at);
    } else {
        viewport()->update(
            QRect(0, rowRect(at, shownFirstRow_).top(), viewport()->width(), viewport()->height()));
    }
    if (at == count() - 1) {
        lapListRowAppended(this, at);
    } else {
        lapListRowsMoved(this, at);
    }
}

void LapListBox::removeRow(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    texts_.erase(static_cast<std::size_t>(row));
    if (selected_ == row) {
        selected_ = -1;
    } else if (selected_ > row) {
        --selected_;
    }
    // The current row moves to the row that took its place, unselected.
    if (current_ > row || current_ >= count()) {
        --current_;
    }
    updateScrollRanges();
    viewport()->update();
    lapListRowsMoved(this, row);
}

void LapListBox::clear() {
    texts_.clear();
    current_ = -1;
    selected_ = -1;
    contentWidth_ = 0;
    updateScrollRanges();
    viewport()->update();
    lapListRowsMoved(this, 0);
}

void LapListBox::setCurrentRow(int row) {
    const int previousCurrent = current_;
    const int previousSelected = selected_;
    if (row >= 0 && row < count()) {
        current_ = row;
        selected_ = row;
        scrollToRow(row);
    } else {
        current_ = -1;
        selected_ = -1;
    }
    // The current row looks different only while the list has the focus.
    if (hasFocus()) {
        updateRow(previousCurrent);
    }
    updateRow(previousSelected);
    updateRow(current_);
    lapListSelectionChanged(this, previousSelected, previousCurrent);
}

void LapListBox::clearSelection() {
    const int previous = selected_;
    selected_ = -1;
    updateRow(previous);
    lapListSelectionChanged(this, previous, current_);
}

QRect LapListBox::visualRowRect(int row) const { return rowRect(row, firstRowInView()); }

int LapListBox::rowAt(QPoint viewportPoint) const {
    return rowAt(viewportPoint.y(), firstRowInView());
}

QRect LapListBox::rowRect(int row, int firstRow) const {
    if (row < 0 || row >= count()) {
        return {};
    }
    const int width = std::max(contentWidth_, viewport()->width());
    return {-horizontalScrollBar()->value(), (row - firstRow) * rowHeight_, width, rowHeight_};
}

int LapListBox::rowAt(int y, int firstRow) const {
    if (y < 0) {
        return -1;
    }
    const int row = firstRow + y / rowHeight_;
    return row < count() ? row : -1;
}

QSize LapListBox::sizeHint() const { return {256, 192}; }

// The options a list view gives its item delegate, so that the style draws the same row.
QStyleOptionViewItem LapListBox::rowOption() const {
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.state &= ~QStyle::State_MouseOver;
    if (!hasFocus()) {
        option.state &= ~QStyle::State_Active;
    }
    option.state &= ~QStyle::State_HasFocus;
    const int iconSize = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
    option.decorationSize = QSize(iconSize, iconSize);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.showDecorationSelected = highlightWholeRow_;
    option.locale = locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = this;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.palette.setCurrentColorGroup(isEnabled() ? QPalette::Normal : QPalette::Disabled);
    return option;
}

// Every row is one line of the list's font: the style's height for a row of digits, and the
// style's margins around a text.
void LapListBox::measureRows() {
    // Styles decide the highlight across the whole row for list views alone (the Windows style
    // gives it them and no other widget), so a list view of this style is asked.
    QListView listView;
    listView.setStyle(style());
    highlightWholeRow_ =
        style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, &listView) != 0;
    QStyleOptionViewItem option = rowOption();
    option.text = QStringLiteral("0");
    const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    rowHeight_ = std::max(1, size.height());
    textWidths_.clear();
    plainLooks_.clear();
    textMargin_ = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    {
        QTextLayout layout(QStringLiteral("0"), font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        textLineHeight_ = static_cast<int>(std::ceil(line.height()));
    }
    figureTexts_ = FigureTexts(font());
    ascent_ = QFontMetricsF(font()).ascent();
    horizontalStep_ = std::max(1, fontMetrics().averageCharWidth());
    rowMargin_ = size.width() - textWidth(option.text);
    contentWidth_ = 0;
    for (std::size_t row = 0; row < texts_.size(); ++row) {
        noteTextWidth(toShown(texts_.at(row)));
    }
}

// The width the style lays a one-line text out in: the whole text's advance, with the
// fractions of its characters added up before rounding up.
// Laps repeat their times, and measuring a text is most of what listing it costs: each width is
// measured once for the font, and a text of figures alone is added up from its characters.
int LapListBox::textWidth(const QString& text) const {
    if (const std::optional<int> figures = figureTexts_.width(text)) {
        return *figures;
    }
    if (const auto known = textWidths_.constFind(text); known != textWidths_.cend()) {
        return *known;
    }
    if (textWidths_.size() >= kTextWidthsKept) {
        textWidths_.clear();
    }
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    textWidths_.insert(text, width);
    return width;
}

void LapListBox::noteTextWidth(const QString& text) {
    contentWidth_ = std::max(contentWidth_, textWidth(text) + rowMargin_);
}

int LapListBox::firstRowInView() const { return verticalScrollBar()->value(); }

int LapListBox::rowsFullyInView() const { return rowsFullyInView(viewport()->height()); }

int LapListBox::rowsFullyInView(int viewportHeight) const {
    return std::max(1, viewportHeight / rowHeight_);
}

// The vertical bar steps a row at a time; at its end the last row is fully in view, in this
// list and in those that scroll with it.
void LapListBox::updateScrollRanges() {
    updateVerticalRange();
    for (const QPointer<LapListBox>& other : inStep_) {
        if (other != nullptr) {
            other->updateVerticalRange();
        }
    }
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(horizontalStep_);
}

int LapListBox::lastFirstRow() const { return std::max(0, count() - rowsFullyInView()); }

void LapListBox::updateVerticalRange() {
    QScrollBar* vertical = verticalScrollBar();
    int last = lastFirstRow();
    for (const QPointer<LapListBox>& other : inStep_) {
        if (other != nullptr && !other->isHidden()) {
            last = std::max(last, other->lastFirstRow());
        }
    }
    // The scroll area lays out its bars again at every range change, repainting them whole;
    // it need only hear of a change that shows or hides the bar or moves the rows.
    const bool unheard = (vertical->maximum() > 0) == (last > 0) && vertical->value() <= last;
    {
        const QSignalBlocker quiet(unheard ? vertical : nullptr);
        vertical->setRange(0, last);
    }
    vertical->setPageStep(rowsFullyInView());
    vertical->setSingleStep(1);
}

// The fewest rows fully in view among the lists that scroll together.
int LapListBox::rowsFullyInViewTogether() const {
    int inView = rowsFullyInView();
    for (const QPointer<LapListBox>& other : inStep_) {
        if (other != nullptr && !other->isHidden()) {
            inView = std::min(inView, other->rowsFullyInView());
        }
    }
    return inView;
}

void LapListBox::scrollToRow(int row) {
    const int first = firstRowInView();
    const int inView = rowsFullyInViewTogether();
    if (row < first) {
        verticalScrollBar()->setValue(row);
    } else if (row >= first + inView) {
        verticalScrollBar()->setValue(row - inView + 1);
    }
}

void LapListBox::scrollTogether(const QList<LapListBox*>& lists) {
    for (LapListBox* list : lists) {
        for (LapListBox* other : lists) {
            if (other != list) {
                list->inStep_.append(other);
            }
        }
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [list](int value) {
            for (const QPointer<LapListBox>& other : list->inStep_) {
                if (other != nullptr) {
                    other->verticalScrollBar()->setValue(value);
                }
            }
        });
    }
    for (LapListBox* list : lists) {
        list->updateScrollRanges();
    }
}

void LapListBox::updateRow(int row) {
    const QRect rect = rowRect(row, shownFirstRow_);
    if (!rect.isEmpty() && rect.intersects(viewport()->rect())) {
        viewport()->update(rect);
    }
}

void LapListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QStyleOptionViewItem common = rowOption();
    const bool focused = hasFocus() && current_ >= 0;
    const QRect area = event->rect();
    const int first = std::max(0, rowAt(area.top(), shownFirstRow_));
    for (int row = first; row < count(); ++row) {
        const QRect rect = rowRect(row, shownFirstRow_);
        if (rect.top() > area.bottom()) {
            break;
        }
        QStyleOptionViewItem option = common;
        option.rect = rect;
        option.text = toShown(texts_.at(static_cast<std::size_t>(row)));
        option.state.setFlag(QStyle::State_Selected, row == selected_);
        option.state.setFlag(QStyle::State_HasFocus, focused && row == current_);
        option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        paintRow(painter, option);
    }
}

void LapListBox::paintRow(QPainter& painter, const QStyleOptionViewItem& option) {
    if (drawsLikeTheStyle(option)) {
        drawRowPlainly(painter, option);
    } else {
        style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
    }
}

namespace {

QPalette::ColorGroup rowColorGroup(const QStyleOptionViewItem& option) {
    if ((option.state & QStyle::State_Enabled) == 0) {
        return QPalette::Disabled;
    }
    return (option.state & QStyle::State_Active) != 0 ? QPalette::Normal : QPalette::Inactive;
}

}  // namespace

// A list box's item as the common style draws it: the highlight over the text's rectangle (or
// the whole row), then the text in one line at the left, centred in the row's height. The row's
// text always fits (the rows are as wide as the widest), so it is never elided.
void LapListBox::drawRowPlainly(QPainter& painter, const QStyleOptionViewItem& option) const {
    const QPalette::ColorGroup group = rowColorGroup(option);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QRect& rect = option.rect;
    const int textWidth = LapListBox::textWidth(option.text);
    if (selected) {
        const QRect highlight =
            option.showDecorationSelected
                ? rect
                : QStyle::alignedRect(
                      Qt::LeftToRight, option.displayAlignment,
                      QSize(textWidth + 2 * textMargin_, textLineHeight_).boundedTo(rect.size()),
                      rect);
        painter.fillRect(highlight, option.palette.brush(group, QPalette::Highlight));
    }
    painter.setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textArea = rect.adjusted(textMargin_, 0, -textMargin_, 0);
    // The line's top is a whole pixel, as the style places its text layout; the baseline lies
    // the font's ascent below it.
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment,
                                           QSize(textArea.width(), textLineHeight_), textArea);
    const QPointF origin(line.left(), line.top() + ascent_);
    if (!figureTexts_.draw(painter, origin, option.text)) {
        painter.drawText(origin, option.text);
    }
}

// Tried on sample rows in an image of the viewport's background, both ways, for this look.
bool LapListBox::drawsLikeTheStyle(const QStyleOptionViewItem& option) {
    if ((option.state & QStyle::State_HasFocus) != 0 || option.direction != Qt::LeftToRight ||
        option.text.isEmpty() || (option.displayAlignment & Qt::AlignLeft) == 0) {
        return false;
    }
    const qreal ratio = viewport()->devicePixelRatioF();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const quint64 look = (static_cast<quint64>(std::lround(ratio * 1000)) << 8) |
                         (static_cast<quint64>(rowColorGroup(option)) << 1) | (selected ? 1U : 0U);
    if (const auto known = plainLooks_.constFind(look); known != plainLooks_.cend()) {
        return *known;
    }
    bool same = true;
    for (const QString& sample : {QStringLiteral("0"), QStringLiteral("10.05"),
                                  QStringLiteral("1234567.89"), QStringLiteral("Lap 8")}) {
        // A row's height of background around the row shows any ink drawn outside it, where
        // the style clips.
        const int around = option.rect.height();
        QStyleOptionViewItem probe = option;
        probe.text = sample;
        probe.rect =
            QRect(around, around, std::max(option.rect.width(), textWidth(sample) + rowMargin_),
                  option.rect.height());
        const QRect image = probe.rect.adjusted(-around, -around, around, around);
        QImage byStyle(image.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        byStyle.setDevicePixelRatio(ratio);
        byStyle.fill(Qt::transparent);
        QImage plainly = byStyle;
        const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
        {
            QPainter painter(&byStyle);
            painter.fillRect(image, background);
            painter.setFont(font());
            style()->drawControl(QStyle::CE_ItemViewItem, &probe, &painter, this);
        }
        {
            QPainter painter(&plainly);
            painter.fillRect(image, background);
            painter.setFont(font());
            drawRowPlainly(painter, probe);
        }
        if (byStyle != plainly) {
            same = false;
            break;
        }
    }
    plainLooks_.insert(look, same);
    return same;
}

void LapListBox::selectByUser(int row, Qt::KeyboardModifiers modifiers) {
    if (row < 0) {
        clearSelection();
        return;
    }
    // Ctrl with a click on the selected row takes the selection away, as in a list box.
    if ((modifiers & Qt::ControlModifier) != 0 && row == selected_) {
        const int previous = current_;
        current_ = row;
        updateRow(previous);
        clearSelection();
        return;
    }
    setCurrentRow(row);
}

// Only the left button selects: a right-click on a list is no selection.
void LapListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    selectByUser(rowAt(event->position().toPoint()), event->modifiers());
}

void LapListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) {
        setCurrentRow(row);
        emit rowDoubleClicked(row);
    }
}

// The keys of a list box: the arrows, the page keys (a page less one row, so that the row
// left behind stays in view), Home and End move the selection; Space selects the current
// row and Ctrl+Space takes the selection from it or gives it back; Ctrl+C copies the current
// row's text; any other character moves to the next row starting with what was typed.
void LapListBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (current_ >= 0) {
            QGuiApplication::clipboard()->setText(text(current_));
        }
        event->accept();
        return;
    }
    if (count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Space) {
        toggleCurrentSelection((event->modifiers() & Qt::ControlModifier) != 0);
        searchAhead(event->text());
        event->accept();
        return;
    }
    const int from = std::max(current_, 0);
    const int page = std::max(0, rowsFullyInView() - 1);
    int to = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            to = current_ < 0 ? 0 : from - 1;
            break;
        case Qt::Key_Down:
            to = current_ < 0 ? 0 : from + 1;
            break;
        case Qt::Key_PageUp:
            to = from - page;
            break;
        case Qt::Key_PageDown:
            to = from + page;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = count() - 1;
            break;
        default: {
            const bool modified = (event->modifiers() &
                                   (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            if (event->text().isEmpty() || modified) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            searchAhead(event->text());
            event->accept();
            return;
        }
    }
    setCurrentRow(std::clamp(to, 0, count() - 1));
}

void LapListBox::toggleCurrentSelection(bool toggle) {
    if (current_ < 0) {
        return;
    }
    if (toggle && selected_ == current_) {
        clearSelection();
        return;
    }
    const int previous = selected_;
    selected_ = current_;
    updateRow(previous);
    updateRow(current_);
    lapListSelectionChanged(this, previous, current_);
}

// What was typed within the keyboard input interval is searched for together, from the row
// after the current one (from the current one while a search goes on), case-insensitively and
// round past the end; the same character typed again steps through the rows starting with it.
void LapListBox::searchAhead(const QString& typed) {
    bool lapsed = true;
    if (typedTimer_.isValid()) {
        lapsed = typedTimer_.restart() > QApplication::keyboardInputInterval();
    } else {
        typedTimer_.start();
    }
    bool skipCurrent = false;
    if (typed.isEmpty() || lapsed) {
        typed_ = typed;
        skipCurrent = current_ >= 0;
    } else {
        typed_ += typed;
    }
    if (typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size()) {
        skipCurrent = true;
    }
    const int start = std::max(current_, 0) + (skipCurrent ? 1 : 0);
    for (int step = 0; step < count(); ++step) {
        const int row = (start + step) % count();
        if (text(row).startsWith(typed_, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            return;
        }
    }
}

// A scroll bar that comes or goes changes how many rows are in view; the current row stays in
// view if it was, and a list scrolled to its end stays there, so the newest lap is never left
// under a horizontal bar that just appeared.
void LapListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const int first = firstRowInView();
    const bool currentWasInView =
        current_ >= first && current_ < first + rowsFullyInView(shownHeight_);
    const bool wasAtEnd = first > 0 && first == verticalScrollBar()->maximum();
    shownHeight_ = viewport()->height();
    updateScrollRanges();
    if (wasAtEnd) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    if (currentWasInView) {
        scrollToRow(current_);
    }
}

void LapListBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        plainLooks_.clear();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureRows();
        updateScrollRanges();
    }
}

// A list shown or hidden changes the range of those it scrolls with.
void LapListBox::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollRanges();
}

void LapListBox::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    updateScrollRanges();
}

// The keyboard brings the focus to the first row of a list that has no current row, unselected.
void LapListBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (current_ < 0 && count() > 0 && event->reason() != Qt::MouseFocusReason) {
        current_ = 0;
        lapListSelectionChanged(this, selected_, -1);
    }
    viewport()->update();
}

void LapListBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// The rows already drawn move; only the rows that come into view are painted. The rows move on
// the screen when the event loop next turns, before the repaint, so that the display hears of
// the move and the repaint in one flush; until then the rows keep their places on the screen,
// and their paints and repaints go by the rows as they are shown.
void LapListBox::scrollContentsBy(int dx, int dy) {
    if (dx != 0) {
        viewport()->scroll(dx, 0);
    }
    if (dy != 0 && !scrollPosted_) {
        scrollPosted_ = true;
        QMetaObject::invokeMethod(this, &LapListBox::showScrolledRows, Qt::QueuedConnection);
    }
}

void LapListBox::showScrolledRows() {
    scrollPosted_ = false;
    const int rows = shownFirstRow_ - firstRowInView();
    shownFirstRow_ = firstRowInView();
    if (rows != 0) {
        viewport()->scroll(0, rows * rowHeight_);
    }
}

}  // namespace zentavo
