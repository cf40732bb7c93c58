// The lap lists side by side with the list box they stand for, at the scale factor and font DPI
// the test program runs under (ctest runs it at several).
#include "app/ui/lap_list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/ui/figure_texts.h"
#include "support/widget_pixels.h"

using zentavo::LapListBox;
using zentavo::testing::picture;
using zentavo::testing::shownPixels;

namespace {

QString lapTimeText(int row) { return QString::number(10 + row * 0.37, 'f', 2); }

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

QFont pixelFont(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// One thing a user does on a focused list: a key with its modifiers, typed characters, or a
// pause longer than the keyboard input interval.
struct Step {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString typed;
    bool pause = false;
};

Step key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {key, modifiers, {}, false};
}
Step typing(const char* text) {
    return {Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(text), false};
}
Step typingPause() { return {Qt::Key_unknown, Qt::NoModifier, {}, true}; }

void perform(QWidget* widget, const Step& step) {
    if (step.pause) {
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
    } else if (!step.typed.isEmpty()) {
        QTest::keyClicks(widget, step.typed);
    } else {
        QTest::keyClick(widget, step.key, step.modifiers);
    }
}

QString describe(const Step& step) {
    if (step.pause) {
        return QStringLiteral("pause");
    }
    if (!step.typed.isEmpty()) {
        return QLatin1Char('"') + step.typed + QLatin1Char('"');
    }
    return QKeySequence(QKeyCombination(step.modifiers, step.key)).toString();
}

int selectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

}  // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestLapListBox : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QWidget> window_;

  private slots:
    // Shorter than a person's pause, so that the pauses of the typing cases cost less time.
    void initTestCase() { QApplication::setKeyboardInputInterval(250); }
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // Lap after lap the handle moves down the trough; what the partial repaints leave on the
    // screen is what a repaint of the whole bar draws.
    void scrollBarShowsNoStaleHandleEdges_data() {
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<int>("laps");
        for (const QString& name : QStyleFactory::keys()) {
            QTest::addRow("%s, first scrolling laps", qPrintable(name)) << name << 14;
            QTest::addRow("%s, a club session", qPrintable(name)) << name << 30;
            QTest::addRow("%s, a long race", qPrintable(name)) << name << 400;
        }
    }
    void scrollBarShowsNoStaleHandleEdges() {
        QFETCH(QString, styleName);
        QFETCH(int, laps);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        LapListBox list(window_.get());
        for (QWidget* widget :
             {static_cast<QWidget*>(&list), static_cast<QWidget*>(list.verticalScrollBar())}) {
            widget->setStyle(style.get());
        }
        list.setGeometry(0, 32, 73, 172);
        list.show();
        for (int row = 0; row < laps; ++row) {
            list.addItem(lapTimeText(row));
            list.setCurrentRow(row);
            QCoreApplication::processEvents();
            QScrollBar* bar = list.verticalScrollBar();
            if (!bar->isVisible()) {
                continue;
            }
            const QImage afterPress = shownPixels(*bar);
            bar->repaint();
            const QImage whole = shownPixels(*bar);
            QVERIFY2(afterPress == whole, qPrintable(QStringLiteral("lap %1: %2 pixels differ")
                                                         .arg(row + 1)
                                                         .arg(differingPixels(afterPress, whole))));
        }
    }

    // The rows move on the screen at the event loop's next turn: whatever paints the list
    // before then (a window uncovering it, a repaint of its own), and a click on it, go by the
    // rows as they are shown, and once the rows have moved the screen shows what a whole repaint
    // draws, for a lap that scrolls by one row and for a jump of many.
    void rowsShownAfterAScrollAreThoseAWholeRepaintDraws_data() {
        QTest::addColumn<bool>("paintBetween");
        QTest::addColumn<int>("jumpTo");
        QTest::newRow("a lap") << false << -1;
        QTest::newRow("a lap, painted before the rows move") << true << -1;
        QTest::newRow("a jump to the top, painted before") << true << 0;
        QTest::newRow("two moves in one turn") << false << 20;
    }
    void rowsShownAfterAScrollAreThoseAWholeRepaintDraws() {
        QFETCH(bool, paintBetween);
        QFETCH(int, jumpTo);
        LapListBox list(window_.get());
        list.setGeometry(0, 32, 73, 172);
        list.show();
        for (int row = 0; row < 40; ++row) {
            list.addItem(lapTimeText(row));
            list.setCurrentRow(row);
        }
        // Focused before, so that the click below brings no repaint of the whole list.
        list.setFocus();
        QCoreApplication::processEvents();
        list.addItem(lapTimeText(40));
        list.setCurrentRow(40);
        if (jumpTo >= 0) {
            list.setCurrentRow(jumpTo);
        }
        if (paintBetween) {
            list.viewport()->repaint();
        }
        const int current = list.currentRow();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRowRect(current).center());
        QCOMPARE(list.selectedRow(), current);
        QCoreApplication::processEvents();
        QVERIFY(list.viewport()->rect().contains(list.visualRowRect(current)));
        const QImage shown = shownPixels(list);
        list.viewport()->repaint();
        QVERIFY2(
            shownPixels(list) == shown,
            qPrintable(
                QStringLiteral("%1 pixels differ").arg(differingPixels(shown, shownPixels(list)))));
    }

    // Every row's whole text can be brought into view, as in a list box: the list is as wide as
    // the style measures its widest text.
    void wholeTextsFitAtEveryFontSize() {
        const QStringList texts = {"9.99", "10.05", "12.34", "59.87", "123.45", "5999.99", "27"};
        for (int pixels = 6; pixels <= 48; ++pixels) {
            for (const QString& text : texts) {
                QListWidget reference(window_.get());
                LapListBox list(window_.get());
                for (QWidget* widget :
                     {static_cast<QWidget*>(&reference), static_cast<QWidget*>(&list)}) {
                    widget->setFont(pixelFont(pixels));
                    widget->setGeometry(0, 0, 73, 172);
                    widget->show();
                }
                reference.setUniformItemSizes(true);
                reference.addItem(text);
                list.addItem(text);
                QCoreApplication::processEvents();
                for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(&reference),
                                                  static_cast<QAbstractScrollArea*>(&list)}) {
                    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
                }
                const QString where = QStringLiteral("%1 at %2 px").arg(text).arg(pixels);
                QCOMPARE(list.horizontalScrollBar()->maximum(),
                         reference.horizontalScrollBar()->maximum());
                QVERIFY2(picture(list) == picture(reference), qPrintable(where));
            }
        }
    }

    // A text of figures alone is measured from its characters' advances wherever the font adds
    // them up: each lap number and lap time is as wide as its shaped text, in every font here at
    // every size, and the fonts the lists show add up (or the shortcut would never be taken).
    void figureTextsAreAsWideAsShaped() {
        QStringList texts;
        for (int number = 0; number <= 12000; number += number < 250 ? 1 : 37) {
            texts << QString::number(number);
        }
        for (int hundredths = 0; hundredths <= 700000; hundredths += hundredths < 3000 ? 7 : 4111) {
            texts << QString::number(hundredths / 100.0, 'f', 2);
        }
        int additiveFonts = 0;
        for (const QString& family : QFontDatabase::families()) {
            for (const int pixels : {6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 20, 24, 31, 48}) {
                QFont font(family);
                font.setPixelSize(pixels);
                const zentavo::FigureTexts widths(font);
                if (!widths.additive()) {
                    continue;
                }
                ++additiveFonts;
                const QFontMetricsF metrics(font);
                for (const QString& text : texts) {
                    const int shaped = static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
                    QVERIFY2(
                        widths.width(text) == shaped,
                        qPrintable(
                            QStringLiteral("%1 in %2 at %3 px").arg(text, family).arg(pixels)));
                }
                QVERIFY(!widths.width(QStringLiteral("12,34")).has_value());
            }
        }
        QVERIFY(zentavo::FigureTexts(QApplication::font()).additive());
        QVERIFY(additiveFonts > 0);
    }

    // Laps of ever longer texts: the lap at which the horizontal bar appears, and every other,
    // is fully in view, above the bar.
    void newestRowStaysInViewWhenTheHorizontalBarAppears_data() {
        QTest::addColumn<int>("pixels");
        QTest::newRow("small") << 11;
        QTest::newRow("large") << 18;
        QTest::newRow("huge") << 30;
    }
    void newestRowStaysInViewWhenTheHorizontalBarAppears() {
        QFETCH(int, pixels);
        LapListBox list(window_.get());
        list.setFont(pixelFont(pixels));
        list.setGeometry(0, 32, 73, 172);
        list.show();
        bool barSeen = false;
        for (int row = 0; row < 60; ++row) {
            list.addItem(QString::number(std::pow(1.25, row), 'f', 2));
            list.setCurrentRow(row);
            QCoreApplication::processEvents();
            barSeen = barSeen || list.horizontalScrollBar()->isVisible();
            const QRect newest = list.visualRowRect(row);
            QVERIFY2(newest.top() >= 0 && newest.bottom() <= list.viewport()->rect().bottom(),
                     qPrintable(QStringLiteral("lap %1").arg(row + 1)));
        }
        QVERIFY(barSeen);
    }

    // The same keys on a list box and on a lap list leave the same current and selected rows.
    void keysActAsOnAListBox_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<Step>>("steps");
        QStringList laps;
        for (int row = 0; row < 50; ++row) {
            laps << lapTimeText(row);
        }
        const QStringList mixed = {"10.5", "11.2", "9.8", "12.0", "11.9",
                                   "1",    "110",  "Abc", "abd",  "b"};
        QTest::newRow("page keys")
            << laps << 172 << 0
            << QList<Step>{key(Qt::Key_PageDown), key(Qt::Key_PageDown), key(Qt::Key_PageUp),
                           key(Qt::Key_PageUp),   key(Qt::Key_End),      key(Qt::Key_PageUp)};
        for (const int height : {150, 100, 60, 40, 25}) {
            QTest::addRow("page keys in %d px", height)
                << laps << height << 20
                << QList<Step>{key(Qt::Key_PageDown), key(Qt::Key_PageUp), key(Qt::Key_PageUp)};
        }
        QTest::newRow("page keys with none current")
            << laps << 172 << -1 << QList<Step>{key(Qt::Key_PageDown)};
        QTest::newRow("space and ctrl+space")
            << laps << 172 << 3
            << QList<Step>{key(Qt::Key_Space),
                           key(Qt::Key_Space, Qt::ControlModifier),
                           key(Qt::Key_Space, Qt::ControlModifier),
                           key(Qt::Key_Down, Qt::ControlModifier),
                           key(Qt::Key_Space, Qt::ControlModifier),
                           key(Qt::Key_Space),
                           key(Qt::Key_Down),
                           key(Qt::Key_Space, Qt::ControlModifier),
                           key(Qt::Key_Up, Qt::ShiftModifier)};
        QTest::newRow("space with none current")
            << laps << 172 << -1 << QList<Step>{key(Qt::Key_Space), key(Qt::Key_Down)};
        QTest::newRow("typed characters")
            << mixed << 172 << -1
            << QList<Step>{typing("1"),   typing("1"),  typing("1"),   typingPause(), typing("1"),
                           typingPause(), typing("11"), typing("0"),   typingPause(), typing("a"),
                           typingPause(), typing("A"),  typingPause(), typing("ab"),  typing("d"),
                           typingPause(), typing("9"),  typingPause(), typing("zb"),  typingPause(),
                           typing("b")};
        QTest::newRow("typed lap times")
            << laps << 172 << 40 << QList<Step>{typing("1"),   typingPause(), typing("25"),
                                                typingPause(), typing("x"),   key(Qt::Key_Home)};
    }
    void keysActAsOnAListBox() {
        QFETCH(QStringList, rows);
        QFETCH(int, height);
        QFETCH(int, current);
        QFETCH(QList<Step>, steps);
        QListWidget reference(window_.get());
        LapListBox list(window_.get());
        reference.setUniformItemSizes(true);
        for (QWidget* widget : {static_cast<QWidget*>(&reference), static_cast<QWidget*>(&list)}) {
            widget->setGeometry(0, 0, 73, height);
            widget->show();
        }
        reference.addItems(rows);
        for (const QString& row : rows) {
            list.addItem(row);
        }
        reference.setCurrentRow(current);
        list.setCurrentRow(current);
        QCoreApplication::processEvents();
        QString done;
        for (const Step& step : steps) {
            done += describe(step) + QLatin1Char(' ');
            reference.setFocus();
            perform(&reference, step);
            list.setFocus();
            perform(&list, step);
            QCOMPARE(QStringLiteral("%1 current %2 selected %3")
                         .arg(done)
                         .arg(list.currentRow())
                         .arg(list.selectedRow()),
                     QStringLiteral("%1 current %2 selected %3")
                         .arg(done)
                         .arg(reference.currentRow())
                         .arg(selectedRow(reference)));
        }
    }

    // Ctrl+C copies the current row's text, selected or not; with no current row nothing.
    void ctrlCCopiesTheCurrentRow() {
        QListWidget reference(window_.get());
        LapListBox list(window_.get());
        for (int row = 0; row < 5; ++row) {
            reference.addItem(lapTimeText(row));
            list.addItem(lapTimeText(row));
        }
        const auto copied = [](QWidget* widget) {
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
            return QGuiApplication::clipboard()->text();
        };
        for (const int row : {-1, 0, 3}) {
            reference.setCurrentRow(row);
            list.setCurrentRow(row);
            QCOMPARE(copied(&list), copied(&reference));
        }
        QTest::mouseClick(reference.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          reference.visualItemRect(reference.item(3)).center());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list.visualRowRect(3).center());
        QCOMPARE(list.selectedRow(), -1);
        QCOMPARE(copied(&list), copied(&reference));
        QCOMPARE(copied(&list), lapTimeText(3));
    }

    // Every style draws the selected row as it draws a list box's, the Windows style with the
    // highlight across the whole row, focused or not and disabled.
    void selectedRowIsHighlightedAsTheStyleDoes_data() {
        QTest::addColumn<QString>("styleName");
        for (const QString& name : QStyleFactory::keys()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void selectedRowIsHighlightedAsTheStyleDoes() {
        QFETCH(QString, styleName);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        QListWidget reference(window_.get());
        LapListBox list(window_.get());
        reference.setUniformItemSizes(true);
        for (QWidget* widget : {static_cast<QWidget*>(&reference), static_cast<QWidget*>(&list)}) {
            widget->setStyle(style.get());
            widget->setGeometry(0, 0, 73, 172);
            widget->show();
        }
        for (int row = 0; row < 5; ++row) {
            reference.addItem(lapTimeText(row));
            list.addItem(lapTimeText(row));
        }
        reference.setCurrentRow(2);
        list.setCurrentRow(2);
        QCoreApplication::processEvents();
        QVERIFY2(picture(list) == picture(reference), "not focused");
        reference.setFocus();
        QCoreApplication::processEvents();
        const QImage focusedReference = picture(reference);
        list.setFocus();
        QCoreApplication::processEvents();
        QVERIFY2(picture(list) == focusedReference, "focused");
        for (QWidget* widget : {static_cast<QWidget*>(&reference), static_cast<QWidget*>(&list)}) {
            widget->setEnabled(false);
        }
        QCoreApplication::processEvents();
        QVERIFY2(picture(list) == picture(reference), "disabled");
    }
};

QTEST_MAIN(TestLapListBox)
#include "lap_list_box_test.moc"
