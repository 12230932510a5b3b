// The desk on the "Różne" page: vehicle files round trip and refusal, the decimal mark of a file,
// a save that fails, the chart window's data, the calculation sheet and the assessment shown.

#include <sys/resource.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>
#include <csignal>

#include "analysis/Percentiles.h"
#include "analysis/Study.h"
#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/DecimalText.h"
#include "core/Presets.h"
#include "core/Units.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ProgramPaths.h"
#include "tests/support/SheetLayout.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/AssessmentTable.h"
#include "ui/ChartWindow.h"
#include "ui/ComparisonDialog.h"
#include "ui/Desk.h"
#include "ui/HandlerErrors.h"
#include "ui/ScatterDialog.h"

using tebus::TFieldId;
using tebus::TFieldKind;
using T = tebus::TTestSettings;
using V = tebus::TVehicleParameters;

namespace {

// Every field of the window: texts, selections and flags, the calculator's results included.
QStringList AllFields(TForm1& window) {
  // Reads each field in the order FieldDescriptions() gives and picks the reader by its kind. Item
  // indexes and flags are turned into decimal text, so one list of strings can be compared
  // position by position between two moments of a test.
  QStringList all;
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    switch (field.kind) {
      case TFieldKind::Text:
        all << QString::fromStdString(window.document().ReadText(field.id));
        break;
      case TFieldKind::ItemIndex:
        all << QString::number(window.document().ReadItemIndex(field.id));
        break;
      case TFieldKind::Flag:
        all << QString::number(window.document().ReadFlag(field.id));
        break;
    }
  }
  return all;
}

// Every run in these tests goes through this wrapper around Button1Click, so the calculation is
// started the same way each time; the test then reads the results from the window after it
// returns.
void RunTest(TForm1& window) {
  RunHandler([&] { window.Button1Click(); });
}

}  // namespace

// The test object runs all its slots in turn. folder_ is made once, so every slot shares it and
// files such as pelny.txt or bad.txt written by one slot or row stay there for the next. mark_ is
// made fresh for each slot.
class DeskTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each slot starts under a decimal comma; tests that need a full stop nest their own
  // DecimalMarkScope inside this one.
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  // Ending the scope here means the next init never stacks a new scope on an old one.
  void cleanup() { mark_.reset(); }

  void saveAndOpenRestoreEveryField_data();
  void saveAndOpenRestoreEveryField();
  void badFileChangesNoField_data();
  void badFileChangesNoField();
  void fileOpensUnderTheOtherMarkWithEqualValues_data();
  void fileOpensUnderTheOtherMarkWithEqualValues();
  void failedSaveKeepsTheOldFile();
  void askOnCloseOnlyAfterChanges();
  void chartAfterASeriesHoldsTheRunsResults();
  void chartOfOneTestIsItsHistory();
  void assessmentPageShowsTheCoresFigures();
  void sheetHoldsTheRowsAndTheHash();
  void vehicleIsNamedAsTheCommandLineNamesIt_data();
  void vehicleIsNamedAsTheCommandLineNamesIt();
  void csvExportIsTheCommandLinesCsv_data();
  void csvExportIsTheCommandLinesCsv();
  void csvExportDialogOpensBesideTheFileWithTheMarksStyleFirst_data();
  void csvExportDialogOpensBesideTheFileWithTheMarksStyleFirst();
  void compareOfTwoFilesOverlaysTwoNamedSeries();
  void comparisonTableIsTheCommandLinesAtTheWindowsSpeed_data();
  void comparisonTableIsTheCommandLinesAtTheWindowsSpeed();
  void scatterStudyIsTheAnalysisStudy();
  void cancelStopsALongStudy();
  void deskButtonsShowTheirWholeCaptions();

 private:
  // Null between cleanup and the next init; owned by the test object.
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
  // Deleted with the test object, so files written here need no cleanup of their own, but names
  // reused by several slots overwrite each other.
  QTemporaryDir folder_;
};

void DeskTest::saveAndOpenRestoreEveryField_data() {
  QTest::addColumn<int>("preset");  // an index of VehiclePresets(), -1 for odd texts
  QTest::newRow("412Za — P") << 0;
  QTest::newRow("412Za — Ł") << 1;
  QTest::newRow("111A") << 2;
  // -1 takes the other branch of the test, which writes awkward texts instead of a preset.
  QTest::newRow("odd texts") << -1;
}

