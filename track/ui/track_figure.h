#pragma once

#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <map>
#include <tuple>
#include <vector>

namespace zentavo {

// One figure of the track display: a line of large type, centred, that looks exactly as a
// label with the same font and colours, and is cheap to keep changing. Each glyph is drawn
// once for the font and size into a picture of its own, so a new text repaints only the
// glyphs that changed, from those pictures, and never asks the layout to measure it again.
// It paints every pixel of its own, so nothing behind it is painted with it.
class TrackFigure : public QWidget {
    Q_OBJECT

  public:
    explicit TrackFigure(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    // The layout sizes the figure, never the other way round.
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // A glyph at its origin's offset within a pixel, in 64ths of a pixel as the font engine
    // places glyphs: pixel for pixel the same picture at every whole-pixel place.
    struct PictureKey {
        quint32 glyph = 0;
        int subX = 0;
        int subY = 0;
        bool operator==(const PictureKey&) const = default;
        bool operator<(const PictureKey& other) const {
            return std::tie(glyph, subX, subY) < std::tie(other.glyph, other.subX, other.subY);
        }
    };
    struct Picture {
        QImage image;   // the figure's colour over transparency
        QPoint offset;  // of its top left from the origin's whole pixel
    };
    // A glyph of the text where it is drawn.
    struct PlacedGlyph {
        PictureKey key;
        QRect area;
        bool operator==(const PlacedGlyph&) const = default;
    };

    const std::vector<PlacedGlyph>& placed();
    std::vector<PlacedGlyph> layOut(const QString& text);
    Picture drawPicture(const QRawFont& font, const PictureKey& key) const;
    bool drawnFromPictures() const;
    void forgetLayout();

    QString text_;
    // The glyphs of text_ for this size and font, once laid out.
    std::vector<PlacedGlyph> placed_;
    bool placedKnown_ = false;
    std::map<PictureKey, Picture> pictures_;
};

}  // namespace zentavo
