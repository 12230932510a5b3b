#include "ui/CGauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

TCGauge::TCGauge(QWidget* parent) : QWidget(parent) {}

void TCGauge::setProgress(int value) {
  progress_ = value;
  update();
}

void TCGauge::setMaxValue(int value) {
  maxValue_ = std::max(value, 1);
  update();
}

int TCGauge::shownValue() const {
  return std::clamp(progress_, 0, maxValue_);
}

// The dial is the upper half of an ellipse whose centre sits on the bottom edge, inside the
// one-pixel border.
QRectF TCGauge::DialRect() const {
  const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
  return QRectF(inner.left(), inner.top(), inner.width(), 2 * inner.height());
}

QPointF TCGauge::NeedleTip(const QRectF& dial) const {
  const double share = static_cast<double>(shownValue()) / maxValue_;
  const double angle = std::numbers::pi * (1.0 - share);
  const QPointF centre = dial.center();
  return centre + QPointF(std::cos(angle) * dial.width() / 2, -std::sin(angle) * dial.height() / 2);
}

void TCGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().color(QPalette::Window));

  const QRectF dial = DialRect();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawPie(dial, 0, 180 * 16);

  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(dial.center(), NeedleTip(dial));

  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
