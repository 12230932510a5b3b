// Braking tests started from the window: what a run leaves on show, how it shows itself while
// it lasts, the F1 key, the results list, and runs that an error stops.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "CGauge.h"
#include "UiTestSupport.h"

namespace {

// Counts the paint events of some controls and notes whether a posted event got through.
class RunWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched->objectName()];
    return false;
  }
  void customEvent(QEvent*) override { postedEventDelivered = true; }

  QHash<QString, int> paints;
  bool postedEventDelivered = false;
};

QPushButton* TestButton(const TForm1& window) {
  return Find<QPushButton>(window, "Button1");
}

void ClickTest(const TForm1& window) {
  QTest::mouseClick(TestButton(window), Qt::LeftButton);
}

}  // namespace

class RunWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void fullRunShowsTheFinalReports();
  void runShowsEachReportBeforeTheEventLoopRunsAgain();
  void f1ReleaseStartsOneRunFromVehicleFieldsOnly_data();
  void f1ReleaseStartsOneRunFromVehicleFieldsOnly();
  void clearResultsDecidesWhetherRowsAccumulate_data();
  void clearResultsDecidesWhetherRowsAccumulate();
  void runErrorReachesTheDisplayAndFreesTheButton_data();
  void runErrorReachesTheDisplayAndFreesTheButton();
  void negativeMaximumIsRefusedByTheProgressBar();
  void f1RunsAgainAfterAnError();

 private:
  std::unique_ptr<DecimalMarkScope> mark_;
};

void RunWindowTest::fullRunShowsTheFinalReports() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QVERIFY(expected.error.isEmpty());

  ErrorRecorder errors;
  ClickTest(*window);

  QVERIFY(errors.errors().empty());
  QCOMPARE(MemoRows(*window), QStringList{"100,00\t651,69\t37,35\t30,56"});
  QCOMPARE(window->windowTitle(), expected.reports.statusLine);
  QCOMPARE(window->windowTitle(),
           QString("TEBUS 0.1  t: 37,35; v: 0,00; l: 651,69; p: 0,01; s: 3,80"));
  QCOMPARE(Find<TCGauge>(*window, "CGauge1")->progress(), expected.reports.pipe);
  QCOMPARE(Find<TCGauge>(*window, "CGauge2")->progress(), expected.reports.cylinder);
  QCOMPARE(Find<QLabel>(*window, "Label18")->text(), expected.reports.intensity);
  const auto* testProgress = Find<QProgressBar>(*window, "ProgressBar1");
  QCOMPARE(testProgress->maximum(), expected.reports.testMaximum);
  QCOMPARE(testProgress->value(), expected.reports.testProgress);
  QCOMPARE(Find<QProgressBar>(*window, "ProgressBar2")->value(), 100);
  QCOMPARE(TestButton(*window)->text(), QString("Test"));
  QVERIFY(TestButton(*window)->isEnabled());
}

// A run holds the event loop up: an event posted before it is delivered only after it, while
// every report has already been painted.
void RunWindowTest::runShowsEachReportBeforeTheEventLoopRunsAgain() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);

  RunWatcher watcher;
  for (const char* name : {"Label18", "CGauge1", "CGauge2", "ProgressBar1", "Button1"}) {
    Find<QWidget>(*window, name)->installEventFilter(&watcher);
  }
  QCoreApplication::postEvent(&watcher, new QEvent(QEvent::User));
  ClickTest(*window);

  QVERIFY(!watcher.postedEventDelivered);
  QVERIFY(watcher.paints["Label18"] >= expected.reports.intensityReports);
  QVERIFY(watcher.paints["CGauge1"] >= expected.reports.gaugeReports);
  QVERIFY(watcher.paints["CGauge2"] >= expected.reports.gaugeReports);
  QVERIFY(watcher.paints["ProgressBar1"] >= 2);  // at least its reset and one position
  QVERIFY(watcher.paints["Button1"] >= 2);       // busy, then idle again
  QTRY_VERIFY(watcher.postedEventDelivered);
}

void RunWindowTest::f1ReleaseStartsOneRunFromVehicleFieldsOnly_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("autoRepeat");
  QTest::addColumn<int>("runs");
  const Qt::KeyboardModifiers none;
  QTest::newRow("Masa") << 0 << "Edit1" << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("Masa with Ctrl") << 0 << "Edit1" << int(Qt::Key_F1)
                                  << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 1;
  QTest::newRow("Zapadka with Shift+Alt")
      << 0 << "Edit10" << int(Qt::Key_F1)
      << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier) << false << 1;
  QTest::newRow("N/Q") << 0 << "Edit16" << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("Materiał list") << 0 << "ComboBox2" << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("Łożyska list") << 0 << "ComboBox1" << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("the window itself") << 0 << "" << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("auto-repeat") << 0 << "Edit1" << int(Qt::Key_F1) << none << true << 0;
  QTest::newRow("F2") << 0 << "Edit1" << int(Qt::Key_F2) << none << false << 0;
  QTest::newRow("preset button") << 0 << "Button2" << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("R check box") << 0 << "CheckBox3" << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("Prędkość") << 1 << "Edit2" << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("Test button") << 1 << "Button1" << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("results list") << 2 << "Memo1" << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("tabs") << 3 << "TabControl1" << int(Qt::Key_F1) << none << false << 0;
}

