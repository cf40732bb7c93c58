#pragma once

namespace zentavo {

class LapTimer;

// What the list commands need of the main window: the lap-time list (List1), the lap-number
// list beside it (List2) and which of the lap-order and sorted views is shown.
class LapListsView {
  public:
    virtual ~LapListsView() = default;
    virtual int lapTimeCount() const = 0;
    virtual int selectedLapTimeRow() const = 0;    // -1 when none is selected
    virtual int selectedLapNumberRow() const = 0;  // -1 when none is selected
    virtual void selectLapTimeRow(int row) = 0;    // a row outside the list clears the selection
    virtual void selectLapNumberRow(int row) = 0;
    virtual void removeLapTimeRow(int row) = 0;
    virtual void removeLapNumberRow(int row) = 0;
    virtual bool sortedViewShown() const = 0;
    virtual void showSortedView(bool sorted) = 0;  // List3 instead of List1, or back
};

// The commands of the lap lists.
class LapLists {
  public:
    LapLists(LapListsView& view, LapTimer& lapTimer) : view_(view), lapTimer_(lapTimer) {}

    // A double-click on a list selects the same row in the other one.
    void linkLapTimeSelection();
    void linkLapNumberSelection();
    // Flips between the lap-order view and the sorted view; nothing while no lap is listed.
    void toggleSortedView();
    // Removes the lap selected in the lap-time list and its number, and the lap timer takes it
    // out of the sorted list and the figures.
    void deleteSelectedLap();

  private:
    LapListsView& view_;
    LapTimer& lapTimer_;
};

}  // namespace zentavo
