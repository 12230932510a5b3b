// "ETCS…" in the "Plik" menu: the dialog opens over the window with the window's vehicle, shows
// the figures `tebus-cli etcs` prints for it and the stops' chart, and says in red what it cannot
// compute.

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "analysis/EtcsComparison.h"
#include "core/Presets.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/EtcsDialog.h"

namespace {

QMenu* FileMenu(const TForm1& window) {
  for (auto* button : window.findChildren<QPushButton*>()) {
    if (button->text() == "Plik") return button->menu();
  }
  return nullptr;
}

tebus::FieldTable LoadedWagon() {
  tebus::FieldTable fields;
  tebus::ApplyVehiclePreset(fields, *tebus::PresetByName("412Za-L"));
  return fields;
}

}  // namespace

class EtcsDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }
  void fileMenuOpensItWithTheWindowsVehicle();
  void showsWhatTheCommandLinePrints();
  void saysWhatItCannotCompute();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void EtcsDialogTest::fileMenuOpensItWithTheWindowsVehicle() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  QMenu* menu = FileMenu(*window);
  QVERIFY(menu != nullptr);
  Q_EMIT menu->aboutToShow();
  QAction* etcs = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QString("ETCS…")) etcs = action;
  }
  QVERIFY(etcs != nullptr);
  QString table;
  QWidget* parent = nullptr;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TEtcsDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    table = dialog->tableText();
    parent = dialog->parentWidget();
    dialog->reject();
  });
  etcs->trigger();
  QCOMPARE(parent, window.get());
  // The stock vehicle from the window's 100 km/h: its own λ, the stock stop of 651,69 m.
  QVERIFY2(table.contains("z hamowania od 100,00 km/h"), qPrintable(table));
  QVERIFY2(table.contains("symulacja         651,69"), qPrintable(table));
}

void EtcsDialogTest::showsWhatTheCommandLinePrints() {
  TEtcsDialog dialog(LoadedWagon(), "412Za — Ł", {}, nullptr);
  dialog.lengthEdit()->setText("14");
  dialog.Compute();
  tebus::analysis::TEtcsSettings settings;
  settings.Length = 14;
  const auto comparison = tebus::analysis::CompareWithEtcs(LoadedWagon(), settings);
  QCOMPARE(dialog.tableText(), QString::fromStdString(tebus::analysis::EtcsTableText(comparison)));
  QVERIFY(dialog.errorText().isEmpty());
  QCOMPARE(dialog.chart().stops.size(), size_t{3});
  QCOMPARE(QString::fromStdString(dialog.chart().stops[0].name), QString("Symulacja: 657,35 m"));
  QVERIFY(dialog.findChild<QWidget*>("EtcsChart") != nullptr);
  QVERIFY2(dialog.commandText().contains("tebus-cli etcs --decimal-mark , --speed 100 --length 14"),
           qPrintable(dialog.commandText()));
}

void EtcsDialogTest::saysWhatItCannotCompute() {
  tebus::FieldTable regimeG = LoadedWagon();
  regimeG.WriteFlag(tebus::TVehicleParameters::RegimeG, true);
  TEtcsDialog dialog(regimeG, "412Za — Ł", {}, nullptr);
  QVERIFY2(dialog.errorText().contains("nastawieniu G"), qPrintable(dialog.errorText()));
  QVERIFY(dialog.tableText().isEmpty());
  QVERIFY(dialog.findChild<QWidget*>("EtcsChart") == nullptr);
  dialog.lambdaEdit()->setText("abc");
  dialog.Compute();
  QVERIFY2(dialog.errorText().contains("„λ”: potrzebna liczba większa od 0, nie „abc”"),
           qPrintable(dialog.errorText()));
  // A λ the model does not take: the verdict, the simulated stop alone.
  dialog.lambdaEdit()->setText("260");
  dialog.Compute();
  QVERIFY(dialog.errorText().isEmpty());
  QVERIFY2(dialog.tableText().contains("Model nieważny: λ powyżej 250 %"),
           qPrintable(dialog.tableText()));
  QCOMPARE(dialog.chart().stops.size(), size_t{1});
}

TEBUS_UI_TEST_MAIN(EtcsDialogTest)
#include "EtcsDialogTest.moc"
