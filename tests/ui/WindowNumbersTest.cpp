// The window's numbers follow what its fields show: a text typed by the user, a text written by
// the core and the decimal mark of the moment, with a failing text failing at every read.

#include <QLineEdit>

#include "tests/ui/UiTestSupport.h"

namespace {

using tebus::TVehicleParameters;

QString ConversionError(TForm1& window, tebus::TFieldId field) {
  try {
    window.document().ReadNumber(field);
  } catch (const tebus::EConvertError& error) {
    return QString::fromStdString(error.message());
  }
  return {};
}

}  // namespace

class WindowNumbersTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void numberFollowsTheShownTextAndTheMark();
};

void WindowNumbersTest::numberFollowsTheShownTextAndTheMark() {
  tebus::DecimalMarkScope comma(",");
  TForm1 window;
  const tebus::TFieldId pressure = TVehicleParameters::MaxCylinderPressure;
  QCOMPARE(window.document().ReadNumber(pressure).value(), tebus::ParseDecimal("3,8").value());

  FieldEdit(window, pressure)->setText("3,9");  // as typed: no write through the core
  QCOMPARE(window.document().ReadNumber(pressure).value(), tebus::ParseDecimal("3,9").value());
  window.document().WriteText(pressure, "4,5");
  QCOMPARE(window.document().ReadNumber(pressure).value(), tebus::ParseDecimal("4,5").value());

  tebus::SetDecimalMark(".");
  const QString error("'4,5' is not a valid floating point value");
  QCOMPARE(ConversionError(window, pressure), error);
  QCOMPARE(ConversionError(window, pressure), error);
  tebus::SetDecimalMark(",");
  QCOMPARE(window.document().ReadNumber(pressure).value(), tebus::ParseDecimal("4,5").value());

  FieldEdit(window, pressure)->setText("ósma");
  QCOMPARE(ConversionError(window, pressure),
           QString("'ósma' is not a valid floating point value"));
}

TEBUS_UI_TEST_MAIN(WindowNumbersTest)
#include "WindowNumbersTest.moc"
