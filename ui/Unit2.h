#pragma once

// The splash window: the program's name in red on black, kept in front of everything for the
// first fifth of a second, after which it gives way to the main window for good.

#include <QWidget>

class QLabel;
class QTimer;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Shows the main window and gets rid of the splash with its timers.
  void Timer1Timer();
  // Hides the main window and keeps the splash shown and in front.
  void Timer2Timer();

 private:
  void Destroy();

  QLabel* Image1;
  QTimer* Timer1;
  QTimer* Timer2;
};

// The splash window while it exists; null once it is gone.
extern TForm2* Form2;