void DeskTest::saveAndOpenRestoreEveryField() {
  QFETCH(int, preset);
  auto window = ShownWindow(3);
  QVERIFY(window);
  if (preset >= 0) {
    // The preset is taken by index, so VehiclePresets() must hold at least as many entries as the
    // highest index used in the data rows.
    tebus::ApplyVehiclePreset(window->document(),
                              *tebus::VehiclePresets()[static_cast<size_t>(preset)]);
  } else {
    // Each text probes something a line-based file could mangle: surrounding spaces, a leading #,
    // quotes, a backslash with a tab, Polish letters, an empty value, and a value holding # and an
    // emoji.
    const std::vector<std::pair<TFieldId, std::string>> odd = {
        {V::Mass, "  80,5  "},           {V::OwnMass, "#20"},          {V::CylinderSize, "\"16\""},
        {V::SpringForce, "a\\b\tc"},     {V::AdjusterForce, "Zażółć"}, {V::LatchValue, ""},
        {T::TestSpeed, "🚄 = 100 # km/h"}};
    for (const auto& [field, text] : odd) window->document().WriteText(field, text);
    // Item index 9 is written directly, not picked from a list, so the round trip passes only if
    // the file reader accepts index 9 for BlockMaterial.
    window->document().WriteItemIndex(V::BlockMaterial, 9);
    window->document().WriteFlag(V::RegimeG, true);
    window->document().WriteFlag(T::ClearResults, false);
  }
  // Set in every row, so the saved list always holds a flag that the steps below change back.
  window->document().WriteFlag(T::SpeedSweep, true);
  // The snapshot is taken before the save, so anything the save itself altered would also show up
  // in the final compare.
  const QStringList saved = AllFields(*window);
  const QString path = folder_.filePath("vehicle.txt");
  window->desk().SaveFile(path);

  // Button4Click, a different mass and a cleared flag move the fields away from the saved ones. A
  // reload that left fields untouched would then fail the compare instead of passing by chance.
  window->Button4Click();
  window->document().WriteText(V::Mass, "1");
  window->document().WriteFlag(T::SpeedSweep, false);
  window->desk().OpenFile(path);
  QCOMPARE(AllFields(*window), saved);
  // The desk keeps the file's absolute path, so the temporary path is compared in its absolute
  // form.
  QCOMPARE(window->desk().currentFile(), QFileInfo(path).absoluteFilePath());
}

void DeskTest::badFileChangesNoField_data() {
  QTest::addColumn<QByteArray>("content");  // "(none)": no file at all
  QTest::addColumn<QString>("message");     // the box's text after the file's path
  // The missing file's reason is the system's, in the window's language.
  QTest::newRow("missing") << QByteArray("(none)") << QString(": %1.");
  QTest::newRow("bad line") << QByteArray("Mass=21\nMass 80\n")
                            << QString(":2: expected Member=Value, not 'Mass 80'");
  QTest::newRow("unknown member") << QByteArray("Mass=21\n\nMasa=80\n")
                                  << QString(":3: unknown member 'Masa'");
  QTest::newRow("list index") << QByteArray("Mass=21\nBlockMaterial=11\n")
                              << QString(":2: BlockMaterial has no item 11.");
  // 262144 copies of the 8-byte line make 2 MiB, twice the 1024 KiB named in the message. Every
  // line is otherwise valid, so only the size can cause the refusal.
  QTest::newRow("2 MiB") << QByteArray("Mass=21\n").repeated(256 * 1024)
                         << QString(": plik większy niż 1024 KiB, to nie jest plik pojazdu.");
  // The length 16 is given explicitly because the bytes hold zeros that would end a C string
  // early. "\0002" is the escape \000 followed by '2', since an octal escape takes at most three
  // digits.
  QTest::newRow("UTF-16") << QByteArray("\xFF\xFEM\0a\0s\0s\0=\0002\0001\0", 16)
                          << QString(": UTF-16 text; save it as UTF-8.");
}

void DeskTest::badFileChangesNoField() {
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString path = folder_.filePath("bad.txt");
  // Removed first because folder_ outlives each row; otherwise the "missing" row would find the
  // bad.txt left by an earlier row.
  QFile::remove(path);
  if (content != "(none)") WriteFile(path, content);
  // Snapshot of the untouched window, compared after the failed open.
  const QStringList before = AllFields(*window);
  ErrorRecorder errors;
  window->OpenAtStart(path);  // as `tebus FILE` does; the error reaches the display
  // QTRY_COMPARE spins the event loop until one error is recorded, so the check does not depend on
  // whether the report arrives during OpenAtStart or later.
  QTRY_COMPARE(errors.errors().size(), size_t{1});
  QFile missing(path);
  // The open fails only in the "missing" row, where %1 is filled with QFile's own reason. The
  // other rows hold no %1, and arg is never called on them.
  if (!missing.open(QIODevice::ReadOnly)) message = message.arg(missing.errorString());
  QCOMPARE(errors.errors()[0].text, path + message);
  QCOMPARE(AllFields(*window), before);
  // A refused file must not become the current file.
  QVERIFY(window->desk().currentFile().isEmpty());
}

void DeskTest::fileOpensUnderTheOtherMarkWithEqualValues_data() {
  QTest::addColumn<QString>("written");
  QTest::addColumn<QString>("read");
  QTest::newRow("comma under full stop") << ","
                                         << ".";
  QTest::newRow("full stop under comma") << "."
                                         << ",";
}

