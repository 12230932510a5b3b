// A change of the regional settings is adopted at once, except while a scatter study runs: then
// the study and its results keep the mark it started with, and the change follows at its end.

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include "core/DecimalText.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/RegionalSettings.h"
#include "ui/ScatterDialog.h"

namespace {

// What the desktop sends when the user changes the regional settings.
void ChangeRegionalSettings() {
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
}

}  // namespace

class RegionalMarkHoldTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();
  void changeIsAdoptedAtOnceWithoutAStudy();
  void changeDuringAStudyWaitsForItsEnd();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

// The window shows a comma; the settings now ask for a full stop.
void RegionalMarkHoldTest::init() {
  mark_ = std::make_unique<tebus::DecimalMarkScope>(",");
  StoreDecimalMarkChoice(TDecimalMarkChoice::FullStop);
}

void RegionalMarkHoldTest::cleanup() {
  StoreDecimalMarkChoice(TDecimalMarkChoice::System);
  mark_.reset();
}

void RegionalMarkHoldTest::changeIsAdoptedAtOnceWithoutAStudy() {
  { TRegionalMarkHold ended; }  // a hold without a change meanwhile changes nothing
  QCOMPARE(tebus::DecimalMark(), std::string(","));
  ChangeRegionalSettings();
  QCOMPARE(tebus::DecimalMark(), std::string("."));
}

void RegionalMarkHoldTest::changeDuringAStudyWaitsForItsEnd() {
  TScatterDialog dialog(tebus::FieldTable(), nullptr);
  TScatterSettings settings;
  settings.samples = 100000;
  dialog.setSettings(settings);
  QSignalSpy ended(&dialog, &TScatterDialog::studyEnded);
  dialog.Start();
  ChangeRegionalSettings();
  QCOMPARE(tebus::DecimalMark(), std::string(","));
  auto* progress = dialog.findChild<QProgressBar*>();
  QVERIFY(progress);
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0 || !ended.isEmpty(), 120000);
  QCOMPARE(tebus::DecimalMark(), std::string(","));
  dialog.Cancel();
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
  QCOMPARE(tebus::DecimalMark(), std::string("."));

  // Every sample was drawn, written and braked under the comma, and so is the result shown.
  QVERIFY(dialog.outcome() && !dialog.outcome()->samples.empty());
  for (const tebus::analysis::TSample& sample : dialog.outcome()->samples) {
    QVERIFY2(sample.result, sample.error.c_str());
    QVERIFY(sample.texts[0].find(',') != std::string::npos);
  }
  QVERIFY(dialog.outcome()->distance);
  const std::string median =
      tebus::FormatFixed(dialog.outcome()->distance->p50, {.digits = 2, .mark = ","});
  QStringList shown;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) shown << label->text();
  QVERIFY2(shown.join('\n').contains(QString::fromStdString("P50 " + median)),
           qPrintable(shown.join('\n')));
}

TEBUS_UI_TEST_MAIN(RegionalMarkHoldTest)
#include "RegionalMarkHoldTest.moc"
