#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <optional>

namespace zentavo {

// The width of a text of digits and points in a font, from its characters' advances alone,
// where the font sets every pair of them side by side without kerning or joining: a text of
// them is then exactly as wide as its characters' advances added up, and needs no shaping
// (every lap number is a new text, and shaping was most of what listing it cost).
class FigureWidths {
  public:
    FigureWidths() = default;  // adds up nothing
    explicit FigureWidths(const QFont& font);

    // The whole pixels a one-line |text| takes, its advance rounded up; none where the text holds
    // another character or the font does not add up.
    std::optional<int> width(const QString& text) const;
    bool additive() const { return additive_; }

  private:
    static constexpr int kCharacters = 11;  // the ten digits and the point
    std::array<qreal, kCharacters> advances_{};
    bool additive_ = false;
};

}  // namespace zentavo
