// Braking tests started from the window: what a run leaves on show, how it shows itself while
// it lasts, the F1 key, the results list, and runs that an error stops.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include "tests/ui/UiTestSupport.h"
#include "ui/CGauge.h"

using tebus::TFieldId;
using tebus::TTestSettings;
using tebus::TVehicleParameters;

namespace {

// Counts the paint events of some controls, with the position a progress bar was painted at
// last, and notes whether a posted event got through.
class RunWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints[watched];
      if (const auto* bar = qobject_cast<const QProgressBar*>(watched)) {
        lastPaintedValue[watched] = bar->value();
      }
    }
    return false;
  }
  void customEvent(QEvent*) override { postedEventDelivered = true; }

  QHash<const QObject*, int> paints;
  QHash<const QObject*, int> lastPaintedValue;  // of a progress bar
  bool postedEventDelivered = false;
};

}  // namespace

class RunWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void fullRunShowsTheFinalReports();
  void runShowsEachReportBeforeTheEventLoopRunsAgain();
  void testProgressIsPaintedOncePerReport();
  void progressIsPaintedAtOnce_data();
  void progressIsPaintedAtOnce();
  void testProgressResetIsPaintedOnce_data();
  void testProgressResetIsPaintedOnce();
  void f1ReleaseStartsOneRunFromVehicleFieldsOnly_data();
  void f1ReleaseStartsOneRunFromVehicleFieldsOnly();
  void clearResultsDecidesWhetherRowsAccumulate_data();
  void clearResultsDecidesWhetherRowsAccumulate();
  void runErrorReachesTheDisplayAndFreesTheButton_data();
  void runErrorReachesTheDisplayAndFreesTheButton();
  void negativeMaximumIsRefusedByTheProgressBar();
  void f1RunsAgainAfterAnError();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void RunWindowTest::fullRunShowsTheFinalReports() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QVERIFY(expected.error.isEmpty());

  ErrorRecorder errors;
  ClickRunButton(*window);

  QVERIFY(errors.errors().empty());
  QCOMPARE(ResultRows(*window), QStringList{"100,00\t651,69\t37,35\t30,56"});
  QCOMPARE(window->windowTitle(), expected.statusLine);
  QCOMPARE(window->windowTitle(),
           QString("TEBUS 0.1  t: 37,35; v: 0,00; l: 651,69; p: 0,01; s: 3,80"));
  QCOMPARE(PipeGauge(*window)->progress(), expected.reports.pipe);
  QCOMPARE(CylinderGauge(*window)->progress(), expected.reports.cylinder);
  QCOMPARE(IntensityLabel(*window)->text(), QString::fromStdString(expected.reports.intensity));
  const auto* testProgress = TestProgressBar(*window);
  QCOMPARE(testProgress->maximum(), expected.reports.testMaximum);
  QCOMPARE(testProgress->value(), expected.reports.testProgress);
  QCOMPARE(OverallProgressBar(*window)->value(), 100);
  QCOMPARE(RunButton(*window)->text(), QString("Test"));
  QVERIFY(RunButton(*window)->isEnabled());
}

// A run holds the event loop up: an event posted before it is delivered only after it, while
// every report has already been painted.
void RunWindowTest::runShowsEachReportBeforeTheEventLoopRunsAgain() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);

  const int intensityReports = int(expected.reports.CallsStartingWith("ShowIntensity ").size());
  const int gaugeReports = int(expected.reports.CallsStartingWith("ShowGauges ").size());

  RunWatcher watcher;
  QWidget* intensity = IntensityLabel(*window);
  QWidget* pipe = PipeGauge(*window);
  QWidget* cylinder = CylinderGauge(*window);
  QWidget* testProgress = TestProgressBar(*window);
  QWidget* button = RunButton(*window);
  for (QWidget* watched : {intensity, pipe, cylinder, testProgress, button}) {
    watched->installEventFilter(&watcher);
  }
  QCoreApplication::postEvent(&watcher, new QEvent(QEvent::User));
  ClickRunButton(*window);

  QVERIFY(!watcher.postedEventDelivered);
  QVERIFY(watcher.paints[intensity] >= intensityReports);
  QVERIFY(watcher.paints[pipe] >= gaugeReports);
  QVERIFY(watcher.paints[cylinder] >= gaugeReports);
  QVERIFY(watcher.paints[testProgress] >= 2);  // at least its reset and one position
  QVERIFY(watcher.paints[button] >= 2);        // busy, then idle again
  QTRY_VERIFY(watcher.postedEventDelivered);
}

