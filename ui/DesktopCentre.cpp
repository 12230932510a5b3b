#include "ui/DesktopCentre.h"

#include <QScreen>
#include <QWidget>

void CentreOnDesktop(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect desktop = screen->availableGeometry();
  window.move(desktop.center() - QPoint(window.width() / 2, window.height() / 2));
}
