#include "track/ui/track_figure.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace zentavo {
namespace {

constexpr int kSubPixelBits = 6;
constexpr int kSubPixels = 1 << kSubPixelBits;
constexpr std::size_t kMostPictures = 120;

// The characters of the figures' numbers and clocks.
const QString kFigureCharacters = QStringLiteral("0123456789.:-");

// Whether a painter fills the glyphs' outlines, as it does for large type, rather than take
// them from its glyph cache.
bool filledFromOutline(const QRawFont& font, qreal ratio) {
    static const int largestCached = [] {
        const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return set != 0 ? set : 64;
    }();
    const qreal size = font.pixelSize() * ratio;
    return size * size > static_cast<qreal>(largestCached) * largestCached;
}

// A figure tells assistive technology what a label would: read-only text.
class FigureAccessible final : public QAccessibleWidget {
  public:
    explicit FigureAccessible(TrackFigure* figure)
        : QAccessibleWidget(figure, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<const TrackFigure*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleFigure(const QString& className, QObject* object) {
    if (className == QLatin1String(TrackFigure::staticMetaObject.className())) {
        if (auto* figure = qobject_cast<TrackFigure*>(object)) {
            return new FigureAccessible(figure);
        }
    }
    return nullptr;
}

}  // namespace

TrackFigure::TrackFigure(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFigure);
        return true;
    }();
    (void)installed;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrackFigure::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (!placedKnown_ || !drawnFromPictures()) {
        update();
        return;
    }
    // The glyphs that went, came or moved; those that stay where they were keep their pixels.
    const std::vector<PlacedGlyph> before = std::move(placed_);
    placed_ = layOut(text_);
    QRegion changed;
    const auto addUnmatched = [&changed](const std::vector<PlacedGlyph>& glyphs,
                                         const std::vector<PlacedGlyph>& others) {
        for (const PlacedGlyph& glyph : glyphs) {
            if (std::find(others.begin(), others.end(), glyph) == others.end()) {
                changed += glyph.area;
            }
        }
    };
    addUnmatched(before, placed_);
    addUnmatched(placed_, before);
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void TrackFigure::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRegion& region = event->region();
    if (!drawnFromPictures() || glyphsOverlap()) {
        for (const QRect& area : region) {
            painter.fillRect(area, palette().brush(backgroundRole()));
        }
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter, text_);
        return;
    }
    // The pictures hold the background around their glyphs; the rest is filled.
    QRegion uncovered = region;
    for (const PlacedGlyph& glyph : placed_) {
        if (region.intersects(glyph.area)) {
            painter.drawPixmap(glyph.area.topLeft(), pictures_.at(glyph.key).pixmap);
            uncovered -= glyph.area;
        }
    }
    for (const QRect& area : uncovered) {
        painter.fillRect(area, palette().brush(backgroundRole()));
    }
}

void TrackFigure::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    forgetLayout();
}

void TrackFigure::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        pictures_.clear();
        forgetLayout();
        update();
    }
}

const std::vector<TrackFigure::PlacedGlyph>& TrackFigure::placed() {
    if (!placedKnown_) {
        placed_ = layOut(text_);
        placedKnown_ = true;
    }
    return placed_;
}

// The glyphs where a label with this font would draw them: one line, centred both ways.
std::vector<TrackFigure::PlacedGlyph> TrackFigure::layOut(const QString& text) {
    std::vector<PlacedGlyph> placed;
    if (text.isEmpty()) {
        return placed;
    }
    // A figure's glyphs come at a few offsets each (about 50 pictures, 8 MB for the last lap
    // full screen at 1080 lines); the pictures are drawn afresh should more ever pile up.
    if (pictures_.size() > kMostPictures) {
        pictures_.clear();
    }
    if (!figureGlyphsLookedUp_) {
        lookUpFigureGlyphs();
    }
    if (figureGlyphs_ && std::all_of(text.begin(), text.end(), [](QChar character) {
            return kFigureCharacters.contains(character);
        })) {
        const FigureGlyphs& known = *figureGlyphs_;
        std::vector<quint32> glyphs;
        std::vector<QPoint> advances;
        int across = 0;
        for (const QChar character : text) {
            const auto index = static_cast<std::size_t>(kFigureCharacters.indexOf(character));
            glyphs.push_back(known.glyphs[index]);
            advances.push_back(QPoint(across, 0));
            across += known.advances[index];
        }
        const QPointF shift((width() - static_cast<qreal>(across) / kSubPixels) / 2,
                            (height() - known.lineHeight) / 2);
        place(known.font, glyphs, advances, QPointF(0, known.baseline) + shift, placed);
        return placed;
    }
    QTextLayout layout(text, font(), this);
    const QTextLine line = layOutLine(layout);
    // A label centres the line's unrounded height (line.height() is rounded up).
    const QPointF shift((width() - line.horizontalAdvance()) / 2,
                        (height() - (line.ascent() + line.descent())) / 2);
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty() || positions.size() != glyphs.size()) {
            continue;
        }
        std::vector<QPoint> advances;
        for (const QPointF& position : positions) {
            const QPointF advance = (position - positions.front()) * kSubPixels;
            advances.push_back(QPoint(qRound(advance.x()), qRound(advance.y())));
        }
        place(run.rawFont(), {glyphs.begin(), glyphs.end()}, advances, positions.front() + shift,
              placed);
    }
    return placed;
}

