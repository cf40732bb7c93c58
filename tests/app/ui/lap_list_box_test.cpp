// The lap lists side by side with the list box they stand for, at the scale factor and font DPI
// the test program runs under (ctest runs it at several).
#include "app/ui/lap_list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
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
};

QTEST_MAIN(TestLapListBox)
#include "lap_list_box_test.moc"
