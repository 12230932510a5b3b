// The error display's texts and title, how an error leaves a handler for the display, the
// message box itself, and the decimal mark of the regional settings.

#include <QMessageBox>
#include <QTimer>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/HandlerErrors.h"
#include "ui/RegionalSettings.h"

class ErrorDisplayTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void textGetsAFullStopAfterLettersAndDigits_data();
  void textGetsAFullStopAfterLettersAndDigits();
  void titleIsTheExecutablesName_data();
  void titleIsTheExecutablesName();
  void handlerErrorIsShownOnceItsEventIsDelivered();
  void handlerErrorDoesNotEscapeTheHandler();
  void messageBoxHasTheStopIconAndOneButton();
  void decimalMarkIsTheLocalesFirstCharacter_data();
  void decimalMarkIsTheLocalesFirstCharacter();
  void localeChangeReadsTheDecimalMarkAgain();
};

void ErrorDisplayTest::textGetsAFullStopAfterLettersAndDigits_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << "Floating point overflow"
                          << "Floating point overflow.";
  QTest::newRow("digit") << "Braking test series exceeds 1000"
                         << "Braking test series exceeds 1000.";
  QTest::newRow("conversion error") << "'x' is not a valid floating point value"
                                    << "'x' is not a valid floating point value.";
  QTest::newRow("Polish letter") << "Błąd"
                                 << "Błąd.";
  QTest::newRow("slash, just after the full stop") << "a/"
                                                   << "a/.";
  QTest::newRow("full stop") << "Done."
                             << "Done.";
  QTest::newRow("closing parenthesis") << "range (0)"
                                       << "range (0)";
  QTest::newRow("blank") << "trailing "
                         << "trailing ";
  QTest::newRow("comma, before the full stop") << "a,"
                                               << "a,";
  QTest::newRow("quote, before the full stop") << "named 'x'"
                                               << "named 'x'";
  QTest::newRow("empty") << ""
                         << "";
}

void ErrorDisplayTest::textGetsAFullStopAfterLettersAndDigits() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(ErrorText(message), shown);
}

void ErrorDisplayTest::titleIsTheExecutablesName_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("build tree") << "build/tebus"
                              << "Tebus";
  QTest::newRow("capitals and extension") << "/opt/TEBUS.EXE"
                                          << "Tebus";
  QTest::newRow("several full stops") << "/usr/bin/my.tebus.bin"
                                      << "My";
  QTest::newRow("Polish") << "/x/żUrAw"
                          << "Żuraw";
  QTest::newRow("starts with a full stop") << "/x/.hidden"
                                           << "";
}

void ErrorDisplayTest::titleIsTheExecutablesName() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(path), title);
}

// A handler that fails inside an event delivered by the application: the error appears on the
// display, with this executable's title, and the event loop goes on.
void ErrorDisplayTest::handlerErrorIsShownOnceItsEventIsDelivered() {
  ErrorRecorder errors;
  bool laterHandlerRan = false;
  QTimer::singleShot(0, [] { RunHandler([] { throw tebus::EZeroDivide(); }); });
  QTimer::singleShot(0, [&] { laterHandlerRan = true; });
  QTRY_VERIFY(laterHandlerRan);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, QString("Floating point division by zero."));
  QCOMPARE(errors.errors()[0].title, QString("Errordisplaytest"));
}

void ErrorDisplayTest::handlerErrorDoesNotEscapeTheHandler() {
  ErrorRecorder errors;
  bool after = false;
  RunHandler([] { throw tebus::EConvertError("x"); });
  after = true;  // reached: the error waits for the display instead of unwinding further
  QVERIFY(after);
  QVERIFY(errors.errors().empty());
  ShowHandlerError();
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text, QString("'x' is not a valid floating point value."));
}

void ErrorDisplayTest::messageBoxHasTheStopIconAndOneButton() {
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->windowTitle(), QString("Tebus"));
    QCOMPARE(box->text(), QString("Floating point overflow."));
    inspected = true;
    box->accept();
  });
  ShowMessageBox("Tebus", "Floating point overflow.");
  QVERIFY(inspected);
}

void ErrorDisplayTest::decimalMarkIsTheLocalesFirstCharacter_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("mark");
  QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland) << ",";
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ",";
  QTest::newRow("Arabic, Egypt") << QLocale(QLocale::Arabic, QLocale::Egypt) << "٫";
}

void ErrorDisplayTest::decimalMarkIsTheLocalesFirstCharacter() {
  QFETCH(QLocale, locale);
  QFETCH(QString, mark);
  QCOMPARE(QString::fromStdString(DecimalMarkOf(locale)), mark);
}

void ErrorDisplayTest::localeChangeReadsTheDecimalMarkAgain() {
  tebus::DecimalMarkScope scope("#");
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
  QCOMPARE(tebus::DecimalMark(), DecimalMarkOf(QLocale::system()));
}

TEBUS_UI_TEST_MAIN(ErrorDisplayTest)
#include "ErrorDisplayTest.moc"
