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
#include "voice/announcement.h"
#include "voice/single_clip.h"

namespace zentavo {
namespace {

// The window is laid out in twips, 15 to a pixel, from the top left of the area under the menu.
constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidth = 6930 / kTwipsPerPixel;
constexpr int kClientHeight = 3105 / kTwipsPerPixel;

QRect twips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

const QString kTitle = QStringLiteral("Zentavo\u3000Wyxo Ver.2.2 Type B ----Zentavo Project----");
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
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void selectRow(QListWidget* list, int row) {
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

void removeRow(QListWidget* list, int row) {
    const std::unique_ptr<QListWidgetItem> removed(list->takeItem(row));
}

std::array<std::unique_ptr<ClipSlot>, kSequenceSlots> createSequenceSlots(
    ClipSlotFactory& factory) {
    std::array<std::unique_ptr<ClipSlot>, kSequenceSlots> sequenceSlots;
    for (auto& slot : sequenceSlots) {
        slot = factory.createSlot();
    }
    return sequenceSlots;
}

SequencePlayer::Slots slotPointers(
    const std::array<std::unique_ptr<ClipSlot>, kSequenceSlots>& sequenceSlots) {
    SequencePlayer::Slots pointers{};
    for (std::size_t i = 0; i < sequenceSlots.size(); ++i) {
        pointers[i] = sequenceSlots[i].get();
    }
    return pointers;
}

}  // namespace

Form1::Form1(Settings& settings, const DayClock& clock, ClipSlotFactory& slotFactory,
             QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      slotFactory_(slotFactory),
      lapTimer_(*this, clock, settings),
      lapLists_(*this),
      MMContLP(createSequenceSlots(slotFactory)),
      MMControl1(slotFactory.createSlot()),
      sequencePlayer_(slotPointers(MMContLP), settings),
      announcer_(lapTimer_, sequencePlayer_, *MMControl1, settings, remarks_) {
    setWindowTitle(kTitle);
    setWindowIcon(zentavoIcon());
    auto* client = new QWidget(this);
    client->setMinimumSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    buildClocks(client);
    buildLists(client);
    buildFigures(client);
    buildTrigger(client);
    buildTimer();
    buildMenus();
    connectHandlers();
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    lapTimer_.setListener(&announcer_);
}

void Form1::buildClocks(QWidget* client) {
    Text1 = new QLineEdit(client);
    Text2 = new QLineEdit(client);
    Text1->setGeometry(twips(0, 0, 1815, 375));
    Text2->setGeometry(twips(1920, 0, 1815, 375));
    for (QLineEdit* clock : {Text1, Text2}) {
        clock->setFont(clockFont());
        clock->setReadOnly(true);
    }
}

void Form1::buildLists(QWidget* client) {
    List2 = new QListWidget(client);
    List1 = new QListWidget(client);
    List3 = new QListWidget(client);
    List2->setGeometry(twips(0, 480, 735, 2580));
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

void Form1::buildFigures(QWidget* client) {
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        auto* label = new QLabel(QString::fromLatin1(kFigureDesignCaptions[i]), client);
        label->setGeometry(twips(1920, 480 + 240 * static_cast<int>(i), 1695, 255));
        label->setFont(figureFont());
        Label1[i] = label;
    }
    setTextColour(Label1[0], QPalette::WindowText, QColor(255, 0, 0));
    setTextColour(Label1[4], QPalette::WindowText, QColor(192, 64, 0));
}

void Form1::buildTrigger(QWidget* client) {
    Command1 = new QPushButton(QStringLiteral("Right Mouse Click"), client);
    Command1->setGeometry(twips(3840, 0, 3015, 3060));
    Command1->setCursor(Qt::SizeAllCursor);
    Command1->installEventFilter(this);
}

void Form1::buildTimer() {
    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
}

void Form1::buildMenus() {
    QMenuBar* bar = menuBar();
    M_file = bar->addMenu(QStringLiteral("File"));
    M_open = M_file->addAction(QStringLiteral("Open"));
    M_save = M_file->addAction(QStringLiteral("Save"));
    M_quit = M_file->addAction(QStringLiteral("Quit"));
    M_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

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

void Form1::connectHandlers() {
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Form1::List1_DblClick);
    connect(List2, &QListWidget::itemDoubleClicked, this, &Form1::List2_DblClick);
    connect(M_open, &QAction::triggered, this, &Form1::M_open_Click);
    connect(M_save, &QAction::triggered, this, &Form1::M_save_Click);
    connect(M_quit, &QAction::triggered, this, &Form1::M_quit_Click);
    connect(M_restart, &QAction::triggered, this, &Form1::M_restart_Click);
    connect(M_stop, &QAction::triggered, this, &Form1::M_stop_Click);
    connect(M_clrtime, &QAction::triggered, this, &Form1::M_clrtime_Click);
    connect(M_edit_sort, &QAction::triggered, this, &Form1::M_edit_sort_Click);
    connect(M_edit_del, &QAction::triggered, this, &Form1::M_edit_del_Click);
    connect(M_set_conf, &QAction::triggered, this, &Form1::M_set_conf_Click);
    connect(M_set_kidou, &QAction::triggered, this, &Form1::M_set_kidou_Click);
}

void Form1::Form_Load() {
    hideSortedList();
    // The settings are not read yet: the opening screen sees an empty wave directory.
    showOpeningScreen();
    // Its load reads the settings file; OK or Cancel, the settings are in force afterwards.
    showConfigurationDialog();
    centreOnScreen();
    // lapCount 0, waiting, the tick at 10 ms, best 100, worst and average 0.
    lapTimer_.Load();
    playGreeting();
}

void Form1::showOpeningScreen() { zentavo::showOpeningScreen(settings_, slotFactory_, this); }

void Form1::showConfigurationDialog() {
    Form2 dialog(settings_, this);
    dialog.exec();
}

// Nothing has been opened on the single-clip slot yet, so the greeting skips the "close".
void Form1::playGreeting() {
    if (const auto greeting = greetingClip(settings_.voiceStyle)) {
        playSingleClip(*MMControl1, settings_.waveDir, *greeting, CloseFirst::No);
    }
}

void Form1::hideSortedList() { List3->hide(); }

void Form1::centreOnScreen() {
    const QRect area = screen()->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// A press of any button; the second press of a quick pair arrives as a double-click.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Command1 && (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonDblClick)) {
        Command1_MouseDown(static_cast<QMouseEvent*>(event)->button());
    }
    return QMainWindow::eventFilter(watched, event);
}

// A modeless viewer may still be open; closing the main window ends the program all the same.
void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

void Form1::Command1_MouseDown(Qt::MouseButton button) { lapTimer_.Trigger(toMouseButton(button)); }

void Form1::Timer1_Timer() { lapTimer_.Tick(); }

void Form1::List1_DblClick() { lapLists_.List1_DblClick(); }

void Form1::List2_DblClick() { lapLists_.List2_DblClick(); }

void Form1::M_open_Click() { openReport(this, CommonDialog1, viewer_); }

void Form1::M_save_Click() { saveReport(this, CommonDialog1, *List1, *List2, settings_); }

void Form1::M_quit_Click() { QCoreApplication::quit(); }

void Form1::M_restart_Click() { lapTimer_.Restart(); }

void Form1::M_stop_Click() { lapTimer_.Stop(); }

void Form1::M_clrtime_Click() { lapTimer_.Clear(); }

void Form1::M_edit_sort_Click() { lapLists_.Sort(); }

void Form1::M_edit_del_Click() { lapLists_.Del(); }

void Form1::M_set_conf_Click() { showConfigurationDialog(); }

void Form1::M_set_kidou_Click() { showOpeningScreen(); }

void Form1::appendLapTime(const std::string& text) { List1->addItem(QString::fromStdString(text)); }

void Form1::appendSortedLapTime(const std::string& text) {
    List3->addItem(QString::fromStdString(text));
}

void Form1::appendLapNumber(const std::string& text) {
    List2->addItem(QString::fromStdString(text));
}

int Form1::lapTimeCount() const { return List1->count(); }

int Form1::selectedLapTimeRow() const { return selectedRow(List1); }

int Form1::selectedLapNumberRow() const { return selectedRow(List2); }

void Form1::selectLapTimeRow(int row) { selectRow(List1, row); }

void Form1::selectLapNumberRow(int row) { selectRow(List2, row); }

void Form1::removeLapTimeRow(int row) { removeRow(List1, row); }

void Form1::removeLapNumberRow(int row) { removeRow(List2, row); }

bool Form1::sortedViewShown() const { return !List3->isHidden(); }

void Form1::showSortedView(bool sorted) {
    List3->setVisible(sorted);
    List1->setVisible(!sorted);
}

void Form1::selectNewestLapTime() { selectRow(List1, List1->count() - 1); }

void Form1::selectNewestLapNumber() { selectRow(List2, List2->count() - 1); }

void Form1::clearLists() {
    List1->clear();
    List2->clear();
    List3->clear();
}

void Form1::setFigureCaption(int index, const std::string& caption) {
    if (index >= 0 && index < static_cast<int>(Label1.size())) {
        Label1[static_cast<std::size_t>(index)]->setText(QString::fromStdString(caption));
    }
}

void Form1::setLapClockText(const std::string& text) {
    Text1->setText(QString::fromStdString(text));
}

void Form1::setRaceClockText(const std::string& text) {
    Text2->setText(QString::fromStdString(text));
}

std::string Form1::raceClockText() const { return Text2->text().toStdString(); }

void Form1::setTickInterval(int milliseconds) {
    tickInterval_ = milliseconds;
    applyTick();
}

void Form1::setTickSwitch(bool on) {
    tickSwitch_ = on;
    applyTick();
}

// The tick runs only while it has an interval and its switch is on.
void Form1::applyTick() {
    if (tickInterval_ > 0 && tickSwitch_) {
        if (!Timer1->isActive() || Timer1->interval() != tickInterval_) {
            Timer1->start(tickInterval_);
        }
    } else {
        Timer1->stop();
    }
}

}  // namespace zentavo
