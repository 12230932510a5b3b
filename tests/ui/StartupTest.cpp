// The program's status: what the event loop ends with, and a start-up that fails.

#include <QTimer>
#include <stdexcept>

#include "core/Errors.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Startup.h"
#include "ui/Unit2.h"

class StartupTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void eventLoopStatusIsTheProgramStatus();
  void failedStartUpIsShownAndEndsWithStatusOne_data();
  void failedStartUpIsShownAndEndsWithStatusOne();
};

void StartupTest::eventLoopStatusIsTheProgramStatus() {
  ErrorRecorder errors;
  QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
  const int status = RunProgram([] { return std::make_unique<TForm1>(); });
  QCOMPARE(status, 3);
  QVERIFY(errors.errors().empty());
  QVERIFY(Form1 == nullptr);
  QVERIFY(Form2 == nullptr);
}

void StartupTest::failedStartUpIsShownAndEndsWithStatusOne_data() {
  QTest::addColumn<std::function<void()>>("failure");
  QTest::addColumn<QString>("shown");
  // A window built without one of its controls: a programming error.
  QTest::newRow("missing control")
      << std::function<void()>([] { throw std::logic_error("the window has no control Edit1"); })
      << "the window has no control Edit1.";
  QTest::newRow("program error") << std::function<void()>([] { throw tebus::EOverflow(); })
                                 << "Floating point overflow.";
}

void StartupTest::failedStartUpIsShownAndEndsWithStatusOne() {
  QFETCH(std::function<void()>, failure);
  QFETCH(QString, shown);
  ErrorRecorder errors;
  const int status = RunProgram([&]() -> std::unique_ptr<TForm1> {
    failure();
    return nullptr;
  });
  QCOMPARE(status, 1);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, shown);
  QVERIFY(Form1 == nullptr);
}

TEBUS_UI_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
