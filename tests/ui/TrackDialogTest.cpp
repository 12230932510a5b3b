// "Plik" → "Trasa…": a gradient profile typed in the dialog brakes the window's runs as
// `tebus-cli run --track` brakes on the same file; "Bez trasy" gives the field's gradient back; a
// bad row or file is refused with its message and changes nothing.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "core/Fields.h"
#include "core/TrackProfile.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ProgramPaths.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Desk.h"
#include "ui/HandlerErrors.h"
#include "ui/TrackDialog.h"

using T = tebus::TTestSettings;

namespace {

using Rows = std::vector<TTrackRowTexts>;

void RunTest(TForm1& window) {
  RunHandler([&] { window.Button1Click(); });
}

// Chooses "Trasa…" in the "Plik" menu of the "Różne" page, as the user does, and lets `use` work
// the dialog once it is open. Returns whether the dialog opened.
bool WithTrackDialog(TForm1& window, const std::function<void(TTrackDialog&)>& use) {
  QMenu* menu = nullptr;
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Plik")) menu = button->menu();
  }
  if (menu == nullptr) return false;
  Q_EMIT menu->aboutToShow();
  QAction* entry = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("Trasa…")) entry = action;
  }
  if (entry == nullptr) return false;
  bool opened = false;
  QTimer::singleShot(0, &window, [&] {
    auto* dialog = qobject_cast<TTrackDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    opened = true;
    use(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  entry->trigger();
  return opened;
}

// `tebus-cli run` with `arguments`: its result rows as the window shows them.
QStringList CommandLineRows(const QStringList& arguments) {
  QProcess cli;
  cli.start(QString::fromStdString(TebusCli()), QStringList{"run", "--format", "tsv"} + arguments);
  if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
    return {"tebus-cli failed: " + QString::fromUtf8(cli.readAllStandardError())};
  }
  return QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The words of a PDF in reading order, each run of blanks and line ends one space.
QString SheetText(const QString& sheet) {
  return QString::fromStdString(tebus::RunCommand("pdftotext '" + sheet.toStdString() + "' -").out)
      .simplified();
}

// A good track: a descent from 20 m on, steeper after 150,5 m, then a rise.
const Rows kDescent = {{"20", "-6"}, {"150,5", "-12,5"}, {"300", "4"}};

}  // namespace

Q_DECLARE_METATYPE(std::vector<TTrackRowTexts>)

class TrackDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void typedTrackBrakesAsTheCommandLinesTrack_data();
  void typedTrackBrakesAsTheCommandLinesTrack();
  void withoutTrackTheFieldGivesTheGradientAgain();
  void badRowIsRefusedAndChangesNothing_data();
  void badRowIsRefusedAndChangesNothing();
  void badTrackFileIsRefusedNamingItsLine();
  void saveWritesOnlyTheFileTheUserNamed();
  void trackBesideAGradientInTheFieldIsRefused();
  void sheetNamesTheTrack();
  void scatterStudyIsRefusedOnATrack();
  void rowsFollowTheDecimalMark();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
  QTemporaryDir folder_;
};

void TrackDialogTest::typedTrackBrakesAsTheCommandLinesTrack_data() {
  QTest::addColumn<bool>("series");
  QTest::newRow("one test") << false;
  QTest::newRow("series") << true;
}

// The rows typed in the dialog and saved: the window's rows are those of `tebus-cli run --track`
// on the saved file, and its CSV export (with the mean gradient under each stop) is the command
// line's byte for byte.
void TrackDialogTest::typedTrackBrakesAsTheCommandLinesTrack() {
  QFETCH(bool, series);
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->document().WriteText(T::TestSpeed, "90");
  window->document().WriteFlag(T::SpeedSweep, series);
  RunTest(*window);
  const QStringList level = ResultRows(*window);

  const QString file = folder_.filePath("descent.txt");
  QVERIFY(WithTrackDialog(*window, [&](TTrackDialog& dialog) {
    for (const TTrackRowTexts& row : kDescent) {
      dialog.AddRow();
      auto* table = dialog.findChild<QTableWidget*>("TrackTable");
      table->item(table->rowCount() - 1, 0)->setText(row.distance);
      table->item(table->rowCount() - 1, 1)->setText(row.gradient);
    }
    dialog.SaveFile(file);
    dialog.Use();
  }));
  QVERIFY(window->desk().track());
  QCOMPARE(window->desk().trackLine().text(), QString("Trasa: descent.txt"));
  QVERIFY(FieldControl(*window, T::Gradient)->toolTip().contains("na trasie „descent.txt”"));
  QVERIFY(window->desk().trackLine().isVisibleTo(window.get()));
  RunTest(*window);
  const QStringList rows = ResultRows(*window);
  QCOMPARE(rows, CommandLineRows(
                     {"--speed", "90", series ? "--sweep" : "SpeedSweep=0", "--track", file}));
  QVERIFY(rows != level);

  const QString csv = folder_.filePath("descent.csv");
  window->desk().ExportCsvFile(csv);
  QProcess cli;
  cli.start(QString::fromStdString(TebusCli()),
            {"run", "--format", "csv", "--speed", "90", series ? "--sweep" : "SpeedSweep=0",
             "--track", file});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  QCOMPARE(Contents(csv), cli.readAllStandardOutput());
}

