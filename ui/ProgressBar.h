#pragma once

#include <QProgressBar>

#include "core/Errors.h"

// A maximum below the minimum: a test from a negative speed.
class EProgressBarRange : public tebus::Exception {
 public:
  EProgressBarRange() : tebus::Exception("TProgressBar property out of range") {}
};

// A progress bar with the behaviour the run reports rely on: a position outside the range shows
// at the nearer end instead of being dropped, a maximum below the minimum is refused with an
// error, and an empty range (a test from 0 km/h) shows an empty bar rather than Qt's "busy"
// animation.
class TProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit TProgressBar(QWidget* parent = nullptr);

  // Shows `position`, clamped to the range, painted at once and once only.
  void SetPosition(int position);
  // Raises EProgressBarRange "TProgressBar property out of range" when `maximum` is below the
  // minimum; the range is then left as it was.
  void SetMaximum(int maximum);
  // The position back to the minimum, then the maximum set as SetMaximum sets it, painted at once
  // and once only, also when the maximum is refused.
  void Restart(int maximum);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool painted_ = false;  // since the latest change of the position
};
