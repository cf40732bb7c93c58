#include "app/ui/figure_widths.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstddef>

namespace zentavo {
namespace {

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
FigureWidths::FigureWidths(const QFont& font) {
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
                return;
            }
        }
    }
    additive_ = true;
}

std::optional<int> FigureWidths::width(const QString& text) const {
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
    return static_cast<int>(std::ceil(advance));
}

}  // namespace zentavo