// "Bez trasy": the runs brake with the field's gradient again, as before the track, and the page
// no longer names a track.
void TrackDialogTest::withoutTrackTheFieldGivesTheGradientAgain() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  RunTest(*window);
  const QStringList level = ResultRows(*window);
  window->desk().SetTrack(TrackOfRows(kDescent));
  RunTest(*window);
  QVERIFY(ResultRows(*window) != level);

  QVERIFY(WithTrackDialog(*window, [](TTrackDialog& dialog) {
    QCOMPARE(dialog.rows(), kDescent);  // the track in use
    dialog.UseNone();
  }));
  QVERIFY(!window->desk().track());
  QVERIFY(window->desk().trackLine().isHidden());
  QVERIFY(!FieldControl(*window, T::Gradient)->toolTip().contains("Trasa"));
  RunTest(*window);
  QCOMPARE(ResultRows(*window), level);
  window->document().WriteText(T::Gradient, "-10");
  RunTest(*window);
  QCOMPARE(ResultRows(*window), CommandLineRows({"Gradient=-10"}));
}

void TrackDialogTest::badRowIsRefusedAndChangesNothing_data() {
  QTest::addColumn<Rows>("rows");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("selected");  // the row selected, from 0; -1 for none
  QTest::newRow("not a number") << Rows{{"0", "-5"}, {"1OO", "-2"}}
                                << "Wiersz 2: odległość „1OO” nie jest liczbą" << 1;
  QTest::newRow("the other mark") << Rows{{"0", "-2.5"}}
                                  << "Wiersz 1: pochylenie „-2.5” nie jest liczbą" << 0;
  QTest::newRow("distances not growing")
      << Rows{{"0", "-5"}, {"200", "-2"}, {"150", "3"}}
      << "Wiersz 3: odległość „150” nie jest większa niż w wierszu wyżej; odległości muszą rosnąć"
      << 2;
  QTest::newRow("negative distance")
      << Rows{{"-20", "-5"}} << "Wiersz 1: odległość „-20” jest ujemna" << 0;
  QTest::newRow("gradient missing")
      << Rows{{"0", "-5"}, {"80", " "}} << "Wiersz 2: wpisz pochylenie [‰]" << 1;
  QTest::newRow("beyond single precision")
      << Rows{{"1e40", "1"}}
      << "Wiersz 1: odległość „1e40” wykracza poza zakres liczb pojedynczej precyzji" << 0;
  QTest::newRow("no row") << Rows{}
                          << "Trasa nie ma żadnego odcinka: dodaj wiersz albo wybierz „Bez trasy”."
                          << -1;
}

// "Użyj" with a bad row: the dialog stays open with the row's message and the row selected; the
// track in use and the runs stay as they were.
void TrackDialogTest::badRowIsRefusedAndChangesNothing() {
  QFETCH(Rows, rows);
  QFETCH(QString, message);
  QFETCH(int, selected);
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().SetTrack(TrackOfRows(kDescent));
  RunTest(*window);
  const QStringList before = ResultRows(*window);

  QVERIFY(WithTrackDialog(*window, [&](TTrackDialog& dialog) {
    dialog.setRows(rows);
    QVERIFY(dialog.errorText().isEmpty());
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Użyj")) button->click();
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.errorText(), message);
    auto* table = dialog.findChild<QTableWidget*>("TrackTable");
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    QCOMPARE(ranges.isEmpty() ? -1 : ranges.front().topRow(), selected);
    QVERIFY(dialog.chartPoints().isEmpty());  // nothing drawn of a track that is none
  }));
  QVERIFY(window->desk().track());
  QCOMPARE(window->desk().track()->rows, kDescent);
  RunTest(*window);
  QCOMPARE(ResultRows(*window), before);
}

// A file's bad line is named FILE:LINE in Polish, and no row changes.
void TrackDialogTest::badTrackFileIsRefusedNamingItsLine() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString bad = folder_.filePath("bad.txt");
  WriteFile(bad, "# profile\n0 -5\n120 abc\n");
  QVERIFY(WithTrackDialog(*window, [&](TTrackDialog& dialog) {
    dialog.setRows(kDescent);
    dialog.askFileToRead = [&](const QString&, const QString&) { return bad; };
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Wczytaj…")) button->click();
    }
    QCOMPARE(dialog.errorText(), bad + ":3: pochylenie „abc” nie jest liczbą");
    QCOMPARE(dialog.rows(), kDescent);
    QCOMPARE(dialog.chartPoints().size(), 8);  // the three segments and the level one before
  }));
  QVERIFY(!window->desk().track());
}