void DeskTest::fileOpensUnderTheOtherMarkWithEqualValues() {
  QFETCH(QString, written);
  QFETCH(QString, read);
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString path = folder_.filePath("marked.txt");
  tebus::FieldTable values;
  {
    // The inner scope makes the written mark current only for the preset, the save and the copy,
    // then gives the outer mark back.
    tebus::DecimalMarkScope mark(written.toStdString());
    window->Button3Click();
    window->desk().SaveFile(path);
    // Copied while the written mark is still current, so the table's texts use that mark.
    values = CopyOfFields(*window);
  }
  // This mark lasts for the rest of the test, over the slot's comma.
  tebus::DecimalMarkScope mark(read.toStdString());
  window->Button4Click();
  window->desk().OpenFile(path);
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    // Only fields holding numbers are compared by value; BrakePercentage is left out of this
    // comparison.
    if (!tebus::HoldsNumber(field.id) || field.id == V::BrakePercentage) continue;
    tebus::Ext expected;
    {
      // The copied texts carry the written mark, so they are read back under it to get the number
      // the file meant.
      tebus::DecimalMarkScope back(written.toStdString());
      expected = values.ReadNumber(field.id);
    }
    QVERIFY2(window->document().ReadNumber(field.id).value() == expected.value(),
             field.member.data());
  }
  // One field is also checked as text. Replacing the written mark with the read one gives the text
  // expected after the open. The find makes sure the text really held a mark; without one, the
  // compare would prove nothing.
  std::string pressure = values.ReadText(V::MaxCylinderPressure);
  std::replace(pressure.begin(), pressure.end(), written.front().toLatin1(),
               read.front().toLatin1());
  QVERIFY(pressure.find(read.toStdString()) != std::string::npos);
  QCOMPARE(window->document().ReadText(V::MaxCylinderPressure), pressure);
}

void DeskTest::failedSaveKeepsTheOldFile() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString path = folder_.filePath("kept.txt");
  // A short existing file that the failed save must leave as it is.
  WriteFile(path, "Mass=21\n");
  QString message;
  {
    // The limit holds only inside these braces, so the later read of the file works normally. The
    // test relies on the full vehicle text being longer than 16.
    tebus::FileSizeLimit limit(16);
    try {
      // The failure must surface as tebus::Exception. If SaveFile returned normally, message would
      // stay empty and the startsWith check below would fail.
      window->desk().SaveFile(path);
    } catch (const tebus::Exception& error) {
      message = QString::fromStdString(error.message());
    }
  }
  // Byte-for-byte equality shows the old content was neither truncated nor partly overwritten.
  QCOMPARE(Contents(path), QByteArray("Mass=21\n"));
  QVERIFY2(message.startsWith("Nie można zapisać pliku " + path + ": "), qPrintable(message));
  QVERIFY2(message.contains("too large", Qt::CaseInsensitive), qPrintable(message));
  // A failed save also sets no current file.
  QVERIFY(window->desk().currentFile().isEmpty());
}

void DeskTest::askOnCloseOnlyAfterChanges() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  int asked = 0;
  // Counts the questions and answers Cancel, so any question asked would stop the close.
  window->desk().askAboutUnsaved = [&] {
    ++asked;
    return TUnsavedAnswer::Cancel;
  };
  QVERIFY(window->desk().MayClose());  // no file: nothing to lose
  const QString path = folder_.filePath("close.txt");
  window->desk().SaveFile(path);
  // Right after a save nothing is unsaved, so closing still asks nothing.
  QVERIFY(window->desk().MayClose());
  window->document().WriteText(V::Mass, "58");
  // close() goes through the same check. With Cancel the window stays open, and the counter shows
  // the question came exactly once.
  QVERIFY(!window->close());
  QCOMPARE(asked, 1);
  // Answering Save lets the close go ahead and writes the edited mass into the saved file first.
  window->desk().askAboutUnsaved = [] { return TUnsavedAnswer::Save; };
  QVERIFY(window->close());
  // The saved form puts a space on each side of "=", while the hand-written files in these tests
  // use "Mass=21", so the reader takes both. The newlines make the match cover the whole line.
  QVERIFY(Contents(path).contains("\nMass = 58\n"));
}

void DeskTest::chartAfterASeriesHoldsTheRunsResults() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->Button3Click();
  window->document().WriteText(T::TestSpeed, "60");
  window->document().WriteFlag(T::SpeedSweep, true);
  // A copy of the same fields is run through RunOnCore, giving the reference that each chart point
  // is checked against.
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun core = RunOnCore(fields);
  RunTest(*window);
  // KeepSeries between the two runs leaves the first run's series in the chart, so two series are
  // present after the second run.
  window->desk().chartWindow().KeepSeries();
  RunTest(*window);
  const tebus::charts::ChartData& chart = window->desk().chartWindow().chart();
  QCOMPARE(chart.kind, tebus::charts::ChartKind::Series);
  QCOMPARE(chart.series.size(), size_t{2});  // the kept series under the new one
  for (const tebus::charts::NamedSeries& series : chart.series) {
    // Both series come from the same fields, so both are checked against the one core run, test by
    // test.
    QCOMPARE(series.tests.size(), core.reports.results.size());
    for (size_t i = 0; i < series.tests.size(); ++i) {
      const tebus::TTestResult& result = core.reports.results[i];
      QCOMPARE(series.tests[i].distance, static_cast<double>(result.Distance));
      QCOMPARE(series.tests[i].time, static_cast<double>(result.ElapsedTime));
      // The chart's initial speed is compared with the result's speed after InKilometresPerHour
      // converts it.
      QCOMPARE(series.tests[i].initialSpeed,
               static_cast<double>(tebus::InKilometresPerHour(result.InitialSpeed).value()));
    }
  }
}