// Each report of the test's progress is painted once while the run lasts (the window's own
// changes at the run's start and end may paint it besides), and the bar ends painted at the last
// position.
void RunWindowTest::testProgressIsPaintedOncePerReport() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  const int reports = int(expected.reports.CallsStartingWith("ResetTestProgress ").size() +
                          expected.reports.CallsStartingWith("SetTestProgress ").size());
  QVERIFY2(reports > 20, qPrintable(QString::number(reports)));

  RunWatcher watcher;
  QWidget* testProgress = TestProgressBar(*window);
  testProgress->installEventFilter(&watcher);
  ClickRunButton(*window);
  const int paintsInTheRun = watcher.paints[testProgress];
  QCoreApplication::processEvents();

  QVERIFY2(paintsInTheRun <= reports,
           qPrintable(QString("%1 paints for %2 reports").arg(paintsInTheRun).arg(reports)));
  QVERIFY(paintsInTheRun >= reports / 2);
  QCOMPARE(TestProgressBar(*window)->value(), expected.reports.testProgress);
  QCOMPARE(watcher.lastPaintedValue[testProgress], expected.reports.testProgress);
}

// A new position of either progress bar is painted at once, however small the change, and not
// again when the window next handles its events; the same position is not painted again.
void RunWindowTest::progressIsPaintedAtOnce_data() {
  QTest::addColumn<bool>("overall");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("paints");
  QTest::newRow("test, a tenth of the bar") << false << 500 << 600 << 1;
  QTest::newRow("test, a thousandth") << false << 500 << 501 << 1;
  QTest::newRow("test, the same position") << false << 500 << 500 << 0;
  QTest::newRow("overall, a tenth of the bar") << true << 50 << 60 << 1;
  QTest::newRow("overall, a hundredth") << true << 50 << 51 << 1;
  QTest::newRow("overall, the same position") << true << 50 << 50 << 0;
}

void RunWindowTest::progressIsPaintedAtOnce() {
  QFETCH(bool, overall);
  QFETCH(int, start);
  QFETCH(int, position);
  QFETCH(int, paints);
  auto window = ShownWindow(1);
  QVERIFY(window);
  QWidget* bar = overall ? OverallProgressBar(*window) : TestProgressBar(*window);
  const auto show = [&](int value) {
    overall ? window->SetOverallProgress(value) : window->SetTestProgress(value);
  };
  if (!overall) window->ResetTestProgress(1000);
  show(start);
  QCoreApplication::processEvents();
  RunWatcher watcher;
  bar->installEventFilter(&watcher);

  show(position);
  QCOMPARE(watcher.paints[bar], paints);
  if (paints > 0) QCOMPARE(watcher.lastPaintedValue[bar], position);
  QCoreApplication::processEvents();
  QCOMPARE(watcher.paints[bar], paints);
}

// A test's start empties the bar and sets its range, painted once, also when the range is refused.
void RunWindowTest::testProgressResetIsPaintedOnce_data() {
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("shownMaximum");
  QTest::newRow("a new range") << 2000 << 2000;
  QTest::newRow("the same range") << 1000 << 1000;
  QTest::newRow("a refused range") << -1 << 1000;
}

void RunWindowTest::testProgressResetIsPaintedOnce() {
  QFETCH(int, maximum);
  QFETCH(int, shownMaximum);
  auto window = ShownWindow(1);
  QVERIFY(window);
  auto* testProgress = TestProgressBar(*window);
  window->ResetTestProgress(1000);
  window->SetTestProgress(500);
  QCoreApplication::processEvents();
  RunWatcher watcher;
  testProgress->installEventFilter(&watcher);

  try {
    window->ResetTestProgress(maximum);
  } catch (const tebus::Exception&) {
    QVERIFY(maximum < 0);
  }
  QCOMPARE(watcher.paints[testProgress], 1);
  QCOMPARE(watcher.lastPaintedValue[testProgress], 0);
  QCOMPARE(testProgress->maximum(), shownMaximum);
  QCoreApplication::processEvents();
  QCOMPARE(watcher.paints[testProgress], 1);
}

void RunWindowTest::f1ReleaseStartsOneRunFromVehicleFieldsOnly_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<ControlOf>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("autoRepeat");
  QTest::addColumn<int>("runs");
  const Qt::KeyboardModifiers none;
  const ControlOf mass = FieldControlOf(TVehicleParameters::Mass);
  const ControlOf itself = [](TForm1& window) -> QWidget* { return &window; };
  const ControlOf presetButton = [](TForm1& window) -> QWidget* {
    return PresetButton(window, tebus::Preset412ZaP);
  };
  const ControlOf runButton = [](TForm1& window) -> QWidget* { return RunButton(window); };
  const ControlOf resultsList = [](TForm1& window) -> QWidget* { return ResultsList(window); };
  const ControlOf tabs = [](TForm1& window) -> QWidget* { return PageTabs(window); };
  QTest::newRow("Masa") << 0 << mass << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("Masa with Ctrl") << 0 << mass << int(Qt::Key_F1)
                                  << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 1;
  QTest::newRow("Zapadka with Shift+Alt")
      << 0 << FieldControlOf(TVehicleParameters::LatchValue) << int(Qt::Key_F1)
      << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier) << false << 1;
  QTest::newRow("N/Q") << 0 << FieldControlOf(TVehicleParameters::BrakePercentage)
                       << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("Materiał list") << 0 << FieldControlOf(TVehicleParameters::BlockMaterial)
                                 << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("Łożyska list") << 0 << FieldControlOf(TVehicleParameters::BearingType)
                                << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("the window itself") << 0 << itself << int(Qt::Key_F1) << none << false << 1;
  QTest::newRow("auto-repeat") << 0 << mass << int(Qt::Key_F1) << none << true << 0;
  QTest::newRow("F2") << 0 << mass << int(Qt::Key_F2) << none << false << 0;
  QTest::newRow("preset button") << 0 << presetButton << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("R check box") << 0 << FieldControlOf(TVehicleParameters::RegimeR)
                               << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("Prędkość") << 1 << FieldControlOf(TTestSettings::TestSpeed) << int(Qt::Key_F1)
                            << none << false << 0;
  QTest::newRow("Test button") << 1 << runButton << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("results list") << 2 << resultsList << int(Qt::Key_F1) << none << false << 0;
  QTest::newRow("tabs") << 3 << tabs << int(Qt::Key_F1) << none << false << 0;
}

