// The windows a screen reader is pointed at by atspi_check.py: the main window, and a lap list
// and a clock beside the list box and read-only line edit they stand for, with the same rows,
// selection and text.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "app/ui/clock_display.h"
#include "app/ui/lap_list_box.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"

// Sets up both windows and then stays in the event loop, so that they remain available to the
// script. The settings, clock and clip slots are declared before the main window that receives
// them and are therefore destroyed after it.
int main(int argc, char** argv) {
    const QApplication application(argc, argv);

    zentavo::Settings settings;
    zentavo::ManualMonotonicClock clock;
    zentavo::testing::RecordingClipSlotFactory clipSlots;
    zentavo::testing::QuietMainWindow mainWindow(settings, clock, clipSlots);
    mainWindow.startUp();
    mainWindow.show();

    // Lives on the stack and owns the widgets created below as their parent, so they need no
    // delete.
    QWidget sideBySide;
    sideBySide.setWindowTitle(QStringLiteral("Side by side"));
    auto* layout = new QVBoxLayout(&sideBySide);
    auto* list = new zentavo::LapListBox(&sideBySide);
    auto* referenceList = new QListWidget(&sideBySide);
    auto* clockDisplay = new zentavo::ClockDisplay(&sideBySide);
    auto* referenceText = new QLineEdit(&sideBySide);
    // Each widget gets its own accessible name, which tells it from its counterpart.
    list->setAccessibleName(QStringLiteral("Lap list beside the list box"));
    referenceList->setAccessibleName(QStringLiteral("Reference list"));
    clockDisplay->setAccessibleName(QStringLiteral("Clock beside the line edit"));
    referenceText->setAccessibleName(QStringLiteral("Reference text"));
    for (const char* text : {"12.34", "11", "10.5", "9.87"}) {
        list->addItem(QString::fromLatin1(text));
        referenceList->addItem(QString::fromLatin1(text));
    }
    // Rows count from 0, so this selects "10.5" in both lists; the rows must have been added
    // first.
    list->setCurrentRow(2);
    referenceList->setCurrentRow(2);
    clockDisplay->setText(QStringLiteral("83.45"));
    referenceText->setText(QStringLiteral("83.45"));
    referenceText->setReadOnly(true);
    // The casts give the braced list one element type, which the loop needs. The order puts each
    // widget directly above its reference.
    for (QWidget* widget :
         {static_cast<QWidget*>(list), static_cast<QWidget*>(referenceList),
          static_cast<QWidget*>(clockDisplay), static_cast<QWidget*>(referenceText)}) {
        layout->addWidget(widget);
    }
    sideBySide.show();
    return QApplication::exec();
}
