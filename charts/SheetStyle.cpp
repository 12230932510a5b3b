#include "charts/SheetStyle.h"

namespace tebus::charts {

namespace {

QFont Font(const QString& family, double points, bool bold) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  // Unhinted outlines keep the advances a printed page uses at every resolution.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

}  // namespace

QFont SheetStyle::Text(double points, bool bold) const {
  return Font("DejaVu Sans", points, bold);
}

QFont SheetStyle::Mono(double points) const {
  return Font("DejaVu Sans Mono", points, false);
}

QPen SheetStyle::Line(double points, const QColor& colour) const {
  QPen pen(colour, Pt(points));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

}  // namespace tebus::charts