// With "Czyść" off every run adds one row, so the rows count the runs.
void RunWindowTest::f1ReleaseStartsOneRunFromVehicleFieldsOnly() {
  QFETCH(int, tab);
  QFETCH(ControlOf, focus);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, autoRepeat);
  QFETCH(int, runs);
  auto window = ShownWindow(tab);
  QVERIFY(window);
  window->document().WriteFlag(tebus::TTestSettings::ClearResults, false);
  QWidget* control = focus(*window);
  control->setFocus();
  QTRY_COMPARE(window->focusWidget(), control);

  QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(control, &release);
  QCOMPARE(ResultRows(*window).size(), runs);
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
  FieldCheckBox(*window, TTestSettings::ClearResults)->setChecked(clear);
  QLineEdit* speed = FieldEdit(*window, TTestSettings::TestSpeed);
  TypeInto(speed, "50");
  ClickRunButton(*window);
  TypeInto(speed, "80");
  ClickRunButton(*window);
  TypeInto(speed, "100");
  ClickRunButton(*window);
  const QStringList shown = ResultRows(*window);
  QCOMPARE(shown.size(), rows);
  QVERIFY(shown.last().startsWith("100,00\t"));
  if (!clear) QVERIFY(shown.first().startsWith("50,00\t"));
}

void RunWindowTest::runErrorReachesTheDisplayAndFreesTheButton_data() {
  QTest::addColumn<TFieldId>("field");
  QTest::addColumn<QString>("text");
  const TFieldId speed = TTestSettings::TestSpeed;
  QTest::newRow("speed that does not parse") << speed << "100 km/h";
  QTest::newRow("speed with a full stop") << speed << "100.5";
  QTest::newRow("mass read at a snapshot") << TFieldId(TVehicleParameters::Mass) << "ciężki";
  QTest::newRow("zero speed") << speed << "0";
}

// The message is the core's own, with its full stop; the rows of an earlier run stay.
void RunWindowTest::runErrorReachesTheDisplayAndFreesTheButton() {
  QFETCH(TFieldId, field);
  QFETCH(QString, text);
  auto window = ShownWindow(1);
  QVERIFY(window);
  ClickRunButton(*window);
  const QStringList earlierRows = ResultRows(*window);
  QCOMPARE(earlierRows.size(), 1);

  FieldEdit(*window, field)->setText(text);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QVERIFY(!expected.error.isEmpty());

  ErrorRecorder errors;
  ClickRunButton(*window);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, ErrorText(expected.error));
  QVERIFY(errors.errors()[0].text.endsWith(u'.'));
  QCOMPARE(errors.errors()[0].title, ApplicationTitle(QCoreApplication::applicationFilePath()));
  QCOMPARE(RunButton(*window)->text(), QString("Test"));
  QVERIFY(RunButton(*window)->isEnabled());
  if (expected.rows.isEmpty()) QCOMPARE(ResultRows(*window), earlierRows);
}

void RunWindowTest::negativeMaximumIsRefusedByTheProgressBar() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  auto* progress = TestProgressBar(*window);
  window->SetTestProgress(40);
  ErrorRecorder errors;
  TypeInto(FieldEdit(*window, TTestSettings::TestSpeed), "-10");
  ClickRunButton(*window);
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
  auto* speed = FieldEdit(*window, TTestSettings::TestSpeed);
  speed->setText("x");
  ErrorRecorder errors;
  auto* mass = FieldEdit(*window, TVehicleParameters::Mass);
  mass->setFocus();
  QTRY_COMPARE(window->focusWidget(), mass);
  QTest::keyRelease(mass, Qt::Key_F1);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(RunButton(*window)->text(), QString("Test"));

  speed->setText("100");
  QTest::keyRelease(mass, Qt::Key_F1);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(ResultRows(*window), QStringList{"100,00\t651,69\t37,35\t30,56"});
}

TEBUS_UI_TEST_MAIN(RunWindowTest)
#include "RunWindowTest.moc"