// "Zapisz…" asks for the file and writes only the one named; a track read from a file is offered
// that file, which stays as it was until the user chooses it.
void TrackDialogTest::saveWritesOnlyTheFileTheUserNamed() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString read = folder_.filePath("read.txt");
  const QByteArray original = "# from the signal\n0 -5   # descent\n200 0\n";
  WriteFile(read, original);
  const QString other = folder_.filePath("other.txt");
  QStringList offered;
  QVERIFY(WithTrackDialog(*window, [&](TTrackDialog& dialog) {
    dialog.LoadFile(read);
    QCOMPARE(dialog.rows(), (Rows{{"0", "-5"}, {"200", "0"}}));
    dialog.setRows({{"0", "-5"}, {"200", "-1"}});
    QString answer;
    dialog.askFileToWrite = [&](const QString&, const QString& start) {
      offered << start;
      return answer;
    };
    dialog.Save();  // cancelled
    answer = other;
    dialog.Save();
    QVERIFY(dialog.errorText().isEmpty());
    dialog.Use();
  }));
  // Opened again, the dialog shows the file's rows as they are.
  QVERIFY(WithTrackDialog(*window, [&](TTrackDialog& dialog) {
    QCOMPARE(dialog.findChild<QLabel*>("TrackFile")->text(), QString("Plik trasy: other.txt"));
  }));
  QCOMPARE(offered, QStringList({read, read}));
  QCOMPARE(Contents(read), original);
  QCOMPARE(Contents(other), QByteArray("# DISTANCE_M GRADIENT_PERMILLE\n0 -5\n200 -1\n"));
  QVERIFY(window->desk().track());
  QCOMPARE(window->desk().track()->path, other);
}

// As `tebus-cli run --track` refuses a vehicle that sets a gradient: the error names both and the
// field gets the focus; nothing runs.
void TrackDialogTest::trackBesideAGradientInTheFieldIsRefused() {
  auto window = ShownWindow(1);
  QVERIFY(window);
  window->desk().SetTrack(TrackOfRows(kDescent));
  window->document().WriteText(T::Gradient, "3");
  ErrorRecorder errors;
  ClickRunButton(*window);
  QCOMPARE(int(errors.errors().size()), 1);
  QCOMPARE(errors.errors()[0].text,
           QString("Pochylenie podają naraz trasa (trasa: 3 odcinki) i pole „Pochylenie” (3 ‰): "
                   "wpisz w polu 0 albo wybierz „Bez trasy” w oknie „Plik” → „Trasa…”."));
  QVERIFY(ResultRows(*window).isEmpty());
  QTRY_COMPARE(QApplication::focusWidget(), FieldControl(*window, T::Gradient));
}

// The sheet's line "Pochylenie toru" names the track braked on: its file, or the typed segments.
void TrackDialogTest::sheetNamesTheTrack() {
  if (tebus::PdfToTextMissing()) QSKIP("pdftotext (poppler-utils) is not installed");
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString sheet = folder_.filePath("sheet.pdf");
  window->desk().SetTrack(TrackOfRows({{"0", "-5"}, {"150", "-12,5"}}));
  RunTest(*window);
  window->desk().WriteSheetFile(sheet);
  QString text = SheetText(sheet);
  QVERIFY2(text.contains("według trasy: od 0 m -5 ‰, od 150 m -12,5 ‰"), qPrintable(text));

  TWindowTrack fromFile = TrackOfRows(kDescent);
  fromFile.path = folder_.filePath("descent.txt");
  window->desk().SetTrack(fromFile);
  RunTest(*window);
  window->desk().WriteSheetFile(sheet);
  text = SheetText(sheet);
  QVERIFY2(text.contains("według pliku trasy descent.txt"), qPrintable(text));
}

// The scatter study brakes with the field's gradient, as `tebus-cli study` does: on a track it
// is refused rather than shown as the track's.
void TrackDialogTest::scatterStudyIsRefusedOnATrack() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().SetTrack(TrackOfRows(kDescent));
  // Should the dialog open all the same, it is closed for the test to go on.
  QTimer::singleShot(0, window.get(), [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  QString message;
  try {
    window->desk().Scatter();
  } catch (const tebus::Exception& error) {
    message = QString::fromStdString(error.message());
  }
  QVERIFY2(message.startsWith("Rozrzut liczy się bez trasy"), qPrintable(message));
}

// A track typed under one decimal mark is shown under the mark of the moment, and gives the same
// profile there.
void TrackDialogTest::rowsFollowTheDecimalMark() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().SetTrack(TrackOfRows(kDescent));
  const std::vector<tebus::TTrackSegment> typed = window->desk().track()->profile.segments();
  const tebus::DecimalMarkScope point(".");
  QVERIFY(WithTrackDialog(*window, [](TTrackDialog& dialog) {
    QCOMPARE(dialog.rows(), (Rows{{"20", "-6"}, {"150.5", "-12.5"}, {"300", "4"}}));
    dialog.Use();
  }));
  const std::vector<tebus::TTrackSegment>& shown = window->desk().track()->profile.segments();
  QCOMPARE(shown.size(), typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    QCOMPARE(shown[i].start, typed[i].start);
    QCOMPARE(shown[i].gradient, typed[i].gradient);
  }
}

TEBUS_UI_TEST_MAIN(TrackDialogTest)
#include "TrackDialogTest.moc"
