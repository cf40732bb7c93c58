/*
 * Presents lap lists and clocks to assistive technology through Qt's accessibility interfaces. A
 * factory, installed once, builds the interface of a list or clock when Qt asks for it; a list's
 * interface in turn makes one for each row asked about and remembers it by its id. The functions
 * at the end are the list's side of the traffic: they turn changes of rows, selection and current
 * row into accessibility events, and do nothing while accessibility is inactive. Row interfaces
 * carry a fixed row number, so those whose rows have moved must be dropped before the change is
 * announced.
 */
#include "app/ui/accessible_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/ui/clock_display.h"
#include "app/ui/lap_list_box.h"

namespace zentavo {
namespace {

// One row of a lap list, as a list view's item: its text, where it is and whether it is
// selected or current.
class LapRowAccessible final : public QAccessibleInterface {
  public:
    LapRowAccessible(LapListBox* list, int row) : list_(list), row_(row) {}

    int row() const { return row_; }

    // A row interface can be held past its row or its list. It then answers as invalid, because
    // the guarded pointer has gone null or the row number has reached the count.
    bool isValid() const override { return list_ != nullptr && row_ < list_->count(); }
    // A row is no QObject, so it is known to Qt only by its registered id, and events about it are
    // built from the interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return list_ != nullptr ? list_->window()->windowHandle() : nullptr;
    }
    // Qt caches one interface per object, so this yields the same pointer as the list's own
    // interface, which indexOfChild() relies on when it compares.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(list_.data());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? list_->text(row_) : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // The row's rectangle is in viewport coordinates, while accessibility clients expect
        // screen coordinates.
        const QRect shown = list_->visualRowRect(row_);
        return {list_->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = list_->isRowSelected(row_);
        state.focused = list_->hasFocus() && list_->currentRow() == row_;
        const QRect shown = list_->visualRowRect(row_);
        // A row that shows even partly in the viewport still counts as on screen.
        state.offscreen = !list_->viewport()->rect().intersects(shown);
        state.invisible = !list_->isVisible();
        return state;
    }

  private:
    QPointer<LapListBox> list_;
    const int row_;
};

// A lap list as a list view: its rows are its children. The rows' interfaces are made when
// asked for and kept until their rows move.
class LapListAccessible final : public QAccessibleWidget {
  public:
    explicit LapListAccessible(LapListBox* list) : QAccessibleWidget(list, QAccessible::List) {}
    // Registered row interfaces belong to Qt's cache, not to this object, so they have to be
    // deleted through it or they would outlive the list's interface.
    ~LapListAccessible() override { dropRows(0); }
    LapListAccessible(const LapListAccessible&) = delete;
    LapListAccessible& operator=(const LapListAccessible&) = delete;

    LapListBox* list() const { return static_cast<LapListBox*>(widget()); }

    int childCount() const override { return list()->count(); }

    // Returns the interface already registered for the row, or makes and registers a new one.
    // Asking twice for row 3 therefore gives the same object and id, until dropRows() reaches that
    // row.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= list()->count()) {
            return nullptr;
        }
        if (const auto known = rows_.find(index); known != rows_.end()) {
            return QAccessible::accessibleInterface(known->second);
        }
        auto* row = new LapRowAccessible(list(), index);
        rows_.emplace(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const LapRowAccessible*>(child);
        return row != nullptr && row->parent() == this && row->isValid() ? row->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // The point comes in screen coordinates and is mapped to the viewport, the reverse of the
        // mapping in the row's rect().
        const int row = list()->rowAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? child(row) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        return list()->hasFocus() && list()->currentRow() >= 0 ? child(list()->currentRow())
                                                               : nullptr;
    }

    // The rows from |firstRow| on are other rows now: their interfaces go.
    void dropRows(int firstRow) {
        // The map is ordered by row, so everything from the lower bound on is affected: with rows
        // 0, 2 and 5 known, a first row of 2 drops 2 and 5 and keeps 0.
        for (auto row = rows_.lower_bound(firstRow); row != rows_.end();) {
            QAccessible::deleteAccessibleInterface(row->second);
            row = rows_.erase(row);
        }
    }

  private:
    // Row number to registered id, holding just the rows asked for so far. It is mutable because
    // child() is const yet fills it.
    mutable std::map<int, QAccessible::Id> rows_;
};

