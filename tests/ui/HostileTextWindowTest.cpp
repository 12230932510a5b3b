// Texts no engineer means to type, put into the window's fields: the calculator shows zeros,
// a run stops with the core's error on the error display, the results list keeps its rows and
// nothing breaks.

#include <QLineEdit>
#include <QPushButton>

#include "core/BrakeForce.h"
#include "tests/ui/UiTestSupport.h"

using tebus::TFieldId;
using tebus::TTestSettings;
using tebus::TVehicleParameters;

namespace {

QString Megabyte(QChar digit) {
  return QString(1 << 20, digit);
}

// Pastes `text` over a field's contents, as the clipboard would bring it.
void PasteInto(QLineEdit* field, const QString& text) {
  field->selectAll();
  field->insert(text);
}

}  // namespace

class HostileTextWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void calculatorShowsZeros_data();
  void calculatorShowsZeros();
  void runStopsWithTheCoresError_data();
  void runStopsWithTheCoresError();
  void fieldSpoiledBetweenTwoRuns();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void HostileTextWindowTest::calculatorShowsZeros_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("a megabyte of nines") << Megabyte(u'9');
  QTest::newRow("NUL bytes") << QString::fromUtf8(
      "8\0"
      "0",
      3);
  QTest::newRow("Polish letters") << QString("ośiemdziesiąt");
  QTest::newRow("emoji") << QString::fromUtf8("80\xF0\x9F\x9A\x82");
  QTest::newRow("beyond the extended range") << QString("1e4933");
  QTest::newRow("negative zero") << QString("-0");
  QTest::newRow("zero") << QString("0");
  QTest::newRow("500 exponent digits") << "1e" + QString(500, u'9');
  QTest::newRow("empty") << QString();
}

// "Masa" is the divisor of the brake percentage: none of these gives a percentage.
void HostileTextWindowTest::calculatorShowsZeros() {
  QFETCH(QString, text);
  auto window = ShownWindow(0);
  QVERIFY(window);
  auto* mass = FieldEdit(*window, TVehicleParameters::Mass);
  PasteInto(mass, text);
  QVERIFY(!mass->text().isEmpty() || text.isEmpty());
  QCOMPARE(FieldEdit(*window, TVehicleParameters::TotalBlockForce)->text(), QString("0"));
  QCOMPARE(FieldEdit(*window, TVehicleParameters::BrakePercentage)->text(), QString("0%"));

  // The window and the core agree on what the field now holds.
  tebus::FieldTable fields = CopyOfFields(*window);
  tebus::ComputeBrakeForce(fields);
  QCOMPARE(window->document().ReadText(tebus::TVehicleParameters::TotalBlockForce),
           fields.ReadText(tebus::TVehicleParameters::TotalBlockForce));
}

void HostileTextWindowTest::runStopsWithTheCoresError_data() {
  QTest::addColumn<TFieldId>("field");
  QTest::addColumn<QString>("text");
  const TFieldId speed = TTestSettings::TestSpeed;
  const TFieldId mass = TVehicleParameters::Mass;
  QTest::newRow("speed: a megabyte of nines") << speed << Megabyte(u'9');
  QTest::newRow("speed: NUL byte") << speed
                                   << QString::fromUtf8(
                                          "10\0"
                                          "0",
                                          4);
  QTest::newRow("speed: emoji") << speed << QString::fromUtf8("\xF0\x9F\x9A\x84");
  QTest::newRow("speed: 1e4932") << speed << QString("1e4932");
  QTest::newRow("speed: -0") << speed << QString("-0");
  QTest::newRow("speed: 500 exponent digits") << speed << "1e" + QString(500, u'9');
  QTest::newRow("mass: Polish letters") << mass << QString("żółć");
  QTest::newRow("mass: -0") << mass << QString("-0");
  QTest::newRow("pressure: 1e4932")
      << TFieldId(TVehicleParameters::MaxCylinderPressure) << QString("1e4932");
}

void HostileTextWindowTest::runStopsWithTheCoresError() {
  QFETCH(TFieldId, field);
  QFETCH(QString, text);
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->document().WriteFlag(tebus::TTestSettings::ClearResults, false);
  ClickRunButton(*window);
  const QStringList rowsBefore = ResultRows(*window);

  PasteInto(FieldEdit(*window, field), text);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QVERIFY2(!expected.error.isEmpty(), "the core completes this run");

  ErrorRecorder errors;
  ClickRunButton(*window);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, ErrorText(expected.error));
  QCOMPARE(ResultRows(*window), rowsBefore + expected.rows);
  QVERIFY(RunButton(*window)->isEnabled());
}

// A run, then "Masa" made unreadable, then a second run with "Czyść" on: the second run stops
// before it clears the list, naming the text.
void HostileTextWindowTest::fieldSpoiledBetweenTwoRuns() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  ClickRunButton(*window);
  const QStringList firstRows = ResultRows(*window);
  QCOMPARE(firstRows.size(), 1);

  FieldEdit(*window, TVehicleParameters::Mass)->setText("80 t");
  ErrorRecorder errors;
  ClickRunButton(*window);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, QString("'80 t' is not a valid floating point value."));
  QCOMPARE(ResultRows(*window), firstRows);
}

TEBUS_UI_TEST_MAIN(HostileTextWindowTest)
#include "HostileTextWindowTest.moc"
