#include "ui/ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <algorithm>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {}

void TProgressBar::SetPosition(int position) {
  const int clamped = std::clamp(position, minimum(), maximum());
  if (clamped == value()) return;
  painted_ = false;
  setValue(clamped);
  // QProgressBar's setValue paints at once a change it deems visible, which this bar, painting
  // itself, makes every change; should it not have, the bar is painted here, and not twice.
  if (!painted_) repaint();
}

void TProgressBar::SetMaximum(int maximum) {
  if (maximum < minimum()) throw EProgressBarRange();
  setMaximum(maximum);
}

void TProgressBar::Restart(int maximum) {
  // Each change would paint the bar on its own; the bar is painted once they are both made.
  const bool updatesWereEnabled = updatesEnabled();
  setUpdatesEnabled(false);
  const auto paintNow = [this, updatesWereEnabled] {
    setUpdatesEnabled(updatesWereEnabled);
    repaint();
  };
  try {
    SetPosition(minimum());
    SetMaximum(maximum);
  } catch (...) {
    paintNow();
    throw;
  }
  paintNow();
}

void TProgressBar::paintEvent(QPaintEvent*) {
  painted_ = true;
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  // A bar that takes no input is disabled, yet it reports a run and must not look greyed out.
  option.state |= QStyle::State_Enabled;
  option.palette.setCurrentColorGroup(QPalette::Active);
  if (option.minimum == option.maximum) option.maximum = option.minimum + 1;
  QStylePainter painter(this);
  painter.drawControl(QStyle::CE_ProgressBar, option);
}