void DeskTest::chartOfOneTestIsItsHistory() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  // Only the speed is set here; this run gives one test, and that test's chart is its speed
  // history.
  window->document().WriteText(T::TestSpeed, "30");
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun core = RunOnCore(fields);
  RunTest(*window);
  const tebus::charts::ChartData& chart = window->desk().chartWindow().chart();
  QCOMPARE(chart.kind, tebus::charts::ChartKind::History);
  // More than 100 points is a loose check that the stop was sampled along the way, not just at its
  // ends.
  QVERIFY(chart.history.size() > 100);
  // The history starts at the set 30 km/h, within 1e-4, and ends at or below zero speed. Its last
  // distance and time equal the core's result exactly.
  QVERIFY(std::abs(chart.history.front().speed - 30) < 1e-4);
  QVERIFY(chart.history.back().speed <= 0);
  QCOMPARE(chart.history.back().distance, static_cast<double>(core.reports.results.at(0).Distance));
  QCOMPARE(chart.history.back().time, static_cast<double>(core.reports.results.at(0).ElapsedTime));
}

void DeskTest::assessmentPageShowsTheCoresFigures() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->Button2Click();  // empty 412Za: its adhesion demand is the one to watch
  window->document().WriteFlag(T::SpeedSweep, true);
  window->document().WriteText(T::TestSpeed, "120");
  tebus::FieldTable fields = CopyOfFields(*window);
  // Rebuilds the assessment by hand: one collector serves both as the observer's collector and as
  // the run's probe during one braking run on copied fields.
  tebus::TAssessmentCollector collector(tebus::ReadAssessedVehicle(fields));
  tebus::RecordingObserver reports;
  tebus::TAssessingObserver observer(reports, collector);
  tebus::TRunOptions options;
  options.probe = &collector;
  tebus::RunBrakingTest(fields, observer, options);
  RunTest(*window);

  const TAssessmentTable& table = window->desk().table();
  const auto& tests = collector.assessments();
  std::vector<const tebus::TTestAssessment*> shown;
  // Only tests at braked-weight speeds get a row; in this series that filter keeps two of them.
  for (const tebus::TTestAssessment& test : tests) {
    const double speed = tebus::InKilometresPerHour(test.Result.InitialSpeed).value();
    if (tebus::IsBrakedWeightSpeed(speed)) shown.push_back(&test);
  }
  QCOMPARE(shown.size(), size_t{2});  // 100 and 120 km/h
  QCOMPARE(table.rowCount(), 3);      // and the series' peak
  // The figures a stop is read by, then the notes; the sheet has the rest.
  using A = tebus::TTestAssessment;
  // Pointers to members let the loop read each figure from an assessment and also find its digits
  // in AssessmentFigures() by the same pointer.
  const std::vector<std::optional<double> A::*> figures = {&A::ResponseTime, &A::Deceleration,
                                                           &A::LambdaVehicle, &A::LambdaTrain,
                                                           &A::PeakAdhesionAboveFloor};
  // Two columns besides the figures: v₀ first and the notes last.
  QCOMPARE(table.columnCount(), 2 + static_cast<int>(figures.size()));
  for (int row = 0; row < 2; ++row) {
    QCOMPARE(table.CellText(row, 0),
             QString::fromStdString(tebus::ResultTexts(shown[row]->Result)[0]));
    int column = 1;
    for (const auto figure : figures) {
      // Dereferenced without a check, so every figure listed above must appear in
      // AssessmentFigures().
      const auto& described =
          *std::find_if(tebus::AssessmentFigures().begin(), tebus::AssessmentFigures().end(),
                        [figure](const tebus::TAssessmentFigure& f) { return f.value == figure; });
      QCOMPARE(table.CellText(row, column++),
               QString::fromStdString(tebus::FigureText(shown[row]->*figure, described.digits)));
    }
    QCOMPARE(table.CellText(row, column),
             QString::fromStdString(tebus::AssessmentNotes(*shown[row])));
  }
  // The train's λ from 100 km/h, 134,9 %, lies beyond its curve's 130 %.
  QCOMPARE(table.CellText(0, 6), QStringLiteral("λ poza zakresem"));
  // The third row is the peak that HighestAdhesionDemand picks over all assessed tests, not only
  // the two shown.
  const tebus::TTestAssessment* peak = tebus::HighestAdhesionDemand(tests);
  QVERIFY(peak);
  const int peakColumn = 1 + 4;  // after v₀ and the four figures shown before the demand
  QCOMPARE(table.CellText(2, peakColumn),
           QString::fromStdString(tebus::FigureText(peak->PeakAdhesionAboveFloor, 3)));
  // Its speed in the tooltip, beside the demand over the whole stop.
  QVERIFY(table.item(2, peakColumn)
              ->toolTip()
              .contains(QString::fromStdString(
                  "przy " + tebus::FigureText(peak->PeakAdhesionAboveFloorSpeed, 2) + " km/h")));
  // Above the usual limit of 0,15: marked in red.
  QVERIFY(*peak->PeakAdhesionAboveFloor > tebus::kDefaultAdhesionLimit);
  // The check above makes sure the value really exceeds kDefaultAdhesionLimit, so the red colour
  // is expected and not an accident.
  QCOMPARE(table.item(2, peakColumn)->foreground().color(), QColor(Qt::red));
  QVERIFY(table.CellText(0, 4) != QStringLiteral("—"));  // λ pojazd at 100 km/h
}

