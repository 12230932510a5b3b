#include "ui/SplashPicture.h"

#include <QPainter>
#include <array>
#include <string_view>

namespace {

constexpr int kWidth = 675;
constexpr int kHeight = 200;
constexpr int kMargin = 10;
constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;

using Glyph = std::array<std::string_view, kGlyphRows>;

// "TEBUS" on a grid of five columns by seven rows per letter.
constexpr std::array<Glyph, 5> kName = {{
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},
}};

// One blank column between letters.
constexpr int kColumns = kName.size() * (kGlyphColumns + 1) - 1;

void DrawGlyph(QPainter& painter, const Glyph& glyph, QPoint origin, QSize cell) {
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      if (glyph[row][column] != '#') continue;
      const QPoint corner = origin + QPoint(column * cell.width(), row * cell.height());
      painter.fillRect(QRect(corner, cell), QColor(224, 0, 0));
    }
  }
}

}  // namespace

QPixmap SplashPicture() {
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::black);
  QPainter painter(&picture);

  // Letter cells as large as the picture allows, the whole word centred.
  const QSize cell((kWidth - 2 * kMargin) / kColumns, (kHeight - 2 * kMargin) / kGlyphRows);
  const QSize word(kColumns * cell.width(), kGlyphRows * cell.height());
  QPoint origin((kWidth - word.width()) / 2, (kHeight - word.height()) / 2);
  for (const Glyph& glyph : kName) {
    DrawGlyph(painter, glyph, origin, cell);
    origin.rx() += (kGlyphColumns + 1) * cell.width();
  }
  return picture;
}