// A clock as a read-only line edit: text whose content is the clock's.
class ClockAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ClockAccessible(ClockDisplay* clock)
        : QAccessibleWidget(clock, QAccessible::EditableText) {}

    ClockDisplay* clock() const { return static_cast<ClockDisplay*>(widget()); }

    // Clients reach the text functions only through this call. The cast to the second base
    // matters, since that base lies at another address than the object and the result travels as a
    // void pointer.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return clock()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // As a read-only line edit tells it: an editable text, read-only.
        state.readOnly = true;
        state.editable = true;
        return state;
    }

    // Nothing is ever selected in a clock, and its caret stays at the start.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}

    // Offsets are forced into the text, and a negative end means up to its end. For "12:34", 3 and
    // -1 give "34"; 4 and 2 give an empty text, as the end is never let below the start.
    QString text(int startOffset, int endOffset) const override {
        const QString& shown = clock()->text();
        const int start = std::clamp(startOffset, 0, static_cast<int>(shown.size()));
        const int end = endOffset < 0
                            ? static_cast<int>(shown.size())
                            : std::clamp(endOffset, start, static_cast<int>(shown.size()));
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(clock()->text().size()); }
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    // Reports no attributes, over an empty range at the offset asked about.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }
};

// Qt tries the factory with the object's class name and then those of its base classes. Null for
// any other name lets Qt go on to its other factories and its own widgets' interfaces.
QAccessibleInterface* accessibleWidgetFor(const QString& className, QObject* object) {
    if (className == QLatin1String(LapListBox::staticMetaObject.className())) {
        if (auto* list = qobject_cast<LapListBox*>(object)) {
            return new LapListAccessible(list);
        }
    }
    if (className == QLatin1String(ClockDisplay::staticMetaObject.className())) {
        if (auto* clock = qobject_cast<ClockDisplay*>(object)) {
            return new ClockAccessible(clock);
        }
    }
    return nullptr;
}

LapListAccessible* listenedList(LapListBox* list) {
    // Checked first, so that no interface is built while no client listens.
    if (!QAccessible::isActive()) {
        return nullptr;
    }
    return dynamic_cast<LapListAccessible*>(QAccessible::queryAccessibleInterface(list));
}

// |changed| marks which state bits have flipped, not their new values; a client reads those from
// the row's state(). A row of -1, meaning none, or one past the end is passed over.
void tellRowState(LapListAccessible* accessible, int row, QAccessible::State changed) {
    if (row < 0 || row >= accessible->childCount()) {
        return;
    }
    QAccessibleStateChangeEvent event(accessible->child(row), changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void installAccessibleWidgets() {
    // The initialiser of a local static runs on the first call alone, so calling this again is
    // harmless.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWidgetFor);
        return true;
    }();
    static_cast<void>(installed);
}

void lapListRowsMoved(LapListBox* list, int firstRow) {
    if (LapListAccessible* accessible = listenedList(list)) {
        // Dropped before the event goes out, so that a client asking for rows in response gets
        // fresh interfaces.
        accessible->dropRows(firstRow);
        QAccessibleEvent event(list, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// Rows before the new one keep their numbers, so their interfaces stay valid and none is dropped.
void lapListRowAppended(LapListBox* list, int row) {
    if (listenedList(list) != nullptr) {
        QAccessibleEvent event(list, QAccessible::ObjectCreated);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

// To be called once the list holds its new selection and current row, as the old ones are passed
// in and the new ones read from the list.
void lapListSelectionChanged(LapListBox* list, int previousSelected, int previousCurrent) {
    LapListAccessible* accessible = listenedList(list);
    if (accessible == nullptr) {
        return;
    }
    if (previousSelected != list->selectedRow()) {
        QAccessible::State selected;
        selected.selected = true;
        // Both rows have changed: moving from 2 to 5 tells row 2 that it lost the selection and
        // row 5 that it gained it.
        tellRowState(accessible, previousSelected, selected);
        tellRowState(accessible, list->selectedRow(), selected);
        QAccessibleEvent event(list, QAccessible::Selection);
        event.setChild(list->selectedRow());
        QAccessible::updateAccessibility(&event);
    }
    // A current row that changes while the focus is elsewhere is not announced, since the event
    // would claim the focus for this list.
    if (previousCurrent != list->currentRow() && list->hasFocus() && list->currentRow() >= 0) {
        QAccessibleEvent event(list, QAccessible::Focus);
        event.setChild(list->currentRow());
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace zentavo
