// The "Materiał" list's item "Własne prawo tarcia" in the window: picking it opens its law, the
// law and the item are taken together as one step of undo, a law that cannot be read cannot be
// taken, and leaving the dialog leaves the vehicle's material as it was.

#include <qcustomplot.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/DecimalText.h"
#include "core/Friction.h"
#include "core/FrictionLaw.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrictionLawDialog.h"

using V = tebus::TVehicleParameters;

namespace {

// A law written with the window's decimal mark.
QString Law(const std::string& withFullStops) {
  return QString::fromStdString(
      tebus::FrictionLawWithDecimalMark(withFullStops, ".", tebus::DecimalMark()));
}

// Picks the list's last item from the keyboard, as the user does, and hands the dialog that
// opens to `use` once it shows.
void PickOwnLawAndUse(TForm1& window, const std::function<void(TFrictionLawDialog&)>& use) {
  auto* timer = new QTimer(&window);
  QObject::connect(timer, &QTimer::timeout, [timer, use] {
    auto* dialog = qobject_cast<TFrictionLawDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    use(*dialog);
  });
  timer->start(10);
  QComboBox* list = FieldList(window, V::BlockMaterial);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_End);
}

}  // namespace

class FrictionLawWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The window's stock texts are written with the decimal comma.
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }
  void lawAndItemAreTakenAsOneStep();
  void lawThatDoesNotReadCannotBeTaken();
  void leavingTheDialogKeepsTheMaterial();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void FrictionLawWindowTest::lawAndItemAreTakenAsOneStep() {
  auto window = ShownWindow(0);
  const QString law = Law("karwatzki:0.024:62.5:12.5:100:20");
  QString verdict;
  int curves = 0;
  PickOwnLawAndUse(*window, [&](TFrictionLawDialog& dialog) {
    TypeInto(&dialog.edit(), law);
    verdict = dialog.verdict().text();
    curves = dialog.plot().graphCount();
    if (dialog.takeButton().isEnabled()) {
      dialog.takeButton().click();
    } else {
      dialog.reject();
    }
  });
  QTRY_COMPARE(window->document().ReadItemIndex(V::BlockMaterial), tebus::kOwnFrictionLaw);
  QCOMPARE(window->document().ReadText(V::FrictionLaw), law.toStdString());
  QCOMPARE(FieldList(*window, V::BlockMaterial)->currentIndex(), tebus::kOwnFrictionLaw);
  // A full cylinder of the stock vehicle presses each block with 30,56 kN, as its row says.
  const QString expected = "Przy sile na klocek 30.56 kN: μ od 0.086 do 0.259";
  QVERIFY2(verdict.startsWith(QString(expected).replace('.', tebus::DecimalMark().front())),
           qPrintable(verdict));
  QCOMPARE(curves, tebus::kBlockMaterialCount + 1);

  // The window's run is the core's with the same law.
  tebus::FieldTable fields = CopyOfFields(*window);
  fields.WriteText(V::FrictionLaw, law.toStdString());
  const CoreRun core = RunOnCore(fields);
  QCOMPARE(core.error, QString());
  ClickRunButton(*window);
  QTRY_COMPARE(ResultRows(*window), core.rows);

  window->action("Undo")->trigger();
  QCOMPARE(window->document().ReadItemIndex(V::BlockMaterial), 8);
  QCOMPARE(window->document().ReadText(V::FrictionLaw), std::string());
  QCOMPARE(FieldList(*window, V::BlockMaterial)->currentIndex(), 8);
}

void FrictionLawWindowTest::lawThatDoesNotReadCannotBeTaken() {
  auto window = ShownWindow(0);
  bool takeable = true;
  QString verdict;
  PickOwnLawAndUse(*window, [&](TFrictionLawDialog& dialog) {
    TypeInto(&dialog.edit(), QStringLiteral("tabel:0:3"));
    takeable = dialog.takeButton().isEnabled();
    verdict = dialog.verdict().text();
    dialog.reject();
  });
  QTRY_VERIFY(!verdict.isEmpty());
  QVERIFY(!takeable);
  QCOMPARE(verdict, QString("Prawo tarcia 'tabel:0:3': oczekiwano karwatzki:K1:K2:K3:K4:K5 "
                            "albo table:V1:MU1/V2:MU2/…"));
}

void FrictionLawWindowTest::leavingTheDialogKeepsTheMaterial() {
  auto window = ShownWindow(0);
  bool shown = false;
  PickOwnLawAndUse(*window, [&](TFrictionLawDialog& dialog) {
    TypeInto(&dialog.edit(), Law("table:0:0.3"));
    shown = true;
    dialog.reject();
  });
  QTRY_VERIFY(shown);
  QTRY_COMPARE(FieldList(*window, V::BlockMaterial)->currentIndex(), 8);
  QCOMPARE(window->document().ReadItemIndex(V::BlockMaterial), 8);
  QCOMPARE(window->document().ReadText(V::FrictionLaw), std::string());
  QVERIFY(!window->document().CanUndo());
}

TEBUS_UI_TEST_MAIN(FrictionLawWindowTest)
#include "FrictionLawWindowTest.moc"
