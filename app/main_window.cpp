/*
 * Builds the main window and joins its widgets to the race: menu actions, double-clicks, trigger
 * presses and timer ticks go to the race's lap timer and lap lists, which write their results back
 * through the view methods at the end. The widgets hold what is displayed, and the race clock's
 * text and the selected rows are read back from them. The constructor builds everything, then
 * startUp runs the opening dialogs and resets the timer before the window is shown. The display
 * tick depends on two shared fields, an interval and a switch.
 */
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "settings/config_dialog.h"
#include "splash/opening_screen_dialog.h"
#include "splash/program_icon.h"

namespace zentavo {
namespace {

// The window is laid out in twips, 15 to a pixel, from the top left of the area under the menu.
constexpr int kTwipsPerPixel = 15;
// 6930 / 15 gives 462 pixels, and the height of 3105 gives 207.
constexpr int kClientWidth = 6930 / kTwipsPerPixel;
constexpr int kClientHeight = 3105 / kTwipsPerPixel;

// The divisions are whole, so a measure that is no multiple of 15 loses its fraction. Those used
// below divide evenly: 1815 by 375 becomes 121 by 25 pixels.
QRect twips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

const QString kTitle = QStringLiteral("Zentavo\u3000Wyxo Ver.2.2 Type B ----Zentavo Project----");
// Shown until the first setFigureCaption. buildFigures indexes this table by the size of Label1,
// so the two must keep the same length and order.
const char* const kFigureDesignCaptions[] = {"Best", "Best2", "Best3", "Worst", "Average"};

// Stand-ins for the bold "System" face and the monospaced "FixedSys" face.
QFont clockFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13.5);
    font.setBold(true);
    return font;
}

QFont figureFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9);
    return font;
}

void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    // palette() gives a copy to work on, so the change takes effect only once it is set back.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

MouseButton toMouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return MouseButton::Other;
    }
}