// One line of the layout's text, as a label lays it out.
QTextLine TrackFigure::layOutLine(QTextLayout& layout) const {
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

// The glyphs of a run from |origin|, |advances| in 64ths of a pixel from its first glyph.
void TrackFigure::place(const QRawFont& font, const std::vector<quint32>& glyphs,
                        const std::vector<QPoint>& advances, QPointF origin,
                        std::vector<PlacedGlyph>& placed) {
    // The painter takes a run's origin to 64ths of a pixel, cutting off the rest, and places
    // its glyphs from there by their advances, which are 64ths already.
    const QPoint runFixed(static_cast<int>(origin.x() * kSubPixels),
                          static_cast<int>(origin.y() * kSubPixels));
    for (std::size_t i = 0; i < glyphs.size() && i < advances.size(); ++i) {
        const QPoint fixed = runFixed + advances[i];
        const PictureKey key{glyphs[i], fixed.x() & (kSubPixels - 1), fixed.y() & (kSubPixels - 1)};
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            found = pictures_.emplace(key, drawPicture(font, key)).first;
        }
        const Picture& picture = found->second;
        if (picture.pixmap.isNull()) {
            continue;  // no ink, as a space
        }
        const QPoint whole(fixed.x() >> kSubPixelBits, fixed.y() >> kSubPixelBits);
        placed.push_back(
            {key, QRect(whole + picture.offset, picture.pixmap.deviceIndependentSize().toSize())});
    }
}

// The glyphs and advances of the figures' characters, each as in any text of them, so that a
// text of them is placed without laying it out; none where a pair of them is kerned, drawn
// from another font or laid out right to left.
void TrackFigure::lookUpFigureGlyphs() {
    figureGlyphsLookedUp_ = true;
    figureGlyphs_.reset();
    if (layoutDirection() != Qt::LeftToRight) {
        return;
    }
    QString pairs;
    for (const QChar first : kFigureCharacters) {
        for (const QChar second : kFigureCharacters) {
            pairs += first;
            pairs += second;
        }
    }
    QTextLayout layout(pairs, font(), this);
    const QTextLine line = layOutLine(layout);
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1) {
        return;
    }
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs.size() != pairs.size() || positions.size() != pairs.size() ||
        positions.front().x() != 0) {
        return;
    }
    FigureGlyphs found;
    found.font = runs.front().rawFont();
    found.baseline = positions.front().y();
    found.lineHeight = line.ascent() + line.descent();
    std::array<bool, kFigureCharacterCount> known{};
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto index = static_cast<std::size_t>(kFigureCharacters.indexOf(pairs[i]));
        const qreal next = i + 1 < pairs.size() ? positions[i + 1].x() : line.horizontalAdvance();
        const int advance = qRound((next - positions[i].x()) * kSubPixels);
        if (positions[i].y() != found.baseline) {
            return;
        }
        if (!known[index]) {
            known[index] = true;
            found.glyphs[index] = glyphs[i];
            found.advances[index] = advance;
        } else if (found.glyphs[index] != glyphs[i] || found.advances[index] != advance) {
            return;
        }
    }
    figureGlyphs_ = found;
}

// The glyph at its offset within a pixel, as a painter draws it for a label.
TrackFigure::Picture TrackFigure::drawPicture(const QRawFont& font, const PictureKey& key) const {
    const QPointF sub(static_cast<qreal>(key.subX) / kSubPixels,
                      static_cast<qreal>(key.subY) / kSubPixels);
    const QPainterPath outline = font.pathForGlyph(key.glyph);
    const QRectF ink = outline.boundingRect().translated(sub);
    if (ink.isEmpty()) {
        return {};
    }
    // A pixel more all round for the antialiased edge.
    const QRect area = ink.toAlignedRect().adjusted(-1, -1, 1, 1);
    const qreal ratio = devicePixelRatioF();
    // Opaque, over the figure's background, so that nothing is blended when it is drawn.
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(backgroundRole()));
    QPainter painter(&image);
    const QColor colour = palette().color(foregroundRole());
    if (filledFromOutline(font, ratio)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(sub - QPointF(area.topLeft()));
        painter.fillPath(outline, colour);
    } else {
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({key.glyph});
        run.setPositions({QPointF(0, 0)});
        painter.setPen(colour);
        painter.drawGlyphRun(sub - QPointF(area.topLeft()), run);
    }
    painter.end();
    // In the screen's own format, so that drawing it is a copy.
    return {QPixmap::fromImage(image), area.topLeft()};
}

// At a fractional scale a glyph's place within a device pixel changes from one logical pixel
// to the next, so its picture would not fit every place; and the pictures hold the background,
// which must be one colour: otherwise the figure is drawn as a label.
bool TrackFigure::drawnFromPictures() const {
    const qreal ratio = devicePixelRatioF();
    return ratio == std::floor(ratio) &&
           palette().brush(backgroundRole()).style() == Qt::SolidPattern;
}

// Pictures that overlap would cover each other's ink with their background (glyphs that
// close are not among the figures' characters); the text is then drawn as a label.
bool TrackFigure::glyphsOverlap() {
    const std::vector<PlacedGlyph>& glyphs = placed();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            if (glyphs[i].area.intersects(glyphs[j].area)) {
                return true;
            }
        }
    }
    return false;
}

void TrackFigure::forgetLayout() {
    placed_.clear();
    placedKnown_ = false;
    figureGlyphsLookedUp_ = false;
}

}  // namespace zentavo