// With "Czyść" off every run adds one row, so the rows count the runs.
void RunWindowTest::f1ReleaseStartsOneRunFromVehicleFieldsOnly() {
  QFETCH(int, tab);
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, autoRepeat);
  QFETCH(int, runs);
  auto window = ShownWindow(tab);
  QVERIFY(window);
  window->WriteFlag(tebus::TTestSettings::ClearResults, false);
  QWidget* control = focus.isEmpty() ? window.get() : window->findChild<QWidget*>(focus);
  control->setFocus();
  QTRY_COMPARE(window->focusWidget(), control);

  QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(control, &release);
  QCOMPARE(MemoRows(*window).size(), runs);
}

void RunWindowTest::clearResultsDecidesWhetherRowsAccumulate_data() {
  QTest::addColumn<bool>("clear");
  QTest::addColumn<int>("rows");
  QTest::newRow("Czyść on") << true << 1;
  QTest::newRow("Czyść off") << false << 3;
}

void RunWindowTest::clearResultsDecidesWhetherRowsAccumulate() {
  QFETCH(bool, clear);
  QFETCH(int, rows);
  auto window = ShownWindow(1);
  QVERIFY(window);
  Find<QCheckBox>(*window, "CheckBox2")->setChecked(clear);
  TypeInto(Find<QLineEdit>(*window, "Edit2"), "50");
  ClickTest(*window);
  TypeInto(Find<QLineEdit>(*window, "Edit2"), "80");
  ClickTest(*window);
  TypeInto(Find<QLineEdit>(*window, "Edit2"), "100");
  ClickTest(*window);
  const QStringList shown = MemoRows(*window);
  QCOMPARE(shown.size(), rows);
  QVERIFY(shown.last().startsWith("100,00\t"));
  if (!clear) QVERIFY(shown.first().startsWith("50,00\t"));
}

void RunWindowTest::runErrorReachesTheDisplayAndFreesTheButton_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::newRow("speed that does not parse") << "Edit2"
                                             << "100 km/h";
  QTest::newRow("speed with a full stop") << "Edit2"
                                          << "100.5";
  QTest::newRow("mass read at a snapshot") << "Edit1"
                                           << "ciężki";
  QTest::newRow("zero speed") << "Edit2"
                              << "0";
}

// The message is the core's own, with its full stop; the rows of an earlier run stay.
void RunWindowTest::runErrorReachesTheDisplayAndFreesTheButton() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  auto window = ShownWindow(1);
  QVERIFY(window);
  ClickTest(*window);
  const QStringList earlierRows = MemoRows(*window);
  QCOMPARE(earlierRows.size(), 1);

  window->findChild<QLineEdit*>(field)->setText(text);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QVERIFY(!expected.error.isEmpty());

  ErrorRecorder errors;
  ClickTest(*window);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, ErrorText(expected.error));
  QVERIFY(errors.errors()[0].text.endsWith(u'.'));
  QCOMPARE(errors.errors()[0].title, ApplicationTitle(QCoreApplication::applicationFilePath()));
  QCOMPARE(TestButton(*window)->text(), QString("Test"));
  QVERIFY(TestButton(*window)->isEnabled());
  if (expected.reports.rows.isEmpty()) QCOMPARE(MemoRows(*window), earlierRows);
}

void RunWindowTest::negativeMaximumIsRefusedByTheProgressBar() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  auto* progress = Find<QProgressBar>(*window, "ProgressBar1");
  window->SetTestProgress(40);
  ErrorRecorder errors;
  TypeInto(Find<QLineEdit>(*window, "Edit2"), "-10");
  ClickTest(*window);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, QString("TProgressBar property out of range."));
  QCOMPARE(progress->value(), 0);      // the position was reset before the range was refused
  QCOMPARE(progress->maximum(), 100);  // and the range kept
  QVERIFY_THROWS_EXCEPTION(tebus::Exception, window->ResetTestProgress(-1));
}

// The button is free again after an error; F1 from the vehicle page runs as before.
void RunWindowTest::f1RunsAgainAfterAnError() {
  auto window = ShownWindow(0);
  QVERIFY(window);
  auto* speed = Find<QLineEdit>(*window, "Edit2");
  speed->setText("x");
  ErrorRecorder errors;
  auto* mass = Find<QLineEdit>(*window, "Edit1");
  mass->setFocus();
  QTRY_COMPARE(window->focusWidget(), mass);
  QTest::keyRelease(mass, Qt::Key_F1);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(TestButton(*window)->text(), QString("Test"));

  speed->setText("100");
  QTest::keyRelease(mass, Qt::Key_F1);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(MemoRows(*window), QStringList{"100,00\t651,69\t37,35\t30,56"});
}

TEBUS_UI_TEST_MAIN(RunWindowTest)
#include "RunWindowTest.moc"