void DeskTest::sheetHoldsTheRowsAndTheHash() {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // Skipped rather than failed on machines without the tool.
  if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->Button3Click();
  const QString vehicle = folder_.filePath("412Za.txt");
  window->desk().SaveFile(vehicle);
  RunTest(*window);
  const QString sheet = folder_.filePath("sheet.pdf");
  window->desk().WriteSheetFile(sheet);

  QProcess process;
  // -layout keeps each table row on one line of text, and "-" sends the text to standard output.
  process.start(pdftotext, {"-layout", sheet, "-"});
  QVERIFY(process.waitForFinished(60000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  // Memo1 holds the window's results as tab-separated rows. Every cell must appear somewhere in
  // the PDF's text, not necessarily in the same order.
  const QStringList rows = window->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
  QVERIFY(!rows.isEmpty());
  for (const QString& row : rows) {
    for (const QString& cell : row.split('\t')) QVERIFY2(text.contains(cell), qPrintable(cell));
  }
  // The digest is computed here from the file on disk, so the one printed on the sheet is checked
  // against what was actually saved.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(Contents(vehicle));
  // " +" allows any run of spaces that -layout puts before the digest.
  QVERIFY2(text.contains(QRegularExpression("Skrót SHA-256 pliku 412Za.txt \\(sha256sum\\): +" +
                                            QString::fromLatin1(hash.result().toHex()))),
           qPrintable(text));
  QVERIFY(text.contains("Pojazd: 412Za.txt"));
  // The window's sheet with its chart, on paper as the command line's.
  int chartPages = 0;
  // Each fault returned fails the test, and the number of chart pages comes back through the
  // pointer.
  for (const std::string& fault :
       tebus::SheetLayoutFaults(tebus::PdfWords(sheet.toStdString()), &chartPages)) {
    QFAIL(fault.c_str());
  }
  QCOMPARE(chartPages, 1);
}

void DeskTest::vehicleIsNamedAsTheCommandLineNamesIt_data() {
  QTest::addColumn<QString>("arguments");  // of `tebus-cli run`, for the same vehicle
  QTest::addColumn<QString>("title");
  QTest::newRow("a preset") << "--preset 412Za-L"
                            << "Droga i czas hamowania — 412Za — Ł";
  // Changing the mass away from the preset makes the name fall back to mass and brake percentage.
  QTest::newRow("a preset edited") << "--preset 412Za-L Mass=79"
                                   << "Droga i czas hamowania — Masa 79 t, N/Q 61,3%";
}

// The chart window's title, the sheet's vehicle and `tebus-cli run --plot` name a vehicle never
// saved alike: a preset by its caption, anything else by its mass and brake percentage.
void DeskTest::vehicleIsNamedAsTheCommandLineNamesIt() {
  QFETCH(QString, arguments);
  QFETCH(QString, title);
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->Button3Click();
  // The rows differ only by this mass, so the edit is mirrored by hand instead of parsing the
  // argument text.
  if (arguments.contains("Mass=79")) window->document().WriteText(V::Mass, "79");
  window->document().WriteFlag(T::SpeedSweep, true);
  RunTest(*window);
  QCOMPARE(QString::fromStdString(window->desk().chartWindow().chart().title), title);

  const QString chart = folder_.filePath("chart.svg");
  QProcess cli;
  // The same vehicle and sweep on the command line, plotted to SVG. The arguments are split on
  // spaces, so no single argument may contain one.
  cli.start(QString::fromStdString(TebusCli()),
            QStringList{"run", "--sweep", "--plot", chart} + arguments.split(' '));
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  // The title must appear as a whole text node between > and <, not merely as part of a longer
  // text.
  QVERIFY2(QString::fromUtf8(Contents(chart)).contains(">" + title + "<"), qPrintable(title));
}

void DeskTest::csvExportIsTheCommandLinesCsv_data() {
  QTest::addColumn<bool>("series");
  QTest::addColumn<tebus::ECsvStyle>("style");
  QTest::addColumn<QString>("styleName");
  QTest::newRow("one test") << false << tebus::ECsvStyle::Rfc4180 << "rfc4180";
  QTest::newRow("series") << true << tebus::ECsvStyle::Rfc4180 << "rfc4180";
  QTest::newRow("series for a spreadsheet") << true << tebus::ECsvStyle::ExcelPl << "excel-pl";
}

// The export and `tebus-cli run --format csv` of the same saved vehicle, byte for byte.
void DeskTest::csvExportIsTheCommandLinesCsv() {
  QFETCH(bool, series);
  QFETCH(tebus::ECsvStyle, style);
  QFETCH(QString, styleName);
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->Button2Click();
  window->document().WriteText(T::TestSpeed, "80");
  window->document().WriteFlag(T::SpeedSweep, series);
  const QString vehicle = folder_.filePath("export.txt");
  // Saved before the run, so the command line reads exactly the fields the window braked.
  window->desk().SaveFile(vehicle);
  RunTest(*window);
  const QString csv = folder_.filePath("export.csv");
  window->desk().ExportCsvFile(csv, style);

  QProcess cli;
  cli.start(QString::fromStdString(TebusCli()),
            {"run", "--vehicle", vehicle, "--format", "csv", "--csv-style", styleName});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  const QByteArray expected = cli.readAllStandardOutput();
  // Lines end in CRLF in every style tested. One test gives the header and one row, so exactly
  // two; a series gives more.
  const qsizetype lines = expected.count("\r\n");  // the header and a row per test
  QVERIFY(series ? lines > 2 : lines == 2);
  // Byte equality covers the separators, the decimal mark and the line ends together.
  QCOMPARE(Contents(csv), expected);
}

void DeskTest::csvExportDialogOpensBesideTheFileWithTheMarksStyleFirst_data() {
  QTest::addColumn<QString>("mark");
  QTest::addColumn<bool>("spreadsheetFirst");
  QTest::newRow("decimal comma") << "," << true;
  QTest::newRow("full stop") << "." << false;
}

// "Eksport CSV…" asks in the folder of the vehicle's file; the type offered first is the style
// that suits the decimal mark, and the type chosen is the style written.
void DeskTest::csvExportDialogOpensBesideTheFileWithTheMarksStyleFirst() {
  QFETCH(QString, mark);
  QFETCH(bool, spreadsheetFirst);
  auto window = ShownWindow(1);
  QVERIFY(window);
  // A subfolder, so a dialog that started in folder_ itself would be told apart from one beside
  // the file.
  QDir(folder_.path()).mkdir("wagons");
  const QString vehicle = folder_.filePath("wagons/wagon.txt");
  window->desk().SaveFile(vehicle);
  RunTest(*window);
  // Set after the save and the run, so only the export sees this mark.
  const tebus::DecimalMarkScope shown(mark.toStdString());

  QString startAsked;
  QStringList typesOffered;
  const QString csv = folder_.filePath(QStringLiteral("wagons/wagon.csv"));
  // Stands in for the file dialog and records the start path and the types offered. If the type
  // preselected in *chosen is not the first one offered, it returns an empty path, and the test
  // then fails on the missing CSV.
  window->desk().askFileToWrite = [&](const QString&, const QString& start,
                                      const QStringList& types, QString* chosen) {
    startAsked = start;
    typesOffered = types;
    if (*chosen != types.value(0)) return QString();
    // The type not offered first: the choice, not the default, decides.
    *chosen = types.value(1);
    return csv;
  };
  QVERIFY_THROWS_NO_EXCEPTION(window->desk().ExportCsv());
  QCOMPARE(QFileInfo(startAsked).absolutePath(), QFileInfo(vehicle).absolutePath());
  QCOMPARE(typesOffered.size(), 2);
  // A type named "Arkusz…" comes first only under the comma.
  QCOMPARE(typesOffered[0].startsWith("Arkusz"), spreadsheetFirst);
  const QByteArray written = Contents(csv);
  // The second type is the one written. Under the comma it is the plain style, with no UTF-8 byte
  // order mark and no semicolons. Under the full stop it is the spreadsheet style, with both.
  QVERIFY2(written.startsWith("\xEF\xBB\xBF") == !spreadsheetFirst, written.left(60).constData());
  QCOMPARE(written.contains(';'), !spreadsheetFirst);
}

void DeskTest::compareOfTwoFilesOverlaysTwoNamedSeries() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->document().WriteFlag(T::SpeedSweep, true);
  window->document().WriteText(T::TestSpeed, "80");
  QStringList paths;
  std::vector<CoreRun> runs;
  // Each pass saves the current fields under a name and brakes a copy on the core. The mass
  // written at the end of the first pass is what the second file holds.
  for (const char* name : {"pelny.txt", "prozny.txt"}) {
    paths << folder_.filePath(name);
    window->desk().SaveFile(paths.back());
    tebus::FieldTable fields = CopyOfFields(*window);
    runs.push_back(RunOnCore(fields));
    window->document().WriteText(V::Mass, "30");  // the second vehicle is lighter
  }
  window->desk().CompareFiles(paths);
  const tebus::charts::ChartData& chart = window->desk().chartWindow().chart();
  QCOMPARE(chart.kind, tebus::charts::ChartKind::Series);
  QCOMPARE(chart.series.size(), size_t{2});
  for (size_t v = 0; v < 2; ++v) {
    // Each series is named by its file name, in the order of the paths given.
    QCOMPARE(QString::fromStdString(chart.series[v].name), QFileInfo(paths[v]).fileName());
    QCOMPARE(chart.series[v].tests.size(), runs[v].reports.results.size());
    for (size_t i = 0; i < chart.series[v].tests.size(); ++i) {
      QCOMPARE(chart.series[v].tests[i].distance,
               static_cast<double>(runs[v].reports.results[i].Distance));
    }
  }
  // The lighter vehicle must stop at a different distance; otherwise the two series could not be
  // told apart.
  QVERIFY(chart.series[0].tests.back().distance != chart.series[1].tests.back().distance);
}

void DeskTest::comparisonTableIsTheCommandLinesAtTheWindowsSpeed_data() {
  QTest::addColumn<bool>("sweep");
  QTest::newRow("one test") << false;
  QTest::newRow("series") << true;
}

// "Porównaj…" of files saved with another speed brakes them from the window's "Prędkość" (as a
// series under "Wykres") and shows the very table `tebus-cli compare --speed V` prints.
void DeskTest::comparisonTableIsTheCommandLinesAtTheWindowsSpeed() {
  QFETCH(bool, sweep);
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->document().WriteText(T::TestSpeed, "80");
  // The files get speed 80 and the opposite sweep choice, so the comparison matches only if it
  // brakes them at the window's 35 km/h and sweep choice.
  window->document().WriteFlag(T::SpeedSweep, !sweep);
  QStringList paths;
  for (const char* name : {"pelny.txt", "prozny.txt"}) {
    paths << folder_.filePath(name);
    window->desk().SaveFile(paths.back());
    window->document().WriteText(V::Mass, "30");
  }
  window->document().WriteText(T::TestSpeed, "35");
  window->document().WriteFlag(T::SpeedSweep, sweep);
  window->desk().CompareFiles(paths);
  TComparisonDialog* dialog = window->desk().comparisonDialog();
  QVERIFY(dialog != nullptr);
  QVERIFY(dialog->isVisible());

  QProcess cli;
  // The files were saved with the other choice of "Wykres": the window's holds.
  const QStringList arguments = {"compare", "--speed", "35", sweep ? "--sweep" : "SpeedSweep=0"};
  cli.start(QString::fromStdString(TebusCli()), arguments + paths);
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  const QString expected = QString::fromUtf8(cli.readAllStandardOutput());
  QCOMPARE(dialog->tableText(), expected);
  QVERIFY(expected.contains("Δs [%]"));
  // Two header lines for the names and titles, plus one row per speed: 8 rows for a series, 1 for
  // a single test.
  QCOMPARE(expected.count('\n'), sweep ? 2 + 8 : 2 + 1);  // names, titles, a row per speed
  QVERIFY(dialog->errorsText().isEmpty());
  // Starts from the first button found, so if no button is captioned "Wykres", the enabled check
  // is made on that first one.
  auto* chart = dialog->findChild<QPushButton*>();
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == "Wykres") chart = button;
  }
  // The chart button is enabled only when a series was braked.
  QCOMPARE(chart->isEnabled(), sweep);
}

