#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "app/lap_lists.h"
#include "app/lap_timer.h"
#include "app/race.h"
#include "app/start_up.h"
#include "app/tick_rule.h"
#include "common/monotonic_clock.h"
#include "report/report_commands.h"
#include "report/ui/report_file_dialog.h"
#include "voice/clip_slot.h"

class QLabel;
class QPushButton;

namespace zentavo {

struct Settings;

class ClockDisplay;
class DisplayTick;
class LapSensors;
class LapListBox;
class RaceKeeping;
class ReportViewer;
class TrackWindows;

// The main window: the lap lists, the clocks, the figures, the trigger button and the
// menu. It owns the race and shows what the race's rules write; its handlers forward each
// press and command to them.
class MainWindow : public QMainWindow,
                   private LapTimerView,
                   private LapListsView,
                   private ReportCommandsView,
                   private StartUpView {
    Q_OBJECT

  public:
    MainWindow(Settings& settings, const MonotonicClock& clock, ClipSlotFactory& slotFactory,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Race& race() { return race_; }

    // The start-up sequence: the opening screen and the configuration dialog, each modal, the
    // window's own load steps and the greeting. main() shows the window afterwards.
    void startUp();

  protected:
    // The two modal windows of the start-up, also offered by the Set menu.
    void showOpeningScreen() override;
    void showConfigurationDialog() override;
    // The question for a race that an earlier session left open; true to restore it.
    virtual bool askToRestore(const QString& question);

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The handlers.
    void onPassTaken();
    void onTick();
    void onLapTimeDoubleClicked();
    void onLapNumberDoubleClicked();
    void openReport();
    void saveReport();
    void changeConfiguration();
    void changeCalls();
    void restartRace();
    void stopRace();
    void clearRace();
    void toggleSortedView();
    void deleteSelectedLap();
    void offerRestore();

    // What the lap timer writes and reads.
    void appendLapTime(const std::string& text) override;
    void insertSortedLapTime(int row, const std::string& text) override;
    void removeSortedLapTime(int row) override;
    void appendLapNumber(const std::string& text) override;
    void selectNewestLapTime() override;
    void selectNewestLapNumber() override;
    void clearLists() override;
    void setFigureCaption(int index, const std::string& caption) override;
    void setLapClockText(const std::string& text) override;
    void setRaceClockText(const std::string& text) override;
    std::string raceClockText() const override;
    void setTickInterval(int milliseconds) override;
    void setTickSwitch(bool on) override;

    // What the list commands read and change.
    int lapTimeCount() const override;
    int selectedLapTimeRow() const override;
    int selectedLapNumberRow() const override;
    void selectLapTimeRow(int row) override;
    void selectLapNumberRow(int row) override;
    void removeLapTimeRow(int row) override;
    void removeLapNumberRow(int row) override;
    bool sortedViewShown() const override;
    void showSortedView(bool sorted) override;

    // What File > Save and File > Open ask of the window.
    bool askReportDetails() override;
    std::optional<std::filesystem::path> askSaveFile() override;
    std::optional<std::filesystem::path> askOpenFile() override;
    int lapRowCount() const override;
    std::vector<LapRow> lapRows() const override;
    void selectLastLapRows() override;
    void warnFileFailure(const FileFailure& failure) override;
    ViewerFile readForViewer(const std::filesystem::path& file) override;
    void showReportText(const std::filesystem::path& file, const std::string& text,
                        int load) override;

    void buildClocks(QWidget* client);
    void buildLists(QWidget* client);
    void buildFigures(QWidget* client);
    void buildTrigger(QWidget* client);
    void buildTick();
    void buildMenus();
    void buildViewMenu();
    void applyThemeColours();
    void connectHandlers();
    void nameMenusForScreenReaders();
    void hideSortedList() override;
    void centreOnScreen() override;
    void applyTick();

    Settings& settings_;
    ClipSlotFactory& slotFactory_;
    TrackWindows* trackWindows_ = nullptr;
    Race race_;
    // The journal and the kept races; it goes before the race it records.
    std::unique_ptr<RaceKeeping> raceKeeping_;
    // Every pass, from any window, the lap key or the serial sensor.
    LapSensors* lapSensors_ = nullptr;
    ClockDisplay* lapClock_ = nullptr;      // Text1
    ClockDisplay* raceClock_ = nullptr;     // Text2, read by the finish test
    LapListBox* lapTimes_ = nullptr;        // List1, in lap order
    LapListBox* lapNumbers_ = nullptr;      // List2
    LapListBox* sortedLapTimes_ = nullptr;  // List3
    std::array<QLabel*, 5> figures_{};      // Label1(0..4): Best, Best2, Best3, Worst, Average
    QPushButton* trigger_ = nullptr;        // Command1
    DisplayTick* tick_ = nullptr;           // Timer1, the display tick
    ReportFileDialog reportFileDialog_;     // CommonDialog1
    QPointer<ReportViewer> viewer_;         // while one is open
    QPointer<QDialog> callsDialog_;         // while it is open
    TickRule tickRule_;
};

}  // namespace zentavo
