// Texts no engineer means to type, put into the window's fields: the calculator shows zeros,
// a run stops with the core's error on the error display, the results list keeps its rows and
// nothing breaks.

#include <QLineEdit>
#include <QPushButton>

#include "BrakeForce.h"
#include "UiTestSupport.h"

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
  void init() { mark_ = std::make_unique<DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void calculatorShowsZeros_data();
  void calculatorShowsZeros();
  void runStopsWithTheCoresError_data();
  void runStopsWithTheCoresError();
  void fieldSpoiledBetweenTwoRuns();

 private:
  std::unique_ptr<DecimalMarkScope> mark_;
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
  auto* mass = Find<QLineEdit>(*window, "Edit1");
  PasteInto(mass, text);
  QVERIFY(!mass->text().isEmpty() || text.isEmpty());
  QCOMPARE(Find<QLineEdit>(*window, "Edit8")->text(), QString("0"));
  QCOMPARE(Find<QLineEdit>(*window, "Edit16")->text(), QString("0%"));

  // The window and the core agree on what the field now holds.
  tebus::FieldTable fields = CopyOfFields(*window);
  tebus::ComputeBrakeForce(fields);
  QCOMPARE(window->ReadText(tebus::TVehicleParameters::TotalBlockForce),
           fields.ReadText(tebus::TVehicleParameters::TotalBlockForce));
}

void HostileTextWindowTest::runStopsWithTheCoresError_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::newRow("speed: a megabyte of nines") << "Edit2" << Megabyte(u'9');
  QTest::newRow("speed: NUL byte") << "Edit2"
                                   << QString::fromUtf8(
                                          "10\0"
                                          "0",
                                          4);
  QTest::newRow("speed: emoji") << "Edit2" << QString::fromUtf8("\xF0\x9F\x9A\x84");
  QTest::newRow("speed: 1e4932") << "Edit2" << QString("1e4932");
  QTest::newRow("speed: -0") << "Edit2" << QString("-0");
  QTest::newRow("speed: 500 exponent digits") << "Edit2"
                                              << "1e" + QString(500, u'9');
  QTest::newRow("mass: Polish letters") << "Edit1" << QString("żółć");
  QTest::newRow("mass: -0") << "Edit1" << QString("-0");
  QTest::newRow("pressure: 1e4932") << "Edit12" << QString("1e4932");
}

void HostileTextWindowTest::runStopsWithTheCoresError() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->WriteFlag(tebus::TTestSettings::ClearResults, false);
  QTest::mouseClick(Find<QPushButton>(*window, "Button1"), Qt::LeftButton);
  const QStringList rowsBefore = MemoRows(*window);

  PasteInto(window->findChild<QLineEdit*>(field), text);
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QVERIFY2(!expected.error.isEmpty(), "the core completes this run");

  ErrorRecorder errors;
  QTest::mouseClick(Find<QPushButton>(*window, "Button1"), Qt::LeftButton);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, ErrorText(expected.error));
  QCOMPARE(MemoRows(*window), rowsBefore + expected.reports.rows);
  QVERIFY(Find<QPushButton>(*window, "Button1")->isEnabled());
}

// A run, then "Masa" made unreadable, then a second run with "Czyść" on: the second run stops
// before it clears the list, naming the text.
void HostileTextWindowTest::fieldSpoiledBetweenTwoRuns() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  QTest::mouseClick(Find<QPushButton>(*window, "Button1"), Qt::LeftButton);
  const QStringList firstRows = MemoRows(*window);
  QCOMPARE(firstRows.size(), 1);

  Find<QLineEdit>(*window, "Edit1")->setText("80 t");
  ErrorRecorder errors;
  QTest::mouseClick(Find<QPushButton>(*window, "Button1"), Qt::LeftButton);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, QString("'80 t' is not a valid floating point value."));
  QCOMPARE(MemoRows(*window), firstRows);
}

TEBUS_UI_TEST_MAIN(HostileTextWindowTest)
#include "HostileTextWindowTest.moc"