// The row of the selected entry, -1 when none is selected.
int selectedRow(const QListWidget* list) {
    // Asks for the selection and not the current row, because a list can have a current row with
    // nothing selected.
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void selectRow(QListWidget* list, int row) {
    // A row out of range, such as the -1 that count() - 1 gives for an empty list, means no
    // selection. The current row is dropped too, since clearSelection leaves it in place.
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

void removeRow(QListWidget* list, int row) {
    // takeItem hands the item over to the caller, so the unique_ptr deletes it here. For a row out
    // of range it returns null and nothing happens.
    const std::unique_ptr<QListWidgetItem> removed(list->takeItem(row));
}

}  // namespace

// The race receives this window twice, as the timer's view and as the lists' view, before the
// widgets exist. Nothing may write through either view until the body has built them.
MainWindow::MainWindow(Settings& settings, const DayClock& clock, ClipSlotFactory& slotFactory,
                       QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      slotFactory_(slotFactory),
      race_(*this, *this, clock, settings, slotFactory) {
    setWindowTitle(kTitle);
    setWindowIcon(programIcon());
    auto* client = new QWidget(this);
    client->setMinimumSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    buildClocks(client);
    buildLists(client);
    buildFigures(client);
    buildTrigger(client);
    buildTimer();
    buildMenus();
    // Has to follow the build steps, as it connects the timer, lists and actions they create.
    connectHandlers();
    // The menu bar takes its height from the window, so it is added to keep 207 pixels for the
    // client area.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

void MainWindow::buildClocks(QWidget* client) {
    Text1 = new QLineEdit(client);
    Text2 = new QLineEdit(client);
    Text1->setGeometry(twips(0, 0, 1815, 375));
    Text2->setGeometry(twips(1920, 0, 1815, 375));
    for (QLineEdit* clock : {Text1, Text2}) {
        clock->setFont(clockFont());
        // Text2 is more than a display: the race-time test reads its text back, so typing into it
        // would change the outcome.
        clock->setReadOnly(true);
    }
}

void MainWindow::buildLists(QWidget* client) {
    List2 = new QListWidget(client);
    List1 = new QListWidget(client);
    List3 = new QListWidget(client);
    List2->setGeometry(twips(0, 480, 735, 2580));
    // List1 starts at 720 twips while List2 ends at 735, so they overlap by one pixel. List3 has
    // exactly the rectangle of List1, and only one of the two is meant to show at a time.
    List1->setGeometry(twips(720, 480, 1095, 2580));
    List3->setGeometry(twips(720, 480, 1095, 2580));
    // Every entry is one short line; uniform rows spare a full relayout of a long race's lists
    // at every lap.
    for (QListWidget* list : {List1, List2, List3}) {
        list->setUniformItemSizes(true);
    }
    // Sorted item by item as texts: 9.87 comes after 10.5.
    List3->setSortingEnabled(true);
    setTextColour(List3, QPalette::Text, QColor(0, 0, 255));
}

void MainWindow::buildFigures(QWidget* client) {
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        auto* label = new QLabel(QString::fromLatin1(kFigureDesignCaptions[i]), client);
        // The labels are 16 pixels apart and 17 high, each overlapping the next by one. The last,
        // with i = 4, has its top at 480 + 960 = 1440 twips, or 96 pixels.
        label->setGeometry(twips(1920, 480 + 240 * static_cast<int>(i), 1695, 255));
        label->setFont(figureFont());
        Label1[i] = label;
    }
    setTextColour(Label1[0], QPalette::WindowText, QColor(255, 0, 0));
    setTextColour(Label1[4], QPalette::WindowText, QColor(192, 64, 0));
}

void MainWindow::buildTrigger(QWidget* client) {
    Command1 = new QPushButton(QStringLiteral("Right Mouse Click"), client);
    Command1->setGeometry(twips(3840, 0, 3015, 3060));
    Command1->setCursor(Qt::SizeAllCursor);
    // The filter sees the press itself, of whichever button. The button's own clicked signal would
    // come only on release, and for the left button alone.
    Command1->installEventFilter(this);
}

void MainWindow::buildTimer() {
    // Created stopped; applyTick starts it once the interval and the switch both allow.
    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    M_file = bar->addMenu(QStringLiteral("File"));
    M_open = M_file->addAction(QStringLiteral("Open"));
    M_save = M_file->addAction(QStringLiteral("Save"));
    M_quit = M_file->addAction(QStringLiteral("Quit"));
    M_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // These three actions sit directly on the bar, so one click runs them without opening a menu.
    M_restart = bar->addAction(QStringLiteral("Restart"));
    M_stop = bar->addAction(QStringLiteral("Stop"));
    M_clrtime = bar->addAction(QStringLiteral("Clear"));

    M_edit = bar->addMenu(QStringLiteral("Edit"));
    M_edit_sort = M_edit->addAction(QStringLiteral("Sort"));
    M_edit_del = M_edit->addAction(QStringLiteral("Del"));

    M_set = bar->addMenu(QStringLiteral("Set"));
    M_set_conf = M_set->addAction(QStringLiteral("Configuration"));
    M_set_conf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    M_set_kidou = M_set->addAction(QStringLiteral("Openingform"));
}

void MainWindow::connectHandlers() {
    connect(Timer1, &QTimer::timeout, this, &MainWindow::onTick);
    connect(List1, &QListWidget::itemDoubleClicked, this, &MainWindow::onLapTimeDoubleClicked);
    connect(List2, &QListWidget::itemDoubleClicked, this, &MainWindow::onLapNumberDoubleClicked);
    connect(M_open, &QAction::triggered, this, &MainWindow::openReport);
    connect(M_save, &QAction::triggered, this, &MainWindow::saveReport);
    connect(M_quit, &QAction::triggered, this, &MainWindow::quit);
    connect(M_restart, &QAction::triggered, this, &MainWindow::restartRace);
    connect(M_stop, &QAction::triggered, this, &MainWindow::stopRace);
    connect(M_clrtime, &QAction::triggered, this, &MainWindow::clearRace);
    connect(M_edit_sort, &QAction::triggered, this, &MainWindow::toggleSortedView);
    connect(M_edit_del, &QAction::triggered, this, &MainWindow::deleteSelectedLap);
    connect(M_set_conf, &QAction::triggered, this, &MainWindow::showConfigurationDialog);
    connect(M_set_kidou, &QAction::triggered, this, &MainWindow::showOpeningScreen);
}

// To be called once, before show(). Both dialogs block until closed, so the reset and the greeting
// come when the settings are in force.
void MainWindow::startUp() {
    hideSortedList();
    // The settings are not read yet: the opening screen sees an empty wave directory.
    showOpeningScreen();
    // Its load reads the settings file; OK or Cancel, the settings are in force afterwards.
    showConfigurationDialog();
    centreOnScreen();
    // lapCount 0, waiting, the tick at 10 ms, best 100, worst and average 0.
    race_.lapTimer().reset();
    race_.greet();
}

void MainWindow::showOpeningScreen() { zentavo::showOpeningScreen(settings_, slotFactory_, this); }

void MainWindow::showConfigurationDialog() {
    ConfigDialog dialog(settings_, this);
    dialog.exec();
}

// An explicit hide keeps List3 hidden when the window is shown later, whereas an untouched child
// would appear with its parent.
void MainWindow::hideSortedList() { List3->hide(); }

void MainWindow::centreOnScreen() {
    const QRect area = screen()->geometry();
    // The screen's own origin is added because a second screen need not start at 0. On one that
    // begins at x = 1920 and is 1920 wide, a window 462 wide lands at 1920 + 729 = 2649.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// A press of any button; the second press of a quick pair arrives as a double-click.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Command1 && (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonDblClick)) {
        onTriggerPressed(static_cast<QMouseEvent*>(event)->button());
    }
    // The press is passed on after the lap is taken, so the button still reacts to it as usual.
    return QMainWindow::eventFilter(watched, event);
}

// A modeless viewer may still be open; closing the main window ends the program all the same.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::onTriggerPressed(Qt::MouseButton button) {
    // Every button is forwarded; LapTimer::press itself ignores all but the right one and reads
    // the clock there.
    race_.lapTimer().press(toMouseButton(button));
}

