#pragma once

#include <QApplication>
#include <QFont>

// The application object: its name, version, icon and font, the decimal mark of the regional
// settings, and the delivery of every event, after which an error a handler raised is shown.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;
};

// The font of every window and control: a sans-serif face 11 pixels high. DejaVu Sans is named
// because it is on every machine the program is installed on, so the pixel layout holds.
QFont WindowFont();