// The dialog's study, run as its button runs it, against analysis::Study given the same `--vary`
// texts and seed directly.
void DeskTest::scatterStudyIsTheAnalysisStudy() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->document().WriteText(T::TestSpeed, "100");
  const tebus::FieldTable vehicle = CopyOfFields(*window);
  TScatterDialog dialog(vehicle, window.get());
  TScatterSettings settings;
  // Enough samples for a spread; each costs a braking run (and five under the sanitizers).
  settings.samples = 60;
  settings.seed = 7;
  settings.pressurePercent = 5;
  dialog.setSettings(settings);
  tebus::charts::ChartData histogram;
  // The histogram is captured here instead of being shown, so the test can check it.
  dialog.showHistogram = [&](const tebus::charts::ChartData& chart) { histogram = chart; };
  QSignalSpy ended(&dialog, &TScatterDialog::studyEnded);
  dialog.Start();
  // Start returns while the study is still running; studyEnded marks its end, and the wait allows
  // up to 120 s.
  QVERIFY(dialog.running());
  QVERIFY(ended.wait(120000));

  // The dialog's settings written as --vary texts. pressurePercent 5 gives the 5 % on pressure;
  // the 2 % and 3 % on the other two must match what the dialog uses by itself.
  const std::vector<tebus::analysis::TVariation> variations = {
      tebus::analysis::ParseVariation("MaxCylinderPressure=normal:100%:5%"),
      tebus::analysis::ParseVariation("RiggingEfficiency=normal:100%:2%"),
      tebus::analysis::ParseVariation("Mass=normal:100%:3%")};
  // Seed 7, the same as the dialog's, so both draw the same samples.
  const tebus::analysis::Study study(vehicle, variations, 7);
  std::vector<double> distances, times, lambdas, adhesions;
  for (const tebus::analysis::TSample& sample : study.Run(60, 1)) {
    QVERIFY(sample.result && sample.assessment);
    distances.push_back(sample.result->Distance);
    times.push_back(sample.result->ElapsedTime);
    // value() throws if the sample has no λ or adhesion, which would fail the test here.
    lambdas.push_back(sample.assessment->LambdaVehicle.value());
    adhesions.push_back(sample.assessment->PeakAdhesion.value());
  }
  const auto expected = tebus::analysis::PercentilesOf(distances);
  QVERIFY(expected && dialog.outcome() && dialog.outcome()->distance);
  const tebus::analysis::TPercentiles& got = *dialog.outcome()->distance;
  // Exact compares, because the same seed and variations must give the very same samples and
  // therefore the same percentiles.
  QCOMPARE(got.p5, expected->p5);
  QCOMPARE(got.p50, expected->p50);
  QCOMPARE(got.p95, expected->p95);
  QCOMPARE(got.p99, expected->p99);
  QCOMPARE(got.max, expected->max);
  QVERIFY(expected->p5 < expected->max);  // the spread shows
  QVERIFY(dialog.resultText().contains(QString::fromStdString(tebus::FigureText(got.p95, 2))));
  // Time, λ and the adhesion demand beside the distance, each line as the study gives it.
  const struct {
    const char* quantity;
    std::vector<double> values;
    int digits;
  } others[] = {{"Czas hamowania [s]", times, 2},
                {"λ pojazd [%]", lambdas, 1},
                {"Przyczepność max [-]", adhesions, 3}};
  // For each quantity, the expected line is built from the study's percentiles with that
  // quantity's digits, and it must be one whole line of the result text.
  for (const auto& other : others) {
    const auto p = tebus::analysis::PercentilesOf(other.values).value();
    const auto text = [&](double value) {
      return QString::fromStdString(tebus::FigureText(value, other.digits));
    };
    const QString line = QStringLiteral("%1: P5 %2, P50 %3, P95 %4, P99 %5, max %6")
                             .arg(QString::fromUtf8(other.quantity), text(p.p5), text(p.p50),
                                  text(p.p95), text(p.p99), text(p.max));
    QVERIFY2(dialog.resultText().split('\n').contains(line), qPrintable(line));
  }
  QVERIFY(!dialog.resultText().contains(QStringLiteral("przerwano")));
  QCOMPARE(histogram.kind, tebus::charts::ChartKind::Histogram);
  // One histogram value for each of the 60 samples.
  QCOMPARE(histogram.histogram.values.size(), size_t{60});
}

