#pragma once

// What the window tests share: the test entry with the program's application object, a
// recorder in place of the error display, the decimal mark fixture, a run observer that
// records what the core reports, and short ways to reach the window's controls.

#include <QObject>
#include <QStringList>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "ErrorDisplay.h"
#include "FieldTable.h"
#include "RunReports.h"
#include "Unit1.h"

// Runs one test class under TApplication, so that errors of handlers reach the error display
// exactly as in the program.
#define TEBUS_UI_TEST_MAIN(TestClass)        \
  int main(int argc, char** argv) {          \
    TApplication application(argc, argv);    \
    TestClass tests;                         \
    return QTest::qExec(&tests, argc, argv); \
  }

struct ShownError {
  QString title;
  QString text;
};

// Takes the place of the message box for its lifetime and keeps what it was given.
class ErrorRecorder {
 public:
  ErrorRecorder();
  ~ErrorRecorder();
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  const std::vector<ShownError>& errors() const { return *errors_; }

 private:
  std::shared_ptr<std::vector<ShownError>> errors_;
  TErrorDisplay previous_;
};

// Sets the decimal mark for its lifetime and puts the earlier one back.
class DecimalMarkScope {
 public:
  explicit DecimalMarkScope(const std::string& mark);
  ~DecimalMarkScope();
  DecimalMarkScope(const DecimalMarkScope&) = delete;
  DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;

 private:
  std::string previous_;
};

// The reports of a run, kept as the window would end up showing them.
class RecordingObserver : public tebus::TRunObserver {
 public:
  void BeginRun() override {}
  void ResetTestProgress(int maximum) override;
  void ClearResultList() override { rows.clear(); }
  void SetTestProgress(int position) override { testProgress = position; }
  void ShowStatusLine(const std::string& text) override;
  void ShowGauges(int pipeValue, int cylinderValue) override;
  void ShowIntensity(const std::string& text) override;
  void AddResultRow(const std::string& text) override { rows << QString::fromStdString(text); }
  void SetOverallProgress(int position) override { overallProgress = position; }
  void EndRun() override { ended = true; }

  QString statusLine;
  int pipe = 500;
  int cylinder = 0;
  QString intensity = "0%";
  int testMaximum = 100;
  int testProgress = 0;
  int overallProgress = 0;
  QStringList rows;
  bool ended = false;
  int intensityReports = 0;
  int gaugeReports = 0;
};

// The outcome of a run of the core alone on a field table: what it reported and the error that
// stopped it, if any.
struct CoreRun {
  RecordingObserver reports;
  QString error;  // empty when the run completed
};
CoreRun RunOnCore(tebus::FieldTable& fields);

// The window's fields copied into a field table, so that the core alone can say what the window
// should show.
tebus::FieldTable CopyOfFields(TForm1& window);

template <typename Control>
Control* Find(const QWidget& window, const char* name) {
  return window.findChild<Control*>(QString::fromLatin1(name));
}

// The rows of the results list.
QStringList MemoRows(const TForm1& window);

// Replaces a field's text as the user would: select all, type the new text.
void TypeInto(QWidget* field, const QString& text);

// A main window shown on the offscreen screen and active, with the given tab selected.
std::unique_ptr<TForm1> ShownWindow(int tab);
