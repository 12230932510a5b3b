// Shows the main window on the current display, waits until it is on screen and saves what the
// screen shows of it: tebus-window-screenshot OUTPUT.png [TAB]. Used under xvfb-run for the
// README's picture.

#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 2) {
    std::fprintf(stderr, "usage: tebus-window-screenshot OUTPUT.png [TAB]\n");
    return 2;
  }
  TForm1 window;
  if (arguments.size() > 2) {
    window.findChild<QTabBar*>("TabControl1")->setCurrentIndex(arguments[2].toInt());
  }
  window.show();
  int status = 1;
  // Grab once the window has been mapped and painted.
  QTimer::singleShot(1000, [&] {
    const QRect frame = window.frameGeometry();
    const QPixmap shot =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    status = shot.save(arguments[1]) ? 0 : 1;
    QCoreApplication::quit();
  });
  application.exec();
  return status;
}
