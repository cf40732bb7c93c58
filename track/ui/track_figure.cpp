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
    for (const QRect& area : region) {
        painter.fillRect(area, palette().brush(backgroundRole()));
    }
    if (!drawnFromPictures()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter, text_);
        return;
    }
    for (const PlacedGlyph& glyph : placed()) {
        if (region.intersects(glyph.area)) {
            painter.drawImage(glyph.area.topLeft(), pictures_.at(glyph.key).image);
        }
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
    QTextLayout layout(text, font(), this);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // A label centres the line's unrounded height (line.height() is rounded up).
    const QPointF shift((width() - line.horizontalAdvance()) / 2,
                        (height() - (line.ascent() + line.descent())) / 2);
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty() || positions.size() != glyphs.size()) {
            continue;
        }
        // The painter takes a run's origin to 64ths of a pixel, cutting off the rest, and
        // places its glyphs from there by their advances, which are 64ths already.
        const QPointF runOrigin = positions.front() + shift;
        const QPoint runFixed(static_cast<int>(runOrigin.x() * kSubPixels),
                              static_cast<int>(runOrigin.y() * kSubPixels));
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF advance = (positions[i] - positions.front()) * kSubPixels;
            const QPoint fixed = runFixed + QPoint(qRound(advance.x()), qRound(advance.y()));
            const PictureKey key{glyphs[i], fixed.x() & (kSubPixels - 1),
                                 fixed.y() & (kSubPixels - 1)};
            auto found = pictures_.find(key);
            if (found == pictures_.end()) {
                found = pictures_.emplace(key, drawPicture(run.rawFont(), key)).first;
            }
            const Picture& picture = found->second;
            if (picture.image.isNull()) {
                continue;  // no ink, as a space
            }
            const QPoint whole(fixed.x() >> kSubPixelBits, fixed.y() >> kSubPixelBits);
            placed.push_back({key, QRect(whole + picture.offset,
                                         picture.image.deviceIndependentSize().toSize())});
        }
    }
    return placed;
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
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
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
    return {image, area.topLeft()};
}

// At a fractional scale a glyph's place within a device pixel changes from one logical pixel
// to the next, so its picture would not fit every place: the figure is then drawn as a label.
bool TrackFigure::drawnFromPictures() const {
    const qreal ratio = devicePixelRatioF();
    return ratio == std::floor(ratio);
}

void TrackFigure::forgetLayout() {
    placed_.clear();
    placedKnown_ = false;
}

}  // namespace zentavo