void DeskTest::cancelStopsALongStudy() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  TScatterDialog dialog(CopyOfFields(*window), window.get());
  TScatterSettings settings;
  // Far more samples than could finish before the cancel arrives.
  settings.samples = 100000;
  dialog.setSettings(settings);
  tebus::charts::ChartData histogram;
  dialog.showHistogram = [&](const tebus::charts::ChartData& chart) { histogram = chart; };
  QSignalSpy ended(&dialog, &TScatterDialog::studyEnded);
  dialog.Start();
  // Cancelled once it has surely started: the progress bar shows finished samples.
  auto* progress = dialog.findChild<QProgressBar*>();
  QVERIFY(progress);
  // Waits up to 120 s for the first finished sample.
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 120000);
  dialog.Cancel();
  QVERIFY(ended.wait(120000));
  QVERIFY(!dialog.running());
  QVERIFY(dialog.outcome());
  // A cancelled study keeps the samples finished so far. Their count appears in both the result
  // text and the histogram's title.
  QVERIFY(dialog.outcome()->samples.size() < settings.samples);
  const QString stopped =
      QStringLiteral("przerwano po %1 próbkach").arg(dialog.outcome()->samples.size());
  QVERIFY2(dialog.resultText().contains(stopped), qPrintable(dialog.resultText()));
  QVERIFY(histogram.title.find(stopped.toStdString()) != std::string::npos);
}

