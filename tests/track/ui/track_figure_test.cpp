#include "track/ui/track_figure.h"

#include <QAccessible>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/widget_pixels.h"

using zentavo::TrackFigure;
using zentavo::testing::picture;
using zentavo::testing::pixelDifference;
using zentavo::testing::shownPixels;

namespace {

QFont figureFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

// The figure places its glyphs as a label does, but adds the place to the outline in another
// order: an antialiased edge pixel may differ by a level or two of 255 from the label's, which
// no one sees; a glyph not repainted or misplaced differs by far more.
constexpr int kUnseenDifference = 2;

// The regions |widget| was asked to paint.
class PaintedRegions final : public QObject {
  public:
    explicit PaintedRegions(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRegion> regions;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
};

}  // namespace

// The track display's figures draw their glyphs from pictures of their own; they must look
// like labels with the same font, colours and text, after any sequence of texts.
class TestTrackFigure : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QWidget> window_;

    // A label and a figure alike, side by side in the black window.
    void lookAlike(QLabel& label, TrackFigure& figure, int pixelSize) {
        label.setAlignment(Qt::AlignCenter);
        for (QWidget* widget : {static_cast<QWidget*>(&label), static_cast<QWidget*>(&figure)}) {
            widget->setFont(figureFont(pixelSize));
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, QColor(255, 230, 0));
            widget->setPalette(palette);
            widget->show();
        }
        label.setGeometry(0, 0, 601, 251);
        figure.setGeometry(0, 260, 601, 251);
    }

  private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->setAutoFillBackground(true);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, Qt::black);
        window_->setPalette(palette);
        window_->resize(620, 520);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void figureLooksLikeALabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("no value yet") << QString::fromUtf8("\u2014") << 150;
        QTest::newRow("lap time") << QStringLiteral("12.34") << 150;
        QTest::newRow("long lap time") << QStringLiteral("112.34") << 150;
        QTest::newRow("odd size") << QStringLiteral("9.07") << 137;
        QTest::newRow("clock") << QStringLiteral("59:59") << 101;
        QTest::newRow("finish") << QStringLiteral("Finish") << 120;
        QTest::newRow("small type") << QStringLiteral("1:05") << 23;
        QTest::newRow("wider than the figure") << QStringLiteral("88888.88") << 150;
        QTest::newRow("empty") << QString() << 150;
    }
    void figureLooksLikeALabel() {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QLabel label(text, window_.get());
        TrackFigure figure(text, window_.get());
        lookAlike(label, figure, pixelSize);
        const QImage expected = picture(label);
        const QImage shown = picture(figure);
        const QString difference = pixelDifference(expected, shown, kUnseenDifference);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A new text repaints only the glyphs that changed; what the screen then shows is exactly
    // a label with the newest text, however the texts before it came ("+": another text
    // follows before the paint; "font": the type changes, as when the window is resized).
    void figureShowsTheNewestText_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("last digit") << QStringList{"12.34", "12.35", "12.36"};
        QTest::newRow("a digit more and less") << QStringList{"9.98", "10.01", "9.99"};
        QTest::newRow("lap numbers") << QStringList{"99", "100", "101", "1"};
        QTest::newRow("clocks") << QStringList{"0:59", "1:00", "9:59", "10:00"};
        QTest::newRow("to finish and back") << QStringList{"0:01", "Finish", "1:00"};
        QTest::newRow("no value") << QStringList{"12.34", "\u2014", "13.1"};
        QTest::newRow("several texts before a paint") << QStringList{"4.44", "7.45+", "4.89"};
        QTest::newRow("empty between") << QStringList{"4.44", "", "4.45"};
        QTest::newRow("new type") << QStringList{"12.34", "font", "12.35", "12.34"};
    }
    void figureShowsTheNewestText() {
        QFETCH(QStringList, steps);
        QLabel label(window_.get());
        TrackFigure figure(QString::fromUtf8("\u2014"), window_.get());
        int pixelSize = 150;
        lookAlike(label, figure, pixelSize);
        QTest::qWait(10);
        for (const QString& step : steps) {
            if (step == QStringLiteral("font")) {
                pixelSize = 131;
                label.setFont(figureFont(pixelSize));
                figure.setFont(figureFont(pixelSize));
                continue;
            }
            const bool paintFollows = !step.endsWith(QLatin1Char('+'));
            const QString text = paintFollows ? step : step.chopped(1);
            figure.setText(text);
            QCOMPARE(figure.text(), text);
            if (!paintFollows) {
                continue;
            }
            QCoreApplication::processEvents();
            QTest::qWait(5);
            label.setText(text);
            const QImage expected = picture(label);
            const QImage shown = shownPixels(figure);
            const QString difference = pixelDifference(expected, shown, kUnseenDifference);
            QVERIFY2(difference.isEmpty(), qPrintable(text + QStringLiteral(": ") + difference));
        }
    }

    // The last digit of a lap time costs a repaint of its own glyphs, not of the figure; the
    // same text again costs nothing.
    void aNewTextPaintsOnlyTheGlyphsThatChanged() {
        QLabel label(window_.get());
        TrackFigure figure(QStringLiteral("12.34"), window_.get());
        lookAlike(label, figure, 150);
        QTest::qWait(10);
        const PaintedRegions painted(figure);
        figure.setText(QStringLiteral("12.34"));
        QTest::qWait(5);
        QVERIFY(painted.regions.empty());
        figure.setText(QStringLiteral("12.35"));
        QTest::qWait(5);
        QCOMPARE(painted.regions.size(), std::size_t{1});
        const QRect area = painted.regions.front().boundingRect();
        const QFontMetrics metrics(figureFont(150));
        QVERIFY2(area.width() <= metrics.horizontalAdvance(QStringLiteral("5")) + 4,
                 qPrintable(QDebug::toString(area)));
        QVERIFY(area.height() < figure.height());
    }

    void assistiveTechnologyReadsTheText() {
        TrackFigure figure(QStringLiteral("12.34"), window_.get());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&figure);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        figure.setText(QStringLiteral("12.35"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("12.35"));
    }
};

QTEST_MAIN(TestTrackFigure)
#include "track_figure_test.moc"
