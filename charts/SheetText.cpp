#include "charts/SheetText.h"

#include <QFontMetricsF>
#include <QTextOption>

namespace tebus::charts {

SheetText::SheetText(const QString& text, const QFont& font, QPaintDevice& device, double width,
                     Qt::Alignment alignment)
    : layout_(std::make_unique<QTextLayout>(QString(text).replace('\n', QChar::LineSeparator), font,
                                            &device)) {
  QTextOption option(alignment);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_->setTextOption(option);
  layout_->beginLayout();
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height_));
    height_ += line.height();
  }
  layout_->endLayout();
  // An empty text still takes one line, so that an empty cell keeps its row's height.
  if (height_ == 0) height_ = QFontMetricsF(font, &device).height();
}

void SheetText::Draw(QPainter& painter, const QPointF& topLeft) const {
  layout_->draw(&painter, topLeft);
}

}  // namespace tebus::charts
