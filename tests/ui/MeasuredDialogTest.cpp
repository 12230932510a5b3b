// "Pomiary…": the records beside the window's vehicle show the table `tebus-cli measured` prints,
// and the fitted values go into the vehicle as one step that one undo takes back.

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "analysis/MeasuredAnalysis.h"
#include "tests/support/ProgramPaths.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ChartWindow.h"
#include "ui/Desk.h"
#include "ui/MeasuredDialog.h"

using V = tebus::TVehicleParameters;

namespace {

QStringList SyntheticRecords() {
  const QDir folder(QString::fromStdString(SourceFolder() + "/docs/measurements"));
  QStringList paths;
  for (const QString& name : folder.entryList({"*.csv"}, QDir::Files, QDir::Name)) {
    paths << folder.filePath(name);
  }
  return paths;
}

}  // namespace

class MeasuredDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void menuOpensTheDialog();
  void tableIsTheAnalysisOfTheWindowsVehicle();
  void fitIsAppliedAsOneStepOfUndo();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void MeasuredDialogTest::menuOpensTheDialog() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  QPushButton* file = nullptr;
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Plik")) file = button;
  }
  QVERIFY(file && file->menu());
  Q_EMIT file->menu()->aboutToShow();
  QAction* entry = nullptr;
  for (QAction* action : file->menu()->actions()) {
    if (action->text() == QStringLiteral("Pomiary…")) entry = action;
  }
  QVERIFY(entry);
  entry->trigger();
  QVERIFY(window->desk().measuredDialog());
  QVERIFY(window->desk().measuredDialog()->isVisible());
}

void MeasuredDialogTest::tableIsTheAnalysisOfTheWindowsVehicle() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().OpenFile(QString::fromStdString(SourceFolder() + "/docs/vehicles/412Za-P.txt"));
  window->desk().Measured();
  TMeasuredDialog& dialog = *window->desk().measuredDialog();
  dialog.nominalEdit().setText("100");
  const QStringList paths = SyntheticRecords();
  QCOMPARE(paths.size(), 4);
  dialog.SetRecords(paths);
  std::vector<tebus::analysis::TMeasuredRecord> records;
  for (const QString& path : paths) {
    records.push_back(tebus::analysis::ReadMeasuredRecord(
        path.toStdString(), {.standardInput = {},
                             .unreadable = [](const std::string& n) { return n; },
                             .oversized = [](const std::string& n) { return n; },
                             .deviceReason = {},
                             .oversizedReason = {},
                             .systemReason = [](int) { return std::string(); }}));
  }
  tebus::analysis::TMeasuredRequest request;
  request.evaluation.nominalSpeed = 100;
  const std::string expected = tebus::analysis::MeasuredTableText(
      tebus::analysis::AnalyseRecords(records, window->document().Snapshot(), request));
  QCOMPARE(dialog.tableText().toStdString(), expected);
  QVERIFY(!dialog.applyButton().isEnabled());
  // The overlay goes to the chart window: each record and the model beside it.
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Wykres")) button->click();
  }
  const tebus::charts::ChartData& chart = window->desk().chartWindow().chart();
  QCOMPARE(chart.kind, tebus::charts::ChartKind::Overlay);
  QCOMPARE(chart.histories.size(), size_t{8});
}

void MeasuredDialogTest::fitIsAppliedAsOneStepOfUndo() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().OpenFile(QString::fromStdString(SourceFolder() + "/docs/vehicles/412Za-P.txt"));
  window->desk().Measured();
  TMeasuredDialog& dialog = *window->desk().measuredDialog();
  dialog.SetRecords(SyntheticRecords());
  dialog.fitEdit().setText("FrictionScale");
  dialog.Evaluate(true);
  QVERIFY(dialog.applyButton().isEnabled());
  QVERIFY(dialog.tableText().contains(QStringLiteral("FrictionScale")));
  const std::string before = window->document().ReadText(V::FrictionScale);
  dialog.ApplyFit();
  QCOMPARE(window->document().ReadText(V::FrictionScale), std::string("1,07985"));
  QVERIFY(window->desk().HasUnsavedChanges());
  window->document().Undo();
  QCOMPARE(window->document().ReadText(V::FrictionScale), before);
  QVERIFY(!window->desk().HasUnsavedChanges());
}

TEBUS_UI_TEST_MAIN(MeasuredDialogTest)
#include "MeasuredDialogTest.moc"
