#pragma once

namespace zentavo {

class ClipSlotFactory;
class Race;
struct Settings;

// What the start-up asks of the main window.
class StartUpView {
  public:
    virtual ~StartUpView() = default;
    virtual void hideSortedList() = 0;           // List3
    virtual void showOpeningScreen() = 0;        // modal
    virtual void showConfigurationDialog() = 0;  // modal
    virtual void centreOnScreen() = 0;
};

// The program's start-up, in order: the sorted list hidden; the opening screen, which sees the
// settings not yet read (an empty wave directory); the configuration dialog, whose load reads
// the settings file, so that OK or Cancel, the settings are in force afterwards; the clips of
// the chosen voice decoded ahead; the window centred; the race's load step (lap count 0,
// waiting, the tick at 10 ms, best 100, worst and average 0); the greeting. The window is shown
// afterwards.
void startUp(StartUpView& view, Race& race, ClipSlotFactory& slotFactory, const Settings& settings);

}  // namespace zentavo
