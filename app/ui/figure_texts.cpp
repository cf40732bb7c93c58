/*
 * Measures and draws texts of digits and points by table lookup. The constructor fills the tables
 * once from a font and checks that its pairs add up; width() and draw() then turn each character
 * into a table index and give up at the first that has none. Measuring needs the advances alone,
 * so it can work where drawing lacks glyphs.
 */
#include "app/ui/figure_texts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <cmath>
#include <cstddef>

namespace zentavo {
namespace {

// The order is that of figureIndex() and of both tables; change them together.
constexpr char16_t kFigures[] = u"0123456789.";

int figureIndex(QChar character) {
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9') {
        return code - u'0';
    }
    return code == u'.' ? 10 : -1;
}

}  // namespace

// Each figure alone and each pair of them as the text layout shapes them. Advances are whole
// 64ths of a pixel, so their sums are exact: a pair that is not the sum of its two is kerned.
FigureTexts::FigureTexts(const QFont& font) {
    const QFontMetricsF metrics(font);
    for (std::size_t i = 0; i < advances_.size(); ++i) {
        advances_[i] = metrics.horizontalAdvance(QString(QChar(kFigures[i])));
    }
    QString pair(2, QChar());
    for (std::size_t first = 0; first < advances_.size(); ++first) {
        for (std::size_t second = 0; second < advances_.size(); ++second) {
            pair[0] = QChar(kFigures[first]);
            pair[1] = QChar(kFigures[second]);
            if (metrics.horizontalAdvance(pair) != advances_[first] + advances_[second]) {
                // One kerned pair is enough: additive_ stays false, and both width() and draw()
                // refuse every text.
                return;
            }
        }
    }
    additive_ = true;
    rawFont_ = QRawFont::fromFont(font);
    const QList<quint32> indexes = rawFont_.glyphIndexesForString(QString::fromUtf16(kFigures));
    // Glyph 0 stands for a character the font lacks; drawing is then refused.
    glyphsKnown_ =
        rawFont_.isValid() && indexes.size() == kCharacters && !indexes.contains(quint32{0});
    for (std::size_t i = 0; glyphsKnown_ && i < glyphs_.size(); ++i) {
        glyphs_[i] = indexes[static_cast<qsizetype>(i)];
    }
}

std::optional<int> FigureTexts::width(const QString& text) const {
    if (!additive_) {
        return std::nullopt;
    }
    qreal advance = 0;
    for (const QChar character : text) {
        const int index = figureIndex(character);
        if (index < 0) {
            return std::nullopt;
        }
        advance += advances_[static_cast<std::size_t>(index)];
    }
    // Only the sum is rounded: two advances of 7.25 give 14.5, so 15, not 16.
    return static_cast<int>(std::ceil(advance));
}

bool FigureTexts::draw(QPainter& painter, QPointF origin, const QString& text) const {
    if (!additive_ || !glyphsKnown_ || text.isEmpty()) {
        return false;
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar character : text) {
        const int index = figureIndex(character);
        if (index < 0) {
            // The painter is still untouched here, so the caller can draw the whole text another
            // way.
            return false;
        }
        indexes.append(glyphs_[static_cast<std::size_t>(index)]);
        positions.append(QPointF(x, 0));
        x += advances_[static_cast<std::size_t>(index)];
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
    return true;
}

}  // namespace zentavo
