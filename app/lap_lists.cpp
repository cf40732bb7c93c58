/*
 * Carries out the list commands by reading and moving selections through view_, and passes a
 * deletion on to lapTimer_.
 */
#include "app/lap_lists.h"

#include "app/lap_timer.h"

namespace zentavo {

void LapLists::linkLapTimeSelection() {
    if (view_.lapTimeCount() > 0) {
        view_.selectLapNumberRow(view_.selectedLapTimeRow());
    }
}

void LapLists::linkLapNumberSelection() {
    if (view_.lapTimeCount() > 0) {
        view_.selectLapTimeRow(view_.selectedLapNumberRow());
    }
}

void LapLists::toggleSortedView() {
    if (view_.lapTimeCount() > 0) {
        view_.showSortedView(!view_.sortedViewShown());
    }
}

void LapLists::deleteSelectedLap() {
    // Lines up the number list first, so that both removed rows belong to one lap.
    linkLapTimeSelection();
    const int lapRow = view_.selectedLapTimeRow();
    if (lapRow < 0) {
        return;
    }
    view_.removeLapTimeRow(lapRow);
    const int numberRow = view_.selectedLapNumberRow();
    if (numberRow >= 0) {
        view_.removeLapNumberRow(numberRow);
    }
    // Takes the row read before the removals, which is the lap's place in lap order.
    lapTimer_.deleteLap(lapRow);
    // Afterwards neither list has a selection, so a second Del removes nothing.
    view_.selectLapTimeRow(-1);
    view_.selectLapNumberRow(-1);
}

}  // namespace zentavo
