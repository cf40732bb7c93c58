#include <QAccessible>
#include <QBackingStore>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/ui/clock_display.h"
#include "app/ui/display_tick.h"
#include "app/ui/lap_list_box.h"
#include "support/widget_pixels.h"

using zentavo::ClockDisplay;
using zentavo::DisplayTick;
using zentavo::LapListBox;
using zentavo::testing::picture;
using zentavo::testing::pixelDifference;
using zentavo::testing::shownPixels;

namespace {

QFont clockFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    return font;
}

// A clock at the window's top left that has shown "12.34" in a frame of its own.
void showInFrames(ClockDisplay& clock) {
    clock.setGeometry(0, 0, 121, 25);
    clock.setFont(clockFont());
    clock.show();
    clock.setShownInFrames(true);
    clock.setText(QStringLiteral("12.34"));
    clock.showFrame();
}

QStringList texts(const LapListBox& list) {
    QStringList result;
    for (int row = 0; row < list.count(); ++row) {
        result << list.text(row);
    }
    return result;
}

const QColor kScribble(255, 0, 255);

// Covers the screen's pixels under |widget| with a colour no widget paints, straight in the
// window's backing store and without a paint of the widget, so that a test sees which of them
// a paint then changes.
void scribbleOver(QWidget& widget) {
    QWidget* window = widget.window();
    const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    QBackingStore* store = window->backingStore();
    store->beginPaint(area);
    {
        QPainter painter(store->paintDevice());
        painter.fillRect(area, kScribble);
    }
    store->endPaint();
}

// Where |shown| differs from a scribbled screen.
QRect paintedOverScribble(const QImage& shown) {
    QRect painted;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixelColor(x, y) != kScribble) {
                painted |= QRect(x, y, 1, 1);
            }
        }
    }
    return painted;
}

}  // namespace

