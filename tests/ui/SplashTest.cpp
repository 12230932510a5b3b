// The start-up: the splash window in front for a fifth of a second, then the main window alone.

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include "tests/ui/UiTestSupport.h"
#include "ui/Unit2.h"

namespace {

// Notes "TForm1 shown", "TForm2 hidden" and so on, in the order the windows change.
class VisibilityLog : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
      const char* change = event->type() == QEvent::Show ? " shown" : " hidden";
      steps << watched->metaObject()->className() + QString(change);
    }
    return false;
  }

  QStringList steps;
};

}  // namespace

class SplashTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void splashLooksTheWayItShould();
  void splashHidesTheMainWindowThenGivesWay();
  void splashClosedEarlyComesBack();
  void firstTimer1TickBeforeAnyTimer2TickLeavesTheMainWindow();

 private:
  void StartUp();

  std::unique_ptr<tebus::DecimalMarkScope> mark_;
  std::unique_ptr<TForm1> mainWindow_;
};

void SplashTest::init() {
  mark_ = std::make_unique<tebus::DecimalMarkScope>(",");
  mainWindow_ = std::make_unique<TForm1>();
  Form1 = mainWindow_.get();
}

void SplashTest::cleanup() {
  delete Form2;
  Form2 = nullptr;
  Form1 = nullptr;
  mainWindow_.reset();
  mark_.reset();
}

// The entry's steps: the splash is created, then the main window is shown as the loop starts.
void SplashTest::StartUp() {
  Form2 = new TForm2;
  Form1->show();
}

void SplashTest::splashLooksTheWayItShould() {
  TForm2 splash;
  QCOMPARE(splash.windowTitle(), QString("TEBUS — uruchamianie…"));
  QCOMPARE(splash.size(), QSize(675, 200));
  QVERIFY(!splash.isVisible());
  const Qt::WindowFlags flags = splash.windowFlags();
  QVERIFY(flags & Qt::WindowStaysOnTopHint);
  QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QVERIFY(flags & Qt::WindowCloseButtonHint);

  const QImage picture = splash.findChild<QLabel*>("Image1")->pixmap().toImage();
  QCOMPARE(picture.size(), QSize(675, 200));
  QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::black));
  int red = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel.red() > 200 && pixel.green() < 40 && pixel.blue() < 40) ++red;
    }
  }
  // Large letters: a good part of the picture is red.
  QVERIFY(red > picture.width() * picture.height() / 5);

  QCOMPARE(splash.findChild<QTimer*>("Timer1")->interval(), 200);
  QCOMPARE(splash.findChild<QTimer*>("Timer2")->interval(), 1);
  QVERIFY(splash.findChild<QTimer*>("Timer1")->isActive());
  QVERIFY(splash.findChild<QTimer*>("Timer2")->isActive());
}

// Follows the main window and the splash through their shows and hides, however the timer
// ticks happen to fall on a busy machine.
void SplashTest::splashHidesTheMainWindowThenGivesWay() {
  VisibilityLog log;
  Form1->installEventFilter(&log);
  StartUp();
  Form2->installEventFilter(&log);
  QPointer<TForm2> splash = Form2;
  QTRY_VERIFY(splash.isNull());  // Timer1 has destroyed it, with both timers
  QVERIFY(Form2 == nullptr);
  QVERIFY(Form1->isVisible());
  QCOMPARE(Form1->windowTitle(),
           QString("TEBUS 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00"));

  // The main window appears, gives way to the splash, and comes back for good.
  const QStringList& steps = log.steps;
  QVERIFY2(steps.size() >= 5, qPrintable(steps.join(' ')));
  QCOMPARE(steps.mid(0, 3), (QStringList{"TForm1 shown", "TForm1 hidden", "TForm2 shown"}));
  QCOMPARE(steps.mid(steps.size() - 2), (QStringList{"TForm1 shown", "TForm2 hidden"}));
}

// Closed with its close button, the splash is only hidden, the program goes on, and the next
// tick of Timer2 brings it back.
void SplashTest::splashClosedEarlyComesBack() {
  StartUp();
  QPointer<TForm2> splash = Form2;
  QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
  splash->Timer2Timer();
  QVERIFY(splash->isVisible());
  QVERIFY(!Form1->isVisible());
  QVERIFY(splash->close());
  QVERIFY(!splash->isVisible());
  QCOMPARE(lastWindowClosed.count(), 0);
  splash->Timer2Timer();
  QVERIFY(splash->isVisible());
  QTRY_VERIFY(splash.isNull());
  QVERIFY(Form1->isVisible());
}

void SplashTest::firstTimer1TickBeforeAnyTimer2TickLeavesTheMainWindow() {
  StartUp();
  QPointer<TForm2> splash = Form2;
  splash->Timer1Timer();
  QVERIFY(Form1->isVisible());
  QVERIFY(!splash->isVisible());
  QTRY_VERIFY(splash.isNull());
  QVERIFY(Form1->isVisible());
}

TEBUS_UI_TEST_MAIN(SplashTest)
#include "SplashTest.moc"
