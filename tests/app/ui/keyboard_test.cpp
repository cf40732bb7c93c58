/*
 * Drives a real main window with synthetic keys and checks what opens, what closes and how the lap
 * list changes. Each test gets a new window, already started, shown and active, because keys are
 * sent to whichever widget has the focus. Time comes from a manual clock, so laps are made by
 * advancing it between right clicks on the trigger. Modal dialogs would block the test, so a timer
 * closes them from inside their own event loop.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/ui/lap_list_box.h"
#include "common/monotonic_clock.h"
#include "common/ui/keyboard_manners.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"

using zentavo::testing::control;

// The main window and its View windows from the keyboard alone.
class TestKeyboard : public QObject {
    Q_OBJECT

  private:
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    // Declared last, so it is destroyed before the settings, clock and slot factory it was built
    // with.
    std::unique_ptr<zentavo::MainWindow> window_;

    // Looked up at each call, since init() replaces the window and an older pointer would dangle.
    zentavo::LapListBox* lapTimes() const {
        return control<zentavo::LapListBox>(*window_, "List1");
    }
    QPushButton* trigger() const { return control<QPushButton>(*window_, "Command1"); }
    // Null when the menu bar has no menu of that object name.
    QMenu* menu(const char* name) const { return window_->menuBar()->findChild<QMenu*>(name); }
    // A key typed into the main window, as the active window of the desktop.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Comes first because Qt reports a focus widget only for an active window; with none, the
        // key goes to the window itself.
        QApplication::setActiveWindow(window_.get());
        QTest::keyClick(
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window_.get(),
            key, modifiers);
        QCoreApplication::processEvents();
    }
    // Closing one popup can leave another beneath it, so this goes on until none is active.
    void closePopups() {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    void lapsOf(int count) {
        // This press starts the timing and makes no lap, so |count| laps take |count| + 1 presses:
        // lapsOf(2) presses three times, 5 s apart.
        QTest::mouseClick(trigger(), Qt::RightButton);
        for (int lap = 0; lap < count; ++lap) {
            clock_.advance(5'000'000);
            QTest::mouseClick(trigger(), Qt::RightButton);
        }
    }
    // The dialogs the key opens, each closed as soon as it is up (the details dialog of a save
    // is followed by its file dialog).
    QStringList dialogsOpenedBy(Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
        QStringList seen;
        // key() does not return while a modal dialog runs its own event loop, but that loop still
        // fires this timer, which is how the dialog gets closed.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&seen] {
            // A rejected dialog is hidden, so the visibility check keeps a later tick from listing
            // it twice.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog != nullptr && dialog->isVisible()) {
                // Dialogs without an object name are listed by class, which is how the file dialog
                // comes out as "QFileDialog".
                seen << (dialog->objectName().isEmpty()
                             ? QString::fromLatin1(dialog->metaObject()->className())
                             : dialog->objectName());
                dialog->reject();
            }
        });
        // Must run before the key is sent; afterwards nothing would be left to close the dialog.
        closer.start(10);
        key(pressed, modifiers);
        return seen;
    }

  private slots:
    // As the program starts.
    void initTestCase() { zentavo::underlineMnemonicsWhileAltIsHeld(); }
    // Runs before each test. The window is new, but the settings and the clock are members that
    // carry over, so tests count on time differences and not on a starting time.
    void init() {
        window_ =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_, slotFactory_);
        window_->startUp();
        window_->show();
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() {
        // An open menu belongs to the window, so it is closed before the window goes.
        closePopups();
        window_.reset();
    }

    void altAndTheUnderlinedLetterOpenEachMenu() {
        const struct {
            const char* menu;
            Qt::Key letter;
            const char* caption;
        } menus[] = {{"M_file", Qt::Key_F, "File"},
                     {"M_edit", Qt::Key_E, "Edit"},
                     {"M_set", Qt::Key_T, "Set"},
                     {"M_view", Qt::Key_V, "View"}};
        for (const auto& expected : menus) {
            QMenu* opened = menu(expected.menu);
            QVERIFY2(opened != nullptr, expected.menu);
            // The caption reads as it always did; only its letter is underlined.
            QCOMPARE(opened->menuAction()->iconText(), QString::fromLatin1(expected.caption));
            key(expected.letter, Qt::AltModifier);
            QTRY_COMPARE(QApplication::activePopupWidget(), opened);
            closePopups();
        }
    }

    // The menu bar as drawn: no letter underlined until Alt goes down, and none once it is up
    // again; the captions stay as they are.
    void theLettersAreUnderlinedWhileAltIsHeld() {
        QMenuBar* bar = window_->menuBar();
        // Taken before Alt goes down, as the reference for the comparison at the end.
        const QStringList captions = [bar] {
            QStringList texts;
            for (const QAction* action : bar->actions()) texts << action->text();
            return texts;
        }();
        const QImage plain = bar->grab().toImage();
        QCOMPARE(bar->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, bar), 0);

        // Pressed without a release, so Alt counts as held while the bar is drawn again.
        QTest::keyPress(window_.get(), Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(bar->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, bar), 1);
        const QImage held = bar->grab().toImage();
        QVERIFY(held != plain);
        // Only the underlines are added: a few pixels, not a bar drawn otherwise.
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                changed += plain.pixel(x, y) != held.pixel(x, y) ? 1 : 0;
            }
        }
        // The bound is two full rows of pixels: a bar 400 pixels wide may differ in at most 799.
        QVERIFY2(changed < plain.width() * 2, qPrintable(QString::number(changed)));

        QTest::keyRelease(window_.get(), Qt::Key_Alt, Qt::NoModifier);
        QCOMPARE(bar->grab().toImage(), plain);
        QStringList after;
        for (const QAction* action : bar->actions()) after << action->text();
        QCOMPARE(after, captions);
    }

    void f10OpensTheFirstMenu() {
        key(Qt::Key_F10);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu("M_file"));
    }

    void ctrlSSavesAndCtrlOOpens() {
        lapsOf(2);
        // value(0) gives an empty string when no dialog opened, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(dialogsOpenedBy(Qt::Key_S, Qt::ControlModifier).value(0), QStringLiteral("Form3"));
        QCOMPARE(dialogsOpenedBy(Qt::Key_O, Qt::ControlModifier).value(0),
                 QStringLiteral("QFileDialog"));
    }

    void deleteRemovesTheSelectedLap() {
        lapsOf(3);
        // The middle one of three laps.
        lapTimes()->setCurrentRow(1);
        key(Qt::Key_Delete);
        QCOMPARE(lapTimes()->count(), 2);
    }

    void spaceAndEnterOnTheFocusedTriggerAreNoPasses() {
        lapsOf(1);
        trigger()->setFocus();
        for (const Qt::Key pressed : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            // Moves time on by 5 s, so that a key wrongly taken as a pass could not be mistaken
            // for a second press at the same moment.
            clock_.advance(5'000'000);
            QTest::keyClick(trigger(), pressed);
            QCoreApplication::processEvents();
            QCOMPARE(lapTimes()->count(), 1);
        }
    }

    void escapeClosesTheChart() {
        window_->menuBar()->findChild<QAction*>("M_view_chart")->trigger();
        QWidget* chart = window_->findChild<QWidget*>("LapChart");
        QVERIFY(chart != nullptr && chart->isVisible());
        QApplication::setActiveWindow(chart);
        QTest::keyClick(chart, Qt::Key_Escape);
        // Retried because the window may close only after further events have been handled.
        QTRY_VERIFY(chart == nullptr || !chart->isVisible());
    }
};

QTEST_MAIN(TestKeyboard)
#include "keyboard_test.moc"
