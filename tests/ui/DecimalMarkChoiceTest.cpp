// The decimal-mark choice of the "Różne" page: what each choice gives, that it applies at once
// and is kept for the next start, and the hint under a system mark the stock texts do not fit.
// Runs under a Polish numeric setting (LC_NUMERIC=pl_PL.UTF-8): the system's mark is a comma.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DecimalMarkRow.h"
#include "ui/RegionalSettings.h"

using tebus::TVehicleParameters;

Q_DECLARE_METATYPE(TDecimalMarkChoice)

namespace {

QComboBox* ChoiceList(const QWidget& parent) {
  return parent.findChild<QComboBox*>("DecimalMarkList");
}

}  // namespace

class DecimalMarkChoiceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void eachChoiceGivesItsMark_data();
  void eachChoiceGivesItsMark();
  void fullStopChosenUnderACommaLocale();
  void choiceIsKeptForTheNextStart();
  void hintOnlyWhenTheSystemMarkIsChosenAndIsNotAComma_data();
  void hintOnlyWhenTheSystemMarkIsChosenAndIsNotAComma();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void DecimalMarkChoiceTest::init() {
  QCOMPARE(DecimalMarkOf(QLocale::system()), std::string(","));
  mark_ = std::make_unique<tebus::DecimalMarkScope>(",");
}

void DecimalMarkChoiceTest::cleanup() {
  StoreDecimalMarkChoice(TDecimalMarkChoice::System);
  mark_.reset();
}

void DecimalMarkChoiceTest::eachChoiceGivesItsMark_data() {
  QTest::addColumn<TDecimalMarkChoice>("choice");
  QTest::addColumn<QLocale>("system");
  QTest::addColumn<QString>("mark");
  const QLocale polish(QLocale::Polish, QLocale::Poland);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QTest::newRow("systemowy, Polish") << TDecimalMarkChoice::System << polish << ",";
  QTest::newRow("systemowy, English") << TDecimalMarkChoice::System << english << ".";
  QTest::newRow("przecinek, English") << TDecimalMarkChoice::Comma << english << ",";
  QTest::newRow("kropka, Polish") << TDecimalMarkChoice::FullStop << polish << ".";
}

void DecimalMarkChoiceTest::eachChoiceGivesItsMark() {
  QFETCH(TDecimalMarkChoice, choice);
  QFETCH(QLocale, system);
  QFETCH(QString, mark);
  QCOMPARE(QString::fromStdString(DecimalMarkFor(choice, system)), mark);
}

// "kropka": "3.8" converts and the stock "3,8" no longer does; the calculator has run again.
void DecimalMarkChoiceTest::fullStopChosenUnderACommaLocale() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  ChoiceList(*window)->setCurrentIndex(int(TDecimalMarkChoice::FullStop));
  QCOMPARE(tebus::DecimalMark(), std::string("."));
  QCOMPARE(FieldEdit(*window, TVehicleParameters::TotalBlockForce)->text(), QString("0"));
  QVERIFY_THROWS_EXCEPTION(tebus::EConvertError,
                           window->document().ReadNumber(TVehicleParameters::MaxCylinderPressure));
  window->document().WriteText(TVehicleParameters::MaxCylinderPressure, "3.8");
  QCOMPARE(window->document().ReadNumber(TVehicleParameters::MaxCylinderPressure).value(),
           tebus::ParseDecimal("3.8").value());
}

// At the next start the application adopts the kept choice before the window reads anything,
// and the window shows it.
void DecimalMarkChoiceTest::choiceIsKeptForTheNextStart() {
  {
    TForm1 window;
    ChoiceList(window)->setCurrentIndex(int(TDecimalMarkChoice::FullStop));
  }
  tebus::SetDecimalMark(",");
  AdoptRegionalDecimalMark();
  QCOMPARE(tebus::DecimalMark(), std::string("."));
  TForm1 restarted;
  QCOMPARE(ChoiceList(restarted)->currentIndex(), int(TDecimalMarkChoice::FullStop));

  ChoiceList(restarted)->setCurrentIndex(int(TDecimalMarkChoice::System));
  AdoptRegionalDecimalMark();
  QCOMPARE(tebus::DecimalMark(), std::string(","));
}

void DecimalMarkChoiceTest::hintOnlyWhenTheSystemMarkIsChosenAndIsNotAComma_data() {
  QTest::addColumn<TDecimalMarkChoice>("choice");
  QTest::addColumn<QString>("systemMark");
  QTest::addColumn<bool>("shown");
  QTest::newRow("systemowy, full stop") << TDecimalMarkChoice::System << "." << true;
  QTest::newRow("systemowy, comma") << TDecimalMarkChoice::System << "," << false;
  QTest::newRow("przecinek, full stop") << TDecimalMarkChoice::Comma << "." << false;
  QTest::newRow("kropka, full stop") << TDecimalMarkChoice::FullStop << "." << false;
  QTest::newRow("systemowy, Arabic") << TDecimalMarkChoice::System << "٫" << true;
}

// The hint is one line that fits the page's width.
void DecimalMarkChoiceTest::hintOnlyWhenTheSystemMarkIsChosenAndIsNotAComma() {
  QFETCH(TDecimalMarkChoice, choice);
  QFETCH(QString, systemMark);
  QFETCH(bool, shown);
  TForm1 window;
  TDecimalMarkRow& row = *window.findChild<TDecimalMarkRow*>("DecimalMarkRow");
  row.ShowChoice(choice);
  row.ShowHintFor(systemMark.toStdString());
  const auto* hint = row.findChild<QLabel*>("DecimalMarkHint");
  QCOMPARE(hint->isVisibleTo(&row), shown);
  if (shown) {
    QVERIFY(hint->text().contains("„" + systemMark + "”"));
    QVERIFY(hint->fontMetrics().horizontalAdvance(hint->text()) <= hint->width());
  }
}

TEBUS_UI_TEST_MAIN(DecimalMarkChoiceTest)
#include "DecimalMarkChoiceTest.moc"
