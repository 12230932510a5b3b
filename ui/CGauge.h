#pragma once

#include <QWidget>

// A needle gauge: a white half dial with a black needle inside a thin border. The needle lies
// flat to the left at the minimum and flat to the right at the maximum; a value outside the
// scale is held at the nearer end, as a pressure needle stops at its pin.
class TCGauge : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int progress READ progress WRITE setProgress)
  Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)

 public:
  explicit TCGauge(QWidget* parent = nullptr);

  int progress() const { return progress_; }
  void setProgress(int value);
  int maxValue() const { return maxValue_; }
  void setMaxValue(int value);
  // Where the needle stands: the value held within 0 to the maximum.
  int shownValue() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF DialRect() const;
  QPointF NeedleTip(const QRectF& dial) const;

  int progress_ = 0;
  int maxValue_ = 100;
};
