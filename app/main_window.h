#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "app/lap_lists.h"
#include "app/lap_timer.h"
#include "app/race.h"
#include "common/day_clock.h"
#include "report/report_file_dialog.h"
#include "settings/settings.h"
#include "voice/clip_slot.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

namespace zentavo {

class ReportViewer;

// The main window: the lap lists, the clocks, the figures, the trigger button and the menu.
// It holds the lap timer, the announcer with its 27 clip slots and the report file dialog, and
// forwards events to them; the rules live in those core classes.
class MainWindow : public QMainWindow, public LapTimerView, public LapListsView {
    Q_OBJECT

  public:
    MainWindow(Settings& settings, const DayClock& clock, ClipSlotFactory& slotFactory,
               QWidget* parent = nullptr);

    Race& race() { return race_; }

    // The start-up sequence: the opening screen and the configuration dialog, each modal, the
    // window's own load steps and the greeting. main() shows the window afterwards.
    void startUp();

    QLineEdit* Text1;               // live lap clock
    QLineEdit* Text2;               // live race clock, read by the finish test
    QListWidget* List1;             // lap times in lap order
    QListWidget* List2;             // lap numbers
    QListWidget* List3;             // the same lap times, sorted as texts
    std::array<QLabel*, 5> Label1;  // Best, Best2, Best3, Worst, Average
    QPushButton* Command1;          // the lap trigger
    QTimer* Timer1;                 // the display tick

    QMenu* M_file;
    QMenu* M_edit;
    QMenu* M_set;
    QAction* M_open;
    QAction* M_save;
    QAction* M_quit;
    QAction* M_restart;
    QAction* M_stop;
    QAction* M_clrtime;
    QAction* M_edit_sort;
    QAction* M_edit_del;
    QAction* M_set_conf;
    QAction* M_set_kidou;

  public slots:
    void onTriggerPressed(Qt::MouseButton button);
    void onTick();
    void onLapTimeDoubleClicked();
    void onLapNumberDoubleClicked();
    void openReport();
    void saveReport();
    void quit();
    void restartRace();
    void stopRace();
    void clearRace();
    void toggleSortedView();
    void deleteSelectedLap();

  protected:
    // The two modal windows of the start-up, also offered by the Set menu.
    virtual void showOpeningScreen();
    virtual void showConfigurationDialog();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // What the lap timer writes and reads.
    void appendLapTime(const std::string& text) override;
    void appendSortedLapTime(const std::string& text) override;
    void appendLapNumber(const std::string& text) override;
    void selectNewestLapTime() override;
    void selectNewestLapNumber() override;
    void clearLists() override;
    void setFigureCaption(int index, const std::string& caption) override;
    void setLapClockText(const std::string& text) override;
    void setRaceClockText(const std::string& text) override;
    std::string raceClockText() const override;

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
    void setTickInterval(int milliseconds) override;
    void setTickSwitch(bool on) override;

    void buildClocks(QWidget* client);
    void buildLists(QWidget* client);
    void buildFigures(QWidget* client);
    void buildTrigger(QWidget* client);
    void buildTimer();
    void buildMenus();
    void connectHandlers();
    void hideSortedList();
    void centreOnScreen();
    void applyTick();

    Settings& settings_;
    ClipSlotFactory& slotFactory_;
    Race race_;
    ReportFileDialog reportFileDialog_;
    QPointer<ReportViewer> viewer_;
    int tickInterval_ = 0;
    bool tickSwitch_ = true;
};

}  // namespace zentavo
