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

// The font of every window and control: a sans-serif face 11 pixels high. The layout's fixed
// pixel sizes were drawn for a narrow face, so this is the semi-condensed DejaVu Sans, which is
// installed with the program (where only the regular face exists, Qt narrows that one).
QFont WindowFont();
