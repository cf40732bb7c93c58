#include "track/ui/track_display_window.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QSizePolicy>
#include <algorithm>

#include "common/ui/window_fitting.h"
#include "track/ui/track_figure.h"

namespace zentavo {
namespace {

struct FieldLook {
    const char* objectName;
    const char* caption;
    QColor colour;
    // Shares of the window's height and width that the value's line may take.
    double heightShare;
    double widthShare;
    // The widest text the type is sized for, so that the size does not jump at every lap.
    const char* sizingText;
};

constexpr int kFields = 5;
const FieldLook kLooks[kFields] = {
    {"LapNumber", QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "LAP"), QColor(255, 255, 255),
     0.16, 0.42, "888"},
    {"LastLap", QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "LAST LAP"), QColor(255, 230, 0),
     0.34, 0.92, "88.88"},
    {"Best", QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "BEST"), QColor(255, 80, 80), 0.16,
     0.42, "88.88"},
    {"RaceClock", QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "RACE"), QColor(255, 255, 255),
     0.16, 0.42, "88:88"},
    {"Remaining", QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "REMAINING"),
     QColor(120, 220, 255), 0.16, 0.42, "Finish"},
};
constexpr double kCaptionHeightShare = 0.035;

// What each figure is, for a user who hovers it (the display itself shows no more than a word).
const char* const kToolTips[kFields] = {
    QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "The number of the last lap"),
    QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "The time of the last lap, in seconds"),
    QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "The best lap time of the race, in seconds"),
    QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow", "The time since the race started"),
    QT_TRANSLATE_NOOP("zentavo::TrackDisplayWindow",
                      "The race time left, or \"Finish\" once it has run out"),
};

QFont boldFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    return font;
}

// The look every text of the display shares.
void lookAsTheDisplay(QWidget* widget, const QColor& colour) {
    widget->setFont(boldFont());
    // The type follows the window, never the other way round.
    widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Presses go to the window, which forwards them as trigger presses.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A label whose size the layout ignores (as every text here): its size hints are never
// measured.
class IgnoredSizeLabel final : public QLabel {
  public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

QLabel* makeCaption(QWidget* parent, const QString& text) {
    auto* label = new IgnoredSizeLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    lookAsTheDisplay(label, QColor(170, 170, 170));
    return label;
}

TrackFigure* makeFigure(QWidget* parent, const QColor& colour) {
    auto* figure = new TrackFigure(QString::fromUtf8(kNoValueText), parent);
    lookAsTheDisplay(figure, colour);
    return figure;
}

// The largest pixel size at which |text| fits a box of |width| × |height|.
int fittingPixelSize(const QFont& font, const QString& text, double width, double height) {
    QFont reference = font;
    constexpr int kReferenceSize = 100;
    reference.setPixelSize(kReferenceSize);
    const QFontMetricsF metrics(reference);
    const double widthAtReference = std::max(1.0, metrics.horizontalAdvance(text));
    const double heightAtReference = std::max(1.0, metrics.height());
    const double scale =
        std::min(width / widthAtReference, height / heightAtReference) * kReferenceSize;
    return std::max(8, static_cast<int>(scale));
}

}  // namespace

TrackDisplayWindow::TrackDisplayWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TrackDisplay"));
    setWindowTitle(tr("Zentavo Track Display"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setCursor(Qt::SizeAllCursor);

    for (int field = 0; field < kFields; ++field) {
        const FieldLook& look = kLooks[field];
        captions_[field] = makeCaption(this, tr(look.caption));
        values_[field] = makeFigure(this, look.colour);
        values_[field]->setObjectName(QString::fromLatin1(look.objectName));
        values_[field]->setToolTip(tr(kToolTips[field]));
    }
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    const auto place = [grid, this](Field field, int row, int column, int span) {
        grid->addWidget(captions_[field], row, column, 1, span);
        grid->addWidget(values_[field], row + 1, column, 1, span);
    };
    place(kLapNumber, 0, 0, 1);
    place(kBest, 0, 1, 1);
    place(kLastLap, 2, 0, 2);
    place(kRaceClock, 4, 0, 1);
    place(kRemaining, 4, 1, 1);
    // Caption rows, then value rows; the last lap takes the most room.
    const int rowStretch[] = {1, 4, 1, 8, 1, 4};
    for (int row = 0; row < 6; ++row) {
        grid->setRowStretch(row, rowStretch[row]);
    }
    resize(960, 540);
    // Full screen first; what Escape gives back must fit the screen as well.
    fitIntoItsScreen(*this);
}

void TrackDisplayWindow::showTexts(const TrackDisplayTexts& texts) {
    const std::string* shown[kFields] = {&texts.lapNumber, &texts.lastLap, &texts.best,
                                         &texts.raceClock, &texts.remaining};
    for (int field = 0; field < kFields; ++field) {
        const QString text = QString::fromStdString(*shown[field]);
        if (values_[field]->text() == text) {
            continue;
        }
        // The type first, so that a new size lays the text out once.
        if (text.size() != values_[field]->text().size()) {
            fitValue(static_cast<Field>(field), text);
        }
        values_[field]->setText(text);
    }
    // The remaining time has no line while no race time is set.
    const bool raceTimeSet = !texts.remaining.empty();
    captions_[kRemaining]->setVisible(raceTimeSet);
    values_[kRemaining]->setVisible(raceTimeSet);
}

void TrackDisplayWindow::showFullScreenOrNot(bool fullScreen) {
    if (fullScreen) {
        showFullScreen();
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

void TrackDisplayWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        showFullScreenOrNot(!isFullScreen());
    } else if (event->key() == Qt::Key_Escape && isFullScreen()) {
        showFullScreenOrNot(false);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void TrackDisplayWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitType();
}

void TrackDisplayWindow::fitType() {
    QFont captionFont = boldFont();
    captionFont.setPixelSize(std::max(8, static_cast<int>(height() * kCaptionHeightShare)));
    for (QLabel* caption : captions_) {
        caption->setFont(captionFont);
    }
    for (int field = 0; field < kFields; ++field) {
        fitValue(static_cast<Field>(field), values_[field]->text());
    }
}

void TrackDisplayWindow::fitValue(Field field, const QString& text) {
    const FieldLook& look = kLooks[field];
    QString sizing = QString::fromLatin1(look.sizingText);
    if (text.size() > sizing.size()) {
        sizing = text;
    }
    QFont font = boldFont();
    font.setPixelSize(
        fittingPixelSize(font, sizing, width() * look.widthShare, height() * look.heightShare));
    // A new font draws the figure's glyphs afresh.
    if (font != values_[field]->font()) {
        values_[field]->setFont(font);
    }
}

}  // namespace zentavo