// The tick keeps running between races, and LapTimer::tick returns at once while waiting for a
// start press.
void MainWindow::onTick() { race_.lapTimer().tick(); }

void MainWindow::onLapTimeDoubleClicked() { race_.lapLists().linkLapTimeSelection(); }

void MainWindow::onLapNumberDoubleClicked() { race_.lapLists().linkLapNumberSelection(); }

void MainWindow::openReport() { zentavo::openReport(this, reportFileDialog_, viewer_); }

void MainWindow::saveReport() {
    zentavo::saveReport(this, reportFileDialog_, *List1, *List2, settings_);
}

void MainWindow::quit() { QCoreApplication::quit(); }

// Sets the tick interval again and nothing else: laps, figures and the waiting state stay as they
// are.
void MainWindow::restartRace() { race_.lapTimer().restart(); }

// Leaves the lists and figure captions on show, while Clear empties the lists and both clocks.
// After either, the next right press starts a new race.
void MainWindow::stopRace() { race_.lapTimer().stop(); }

void MainWindow::clearRace() { race_.lapTimer().clear(); }

void MainWindow::toggleSortedView() { race_.lapLists().toggleSortedView(); }

void MainWindow::deleteSelectedLap() { race_.lapLists().deleteSelectedLap(); }

void MainWindow::appendLapTime(const std::string& text) {
    List1->addItem(QString::fromStdString(text));
}

void MainWindow::appendSortedLapTime(const std::string& text) {
    List3->addItem(QString::fromStdString(text));
}

void MainWindow::appendLapNumber(const std::string& text) {
    List2->addItem(QString::fromStdString(text));
}

int MainWindow::lapTimeCount() const { return List1->count(); }

int MainWindow::selectedLapTimeRow() const { return selectedRow(List1); }

int MainWindow::selectedLapNumberRow() const { return selectedRow(List2); }

void MainWindow::selectLapTimeRow(int row) { selectRow(List1, row); }

void MainWindow::selectLapNumberRow(int row) { selectRow(List2, row); }

void MainWindow::removeLapTimeRow(int row) { removeRow(List1, row); }

void MainWindow::removeLapNumberRow(int row) { removeRow(List2, row); }

// isHidden tells the list's own state. isVisible would also be false whenever the window itself is
// not on screen.
bool MainWindow::sortedViewShown() const { return !List3->isHidden(); }

void MainWindow::showSortedView(bool sorted) {
    // Both lists are switched together, so that one of them is shown and the other hidden.
    List3->setVisible(sorted);
    List1->setVisible(!sorted);
}

void MainWindow::selectNewestLapTime() { selectRow(List1, List1->count() - 1); }

void MainWindow::selectNewestLapNumber() { selectRow(List2, List2->count() - 1); }

void MainWindow::clearLists() {
    List1->clear();
    List2->clear();
    List3->clear();
}

void MainWindow::setFigureCaption(int index, const std::string& caption) {
    // An index without a label is ignored.
    if (index >= 0 && index < static_cast<int>(Label1.size())) {
        Label1[static_cast<std::size_t>(index)]->setText(QString::fromStdString(caption));
    }
}

void MainWindow::setLapClockText(const std::string& text) {
    Text1->setText(QString::fromStdString(text));
}

void MainWindow::setRaceClockText(const std::string& text) {
    Text2->setText(QString::fromStdString(text));
}

std::string MainWindow::raceClockText() const { return Text2->text().toStdString(); }

void MainWindow::setTickInterval(int milliseconds) {
    // Kept even while the switch is off, so that switching on again resumes with the latest
    // interval.
    tickInterval_ = milliseconds;
    applyTick();
}

void MainWindow::setTickSwitch(bool on) {
    tickSwitch_ = on;
    applyTick();
}

// The tick runs only while it has an interval and its switch is on.
void MainWindow::applyTick() {
    if (tickInterval_ > 0 && tickSwitch_) {
        // Starting an active timer begins its wait anew, so a repeated call with the same interval
        // leaves it alone. A caller that wants a fresh wait sets 0 first and then 10, as
        // LapTimer::stop does.
        if (!Timer1->isActive() || Timer1->interval() != tickInterval_) {
            Timer1->start(tickInterval_);
        }
    } else {
        Timer1->stop();
    }
}

}  // namespace zentavo
