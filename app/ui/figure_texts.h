#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <optional>

class QPainter;

namespace zentavo {

// Texts of digits and points in a font, measured and drawn from their characters' advances and
// glyphs alone, where the font sets every pair of them side by side without kerning or joining:
// such a text is then exactly as wide as its characters' advances added up and needs no shaping
// (every lap number is a new text, and shaping was most of what listing and drawing it cost).
class FigureTexts {
  public:
    FigureTexts() = default;  // takes no text
    explicit FigureTexts(const QFont& font);

    // The whole pixels a one-line |text| takes, its advance rounded up; none where the text holds
    // another character or the font does not add up.
    std::optional<int> width(const QString& text) const;
    // |text| drawn with its baseline starting at |origin| in the painter's pen; false, and
    // nothing drawn, where the text is not taken.
    bool draw(QPainter& painter, QPointF origin, const QString& text) const;
    bool additive() const { return additive_; }

  private:
    static constexpr int kCharacters = 11;  // the ten digits and the point
    std::array<qreal, kCharacters> advances_{};
    std::array<quint32, kCharacters> glyphs_{};
    QRawFont rawFont_;
    bool additive_ = false;
    bool glyphsKnown_ = false;
};

}  // namespace zentavo
