// The lap lists side by side with the list box they stand for, at the scale factor and font DPI
// the test program runs under (ctest runs it at several).
#include "app/ui/lap_list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <memory>

using zentavo::LapListBox;

namespace {

QString lapTimeText(int row) { return QString::number(10 + row * 0.37, 'f', 2); }

// What the window shows on the screen: the backing store's pixels under |widget|, as the
// repaints left them (a grab() would paint the widget afresh).
QImage shownPixels(QWidget& widget) {
    QWidget* window = widget.window();
    const qreal ratio = window->devicePixelRatioF();
    const QImage whole = window->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    return whole.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect());
}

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

QImage picture(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QFont pixelFont(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

class TestLapListBox : public QObject {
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

    // Lap after lap the handle moves down the trough; what the partial repaints leave on the
    // screen is what a repaint of the whole bar draws.
    void scrollBarShowsNoStaleHandleEdges_data() {
        QTest::addColumn<int>("laps");
        QTest::newRow("first scrolling laps") << 14;
        QTest::newRow("a club session") << 30;
        QTest::newRow("a long race") << 400;
    }
    void scrollBarShowsNoStaleHandleEdges() {
        QFETCH(int, laps);
        LapListBox list(window_.get());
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
};

QTEST_MAIN(TestLapListBox)
#include "lap_list_box_test.moc"