// The "Różne" page is small: every button of its row must still show its whole caption.
void DeskTest::deskButtonsShowTheirWholeCaptions() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  QWidget* row = nullptr;
  // The row is found through its "Plik" button; if several buttons had that caption, the last one
  // found would decide.
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Plik")) row = button->parentWidget();
  }
  QVERIFY(row);
  QStringList captions;
  for (QPushButton* button : row->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    captions << button->text();
    QStyle* style = button->style();
    // The width needed is the text's advance, plus the style's button margin on each side, plus
    // the menu indicator when the button has a menu. Using the style's own metrics keeps the check
    // right under any style.
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                       2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       (button->menu() ? style->pixelMetric(QStyle::PM_MenuButtonIndicator) : 0);
    QVERIFY2(button->width() >= needed, qPrintable(button->text()));
  }
  QCOMPARE(captions, QStringList({"Plik", "Wykres", "Karta PDF…", "Eksport CSV…"}));
  // findChild takes the first button under the row, which must be the one carrying the menu.
  QMenu* menu = row->findChild<QPushButton*>()->menu();
  QVERIFY(menu);
  // aboutToShow is emitted by hand, so entries added only when the menu is about to show are
  // present without opening it.
  Q_EMIT menu->aboutToShow();
  QStringList entries;
  for (QAction* action : menu->actions()) entries << action->text();
  QVERIFY(entries.contains(QStringLiteral("Porównaj…")));
  QVERIFY(entries.contains(QStringLiteral("Rozrzut…")));
  QVERIFY(entries.contains(QStringLiteral("Skład…")));
}

TEBUS_UI_TEST_MAIN(DeskTest)
#include "DeskTest.moc"
