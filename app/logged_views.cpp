/*
 * Stands between the lap rules and the window: each call goes on to one of two views, and some are
 * then repeated to the lap log. Questions are answered from the views themselves, so no copy is
 * kept here that could disagree with them.
 */
#include "app/logged_views.h"

namespace zentavo {

void LoggedViews::appendLapTime(const std::string& text) {
    timerView_.appendLapTime(text);
    log_.lapTimeListed(text);
}

void LoggedViews::insertSortedLapTime(int row, const std::string& text) {
    // Not logged: the timer passes the same text to appendLapTime, which has logged it already.
    timerView_.insertSortedLapTime(row, text);
}

void LoggedViews::removeSortedLapTime(int row) { timerView_.removeSortedLapTime(row); }

void LoggedViews::appendLapNumber(const std::string& text) {
    timerView_.appendLapNumber(text);
    log_.lapNumberListed(text);
}

void LoggedViews::selectNewestLapTime() { timerView_.selectNewestLapTime(); }

void LoggedViews::selectNewestLapNumber() { timerView_.selectNewestLapNumber(); }

void LoggedViews::clearLists() {
    timerView_.clearLists();
    log_.listsCleared();
}

void LoggedViews::setFigureCaption(int index, const std::string& caption) {
    timerView_.setFigureCaption(index, caption);
    log_.figureShown(index, caption);
}

void LoggedViews::setLapClockText(const std::string& text) { timerView_.setLapClockText(text); }

void LoggedViews::setRaceClockText(const std::string& text) {
    timerView_.setRaceClockText(text);
    log_.raceClockShown(text);
}

// The timer parses this text to tell whether the race time is reached, so it has to be the text on
// show.
std::string LoggedViews::raceClockText() const { return timerView_.raceClockText(); }

void LoggedViews::setTickInterval(int milliseconds) { timerView_.setTickInterval(milliseconds); }

void LoggedViews::setTickSwitch(bool on) { timerView_.setTickSwitch(on); }

int LoggedViews::lapTimeCount() const { return listsView_.lapTimeCount(); }

int LoggedViews::selectedLapTimeRow() const { return listsView_.selectedLapTimeRow(); }

int LoggedViews::selectedLapNumberRow() const { return listsView_.selectedLapNumberRow(); }

void LoggedViews::selectLapTimeRow(int row) { listsView_.selectLapTimeRow(row); }

void LoggedViews::selectLapNumberRow(int row) { listsView_.selectLapNumberRow(row); }

void LoggedViews::removeLapTimeRow(int row) {
    listsView_.removeLapTimeRow(row);
    // The row counts in the list as it stood before the removal, although the log hears of it
    // afterwards.
    log_.lapRemoved(row);
}

void LoggedViews::removeLapNumberRow(int row) { listsView_.removeLapNumberRow(row); }

bool LoggedViews::sortedViewShown() const { return listsView_.sortedViewShown(); }

void LoggedViews::showSortedView(bool sorted) { listsView_.showSortedView(sorted); }

}  // namespace zentavo