// The clocks and lap lists are drawn by widgets of their own; they must look exactly like the
// line edits and list boxes they stand for.
class TestLeanWidgets : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QWidget> window_;

  private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void clockLooksLikeAReadOnlyLineEdit_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("whole") << QStringLiteral("13");
        QTest::newRow("hundredths") << QStringLiteral("1.05");
        QTest::newRow("long race") << QStringLiteral("5999.99");
        QTest::newRow("not a figure") << QStringLiteral("Finish");
    }
    void clockLooksLikeAReadOnlyLineEdit() {
        QFETCH(QString, text);
        QLineEdit edit(window_.get());
        ClockDisplay clock(window_.get());
        for (QWidget* widget : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&clock)}) {
            widget->setGeometry(0, 0, 121, 25);
            widget->setFont(clockFont());
            widget->show();
        }
        edit.setReadOnly(true);
        edit.setText(text);
        clock.setText(text);
        const QImage expected = picture(edit);
        const QImage shown = picture(clock);
        QVERIFY2(expected == shown, qPrintable(pixelDifference(expected, shown)));
    }

    // A frame repaints a clock only from its first changed character on, and what the screen
    // then shows is exactly a line edit with the newest text, however the texts before it
    // changed; "|" stands for a paint of the left part for another reason (a window closing
    // over it) while a new text waits for its frame.
    void clockFramesShowTheNewestText_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("hundredths") << QStringList{"12.34", "12.35", "12.36"};
        QTest::newRow("digits shown before at the same place")
            << QStringList{"12.34", "12.35", "12.34", "12.35", "1.35", "12.35", "19.35"};
        QTest::newRow("a digit more") << QStringList{"9.98", "9.99", "10", "10.01"};
        QTest::newRow("lap clock starting afresh") << QStringList{"83.45", "0.01", "0.02"};
        QTest::newRow("shorter, then empty") << QStringList{"5999.99", "1.5", ""};
        QTest::newRow("not a figure") << QStringList{"1.05", "Finish", "1.06"};
        QTest::newRow("several texts in one frame") << QStringList{"4.44", "4.45+", "4.89"};
        QTest::newRow("painted for another reason")
            << QStringList{"12.34", "19.34+", "|", "12.35", "12.36"};
    }
    void clockFramesShowTheNewestText() {
        QFETCH(QStringList, steps);
        QLineEdit edit(window_.get());
        ClockDisplay clock(window_.get());
        for (QWidget* widget : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&clock)}) {
            widget->setGeometry(0, 40, 121, 25);
            widget->setFont(clockFont());
        }
        edit.setReadOnly(true);
        clock.show();
        clock.setShownInFrames(true);
        QTest::qWait(10);
        for (const QString& step : steps) {
            if (step == QStringLiteral("|")) {
                clock.repaint(0, 0, clock.width() / 2, clock.height());
                continue;
            }
            // A "+" after a text: another text follows before the frame.
            const bool frameFollows = !step.endsWith(QLatin1Char('+'));
            const QString text = frameFollows ? step : step.chopped(1);
            clock.setText(text);
            if (!frameFollows) {
                continue;
            }
            clock.showFrame();
            QTest::qWait(5);
            edit.setText(text);
            const QImage expected = picture(edit);
            const QImage shown = shownPixels(clock);
            QVERIFY2(expected == shown,
                     qPrintable(text + QStringLiteral(": ") + pixelDifference(expected, shown)));
        }
    }

    // The last digit of a running clock costs a repaint of its own glyph, not of the text,
    // and is on the screen when the frame returns; a clock shown in frames waits for its frame,
    // however long.
    void clockFramePaintsOnlyWhatChanged() {
        QLineEdit edit(window_.get());
        ClockDisplay clock(window_.get());
        for (QWidget* widget : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&clock)}) {
            widget->setGeometry(0, 0, 121, 25);
            widget->setFont(clockFont());
        }
        edit.setReadOnly(true);
        edit.setText(QStringLiteral("12.35"));
        const QImage expected = picture(edit);
        clock.show();
        clock.setShownInFrames(true);
        clock.setText(QStringLiteral("12.34"));
        clock.showFrame();
        QTest::qWait(5);
        scribbleOver(clock);
        clock.setText(QStringLiteral("12.35"));
        QTest::qWait(2 * clock.frameInterval());
        QVERIFY(paintedOverScribble(shownPixels(clock)).isEmpty());
        clock.showFrame();
        const QImage shown = shownPixels(clock);
        const QRect area = paintedOverScribble(shown);
        const QFontMetrics metrics(clockFont());
        const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
        QVERIFY2(area.left() > metrics.horizontalAdvance(QStringLiteral("12.")) &&
                     area.width() < 2 * digit,
                 qPrintable(QDebug::toString(area)));
        QVERIFY2(shown.copy(area) == expected.copy(area),
                 qPrintable(pixelDifference(shown.copy(area), expected.copy(area))));
        // Out of frames, a waiting text is painted by the clock itself.
        scribbleOver(clock);
        clock.setText(QStringLiteral("12.36"));
        clock.setShownInFrames(false);
        QTRY_VERIFY(!paintedOverScribble(shownPixels(clock)).isEmpty());
    }

    // A frame of a clock that another widget partly covers leaves that widget on the screen.
    void clockFrameLeavesWhatCoversTheClock() {
        ClockDisplay clock(window_.get());
        showInFrames(clock);
        QWidget cover(window_.get());
        cover.setGeometry(30, 0, 91, 25);
        cover.setAutoFillBackground(true);
        cover.show();
        QTest::qWait(5);
        scribbleOver(cover);
        clock.setText(QStringLiteral("12.35"));
        clock.showFrame();
        QTest::qWait(5);
        QVERIFY(paintedOverScribble(shownPixels(cover)).isEmpty());
    }

    // A widget over the clock that paints no background of its own, a label, stays over the
    // clock's new text on the screen, as a paint of the whole window shows them.
    void clockFrameLeavesASeeThroughWidgetOverTheClock() {
        ClockDisplay clock(window_.get());
        showInFrames(clock);
        QLabel label(QStringLiteral("8888"), window_.get());
        label.setGeometry(30, 0, 60, 25);
        label.setFont(clockFont());
        label.show();
        QTest::qWait(5);
        clock.setText(QStringLiteral("12.35"));
        clock.showFrame();
        QTest::qWait(5);
        const QImage shown = shownPixels(clock);
        const QImage painted = picture(*window_).copy(clock.geometry());
        QVERIFY2(shown == painted, qPrintable(pixelDifference(shown, painted)));
    }

    // A running clock's frames, many of them from areas kept from earlier frames, in several
    // types: every frame shows exactly what a line edit of its text shows.
    void clockFramesOfARunningRaceShowTheNewestText_data() {
        QTest::addColumn<QFont>("font");
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPointSizeF(8);
        QFont italic(QStringLiteral("DejaVu Serif"));
        italic.setPointSizeF(17);
        italic.setItalic(true);
        QFont large(QStringLiteral("DejaVu Sans"));
        large.setPixelSize(60);
        large.setBold(true);
        QFont outlined(QStringLiteral("DejaVu Sans"));
        outlined.setPixelSize(90);
        QTest::newRow("the clocks' type") << clockFont();
        QTest::newRow("small") << small;
        QTest::newRow("italic") << italic;
        QTest::newRow("large") << large;
        QTest::newRow("larger than the glyph cache takes") << outlined;
    }
    void clockFramesOfARunningRaceShowTheNewestText() {
        QFETCH(QFont, font);
        window_->resize(700, 300);
        QLineEdit edit(window_.get());
        ClockDisplay clock(window_.get());
        const QFontMetrics metrics(font);
        const QRect place(0, 40, metrics.horizontalAdvance(QStringLiteral("0000.00")) + 20,
                          metrics.height() + 8);
        for (QWidget* widget : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&clock)}) {
            widget->setFont(font);
            widget->setGeometry(place);
        }
        edit.setReadOnly(true);
        clock.show();
        clock.setShownInFrames(true);
        QTest::qWait(10);
        // A race clock from 8.5 s on, then a lap clock from a new lap on, a frame every 4 to 6
        // hundredths.
        QStringList texts;
        for (int frame = 0; frame < 70; ++frame) {
            texts << QString::number((850 + 5 * frame + (frame * 37) % 3 - 1) / 100.0);
        }
        for (int frame = 0; frame < 30; ++frame) {
            texts << QString::number((3 + 5 * frame + (frame * 11) % 3 - 1) / 100.0);
        }
        for (const QString& text : texts) {
            clock.setText(text);
            clock.showFrame();
            edit.setText(text);
            const QImage expected = picture(edit);
            const QImage shown = shownPixels(clock);
            QVERIFY2(expected == shown,
                     qPrintable(text + QStringLiteral(": ") + pixelDifference(expected, shown)));
        }
    }

    // What the finish test reads is the text set last, whether or not it was painted yet.
    void clockAnswersTheTextSetLast() {
        ClockDisplay clock(window_.get());
        clock.show();
        for (const char* text : {"0.01", "0.02", "0.03", ""}) {
            clock.setText(QString::fromLatin1(text));
            QCOMPARE(clock.text(), QString::fromLatin1(text));
        }
        QVERIFY(clock.isReadOnly());
    }

    // A click gives a clock the focus, drawn as a focused line edit's, and Ctrl+C copies its
    // text as it copies a read-only line edit's whole text.
    void clockIsFocusedByAClickAndCopiesItsText() {
        QLineEdit edit(window_.get());
        ClockDisplay clock(window_.get());
        for (QWidget* widget : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&clock)}) {
            widget->setGeometry(0, 0, 121, 25);
            widget->setFont(clockFont());
            widget->show();
        }
        edit.setReadOnly(true);
        edit.setText(QStringLiteral("83.45"));
        clock.setText(QStringLiteral("83.45"));
        QTest::mouseClick(&edit, Qt::LeftButton);
        QVERIFY(edit.hasFocus());
        const QImage focusedEdit = picture(edit);
        QTest::mouseClick(&clock, Qt::LeftButton);
        QVERIFY(clock.hasFocus());
        QVERIFY2(picture(clock) == focusedEdit,
                 qPrintable(pixelDifference(picture(clock), focusedEdit)));
        QGuiApplication::clipboard()->clear();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
        const QString fromEdit = QGuiApplication::clipboard()->text();
        QGuiApplication::clipboard()->clear();
        clock.setFocus();
        QTest::keyClick(&clock, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), fromEdit);
        QCOMPARE(fromEdit, QStringLiteral("83.45"));
    }

    // The context menu offers the line edit's Copy, which copies the text.
    void clockMenuOffersCopy() {
        QLineEdit edit;
        edit.setReadOnly(true);
        edit.setText(QStringLiteral("1.05"));
        edit.selectAll();
        const std::unique_ptr<QMenu> editMenu(edit.createStandardContextMenu());
        const QList<QAction*> editActions = editMenu->actions();
        const auto editCopy =
            std::find_if(editActions.begin(), editActions.end(), [](const QAction* action) {
                return action->text().startsWith(QStringLiteral("&Copy"));
            });
        QVERIFY(editCopy != editActions.end());
        ClockDisplay clock(window_.get());
        clock.show();
        clock.setText(QStringLiteral("1.05"));
        QGuiApplication::clipboard()->clear();
        QString offered;
        QTimer::singleShot(0, [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* copy =
                menu != nullptr ? menu->findChild<QAction*>(QStringLiteral("edit-copy")) : nullptr;
            if (copy != nullptr) {
                offered = copy->text();
                copy->trigger();
            }
            if (menu != nullptr) {
                menu->close();
            }
        });
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  clock.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&clock, &request);
        QCOMPARE(offered, (*editCopy)->text());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1.05"));
    }

    void listLooksLikeAListBox_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("a few, newest selected") << 3 << 2;
        QTest::newRow("scrolled to the newest") << 40 << 39;
        QTest::newRow("first of many") << 40 << 0;
        QTest::newRow("none selected") << 40 << -1;
    }
    void listLooksLikeAListBox() {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QListWidget reference(window_.get());
        LapListBox list(window_.get());
        reference.setUniformItemSizes(true);
        for (QWidget* widget : {static_cast<QWidget*>(&reference), static_cast<QWidget*>(&list)}) {
            widget->setGeometry(0, 0, 73, 172);
            widget->show();
        }
        for (int row = 0; row < rows; ++row) {
            const QString text = QString::number(10 + row * 0.37, 'f', 2);
            reference.addItem(text);
            list.addItem(text);
        }
        if (selected >= 0) {
            reference.setCurrentRow(selected);
            list.setCurrentRow(selected);
        }
        // Scroll bars come and go on the next turn of the event loop, as the program's do.
        QCoreApplication::processEvents();
        const QImage expected = picture(reference);
        const QImage shown = picture(list);
        QVERIFY2(expected == shown, qPrintable(pixelDifference(expected, shown)));
    }

    // Assistive technology hears of a lap list what it hears of a list box: a list of items
    // named by their texts, the selected one selected, the current one focused; and of a clock
    // what it hears of a read-only line edit.
    void accessibleAsTheStandardWidgets() {
        QListWidget reference(window_.get());
        LapListBox list(window_.get());
        for (int row = 0; row < 4; ++row) {
            reference.addItem(QString::number(row * 1.5, 'f', 2));
            list.addItem(QString::number(row * 1.5, 'f', 2));
        }
        reference.show();
        list.show();
        for (const int selected : {2, 0}) {
            reference.setCurrentRow(selected);
            list.setCurrentRow(selected);
            list.setFocus();
            QAccessibleInterface* expected = QAccessible::queryAccessibleInterface(&reference);
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&list);
            QCOMPARE(shown->role(), expected->role());
            QCOMPARE(shown->childCount(), expected->childCount());
            for (int row = 0; row < shown->childCount(); ++row) {
                QAccessibleInterface* item = shown->child(row);
                QAccessibleInterface* referenceItem = expected->child(row);
                QCOMPARE(item->role(), referenceItem->role());
                QCOMPARE(item->text(QAccessible::Name), referenceItem->text(QAccessible::Name));
                QCOMPARE(item->state().selected, referenceItem->state().selected);
                QCOMPARE(item->state().selectable, referenceItem->state().selectable);
                QCOMPARE(item->state().focused, row == selected);
                QCOMPARE(shown->indexOfChild(item), row);
                QCOMPARE(item->parent(), shown);
            }
            QCOMPARE(shown->focusChild(), shown->child(selected));
        }
        list.clear();
        QCOMPARE(QAccessible::queryAccessibleInterface(&list)->childCount(), 0);

        QLineEdit edit(window_.get());
        ClockDisplay clock(window_.get());
        edit.setReadOnly(true);
        for (const char* text : {"", "83.45", "Finish"}) {
            edit.setText(QString::fromLatin1(text));
            clock.setText(QString::fromLatin1(text));
            QAccessibleInterface* expected = QAccessible::queryAccessibleInterface(&edit);
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&clock);
            QCOMPARE(shown->role(), expected->role());
            QCOMPARE(shown->text(QAccessible::Value), expected->text(QAccessible::Value));
            QCOMPARE(shown->state().readOnly, expected->state().readOnly);
            QVERIFY(shown->textInterface() != nullptr);
            QCOMPARE(shown->textInterface()->characterCount(),
                     expected->textInterface()->characterCount());
            QCOMPARE(
                shown->textInterface()->text(0, shown->textInterface()->characterCount()),
                expected->textInterface()->text(0, expected->textInterface()->characterCount()));
        }
    }

    // Removing rows moves the selection with its row, and removing the selected row leaves none.
    void removingRowsKeepsTheSelectionOnItsRow() {
        LapListBox list;
        for (const char* text : {"1", "2", "3", "4"}) {
            list.addItem(QString::fromLatin1(text));
        }
        list.setCurrentRow(2);
        list.removeRow(0);
        QCOMPARE(list.selectedRow(), 1);
        QCOMPARE(list.text(list.selectedRow()), QStringLiteral("3"));
        list.removeRow(1);
        QCOMPARE(list.selectedRow(), -1);
        QCOMPARE(texts(list), QStringList({"2", "4"}));
        list.removeRow(7);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.text(5), QString());
    }

    // The newest row is scrolled into view, and a click then selects the row under the pointer.
    void newestRowStaysInViewAndClicksFindTheirRow() {
        LapListBox list(window_.get());
        list.setGeometry(0, 0, 73, 172);
        list.show();
        for (int row = 0; row < 1000; ++row) {
            list.addItem(QString::number(row));
            list.setCurrentRow(row);
        }
        const QRect newest = list.visualRowRect(999);
        QVERIFY(list.viewport()->rect().contains(newest));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRowRect(995).center());
        QCOMPARE(list.selectedRow(), 995);
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualRowRect(990).center());
        QCOMPARE(list.selectedRow(), 995);
        QSignalSpy doubleClicks(&list, &LapListBox::rowDoubleClicked);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRowRect(993).center());
        QCOMPARE(doubleClicks.count(), 1);
        QCOMPARE(doubleClicks.first().first().toInt(), 993);
        QCOMPARE(list.selectedRow(), 993);
    }

    void keysMoveTheSelection() {
        LapListBox list(window_.get());
        list.setGeometry(0, 0, 73, 172);
        list.show();
        for (int row = 0; row < 50; ++row) {
            list.addItem(QString::number(row));
        }
        // The keyboard's focus makes the first row current, unselected.
        list.setFocus();
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(list.selectedRow(), -1);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.selectedRow(), 1);
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.selectedRow(), 49);
        QVERIFY(list.viewport()->rect().contains(list.visualRowRect(49)));
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.selectedRow(), 48);
        QTest::keyClick(&list, Qt::Key_Home);
        QCOMPARE(list.selectedRow(), 0);
    }

    // Set running, the tick fires only while it is not idle, and answers as set all along.
    void idleTickStaysSetButDoesNotFire() {
        DisplayTick tick;
        QSignalSpy fired(&tick, &DisplayTick::timeout);
        tick.setIdle(true);
        tick.start(10);
        QVERIFY(tick.isActive());
        QCOMPARE(tick.interval(), 10);
        QTest::qWait(60);
        QCOMPARE(fired.count(), 0);
        tick.setIdle(false);
        QVERIFY(fired.wait(1000));
        tick.stop();
        QVERIFY(!tick.isActive());
        const int firedSoFar = static_cast<int>(fired.count());
        tick.setIdle(false);
        QTest::qWait(60);
        QCOMPARE(fired.count(), firedSoFar);
    }
};

QTEST_MAIN(TestLeanWidgets)
#include "lean_widgets_test.moc"
