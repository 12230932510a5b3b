// "Skład…": a consist file opened in the dialog brakes as `tebus-cli train` brakes it, its
// figures and chart as the command line's; "Przerwij" stops a long series with the tests done; a
// save writes a consist file that reads back to the same rows; a bad row is refused by its
// number.

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/DecimalText.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ProgramPaths.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/HandlerErrors.h"
#include "ui/TrainDialog.h"

class TrainDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void brakesAsTheCommandLineBrakesTheConsist();
  void cancelStopsALongSeries();
  void saveWritesAConsistThatReadsBack();
  void badRowIsRefusedByItsNumber();

 private:
  // A consist of the two 412Za files behind a locomotive, in `folder`.
  static QString WriteConsist(const QTemporaryDir& folder, const QString& counts) {
    for (const char* name : {"412Za-L.txt", "412Za-P.txt"}) {
      QFile::copy(QString::fromStdString(SourceFolder() + "/docs/vehicles/") + name,
                  folder.filePath(name));
    }
    const QString path = folder.filePath("consist.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(QStringLiteral("DecimalMark = ,\nBrakePipeSpeed = 250\nunbraked 80 length 19,5\n"
                              "vehicle 412Za-L.txt %1\nvehicle 412Za-P.txt\n")
                   .arg(counts)
                   .toUtf8());
    return path;
  }

  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void TrainDialogTest::brakesAsTheCommandLineBrakesTheConsist() {
  QTemporaryDir folder;
  const QString consist = WriteConsist(folder, QStringLiteral("count 5 length 15"));
  TTrainDialog dialog(QStringLiteral("120"), false, nullptr);
  dialog.OpenConsist(consist);
  QCOMPARE(dialog.table().rowCount(), 3);
  QCOMPARE(dialog.table().item(1, 1)->text(), QStringLiteral("5"));
  tebus::charts::ChartData chart;
  bool charted = false;
  dialog.showChart = [&](const tebus::charts::ChartData& drawn) {
    chart = drawn;
    charted = true;
  };
  QSignalSpy ended(&dialog, &TTrainDialog::runEnded);
  dialog.Start();
  QVERIFY(dialog.running());
  QVERIFY(ended.wait(120000));
  QVERIFY(!charted);  // one test: no curve

  QProcess cli;
  cli.start(QString::fromStdString(TebusCli()),
            {"train", consist, "--speed", "120", "--decimal-mark", ","});
  QVERIFY(cli.waitForFinished(120000));
  QCOMPARE(cli.exitCode(), 0);
  const QString printed = QString::fromUtf8(cli.readAllStandardOutput());
  // The command line's figures after its rows: the percentages and every vehicle.
  const QString figures = printed.mid(printed.indexOf(QStringLiteral("v₀ [km/h]  λ pociąg")));
  QVERIFY(figures.contains(QStringLiteral("7 412Za-P.txt")));
  QVERIFY2(dialog.resultText().contains(figures), qPrintable(dialog.resultText()));

  // A series draws the train over its first vehicle alone.
  auto* sweep = dialog.findChild<QCheckBox*>();
  QVERIFY(sweep);
  sweep->setChecked(true);
  dialog.Start();
  QVERIFY(ended.wait(120000));
  QVERIFY(charted);
  QCOMPARE(chart.series.size(), size_t{2});
  QCOMPARE(chart.series[0].name, std::string("Skład (7 pojazdów, 250 m/s)"));
  QCOMPARE(chart.series[1].name, std::string("412Za-L.txt sam"));
  QCOMPARE(chart.series[0].tests.size(), size_t{25});
  QVERIFY(chart.series[0].tests.back().distance > chart.series[1].tests.back().distance);
}

void TrainDialogTest::cancelStopsALongSeries() {
  QTemporaryDir folder;
  const QString consist = WriteConsist(folder, QStringLiteral("count 60"));
  TTrainDialog dialog(QStringLiteral("100"), true, nullptr);
  dialog.OpenConsist(consist);
  QSignalSpy ended(&dialog, &TTrainDialog::runEnded);
  dialog.Start();
  auto* progress = dialog.findChild<QProgressBar*>();
  QVERIFY(progress);
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 120000);
  dialog.Cancel();
  QVERIFY(ended.wait(120000));
  QVERIFY(!dialog.running());
  QVERIFY2(dialog.resultText().startsWith(QStringLiteral("Przerwano po ")),
           qPrintable(dialog.resultText()));
}

void TrainDialogTest::saveWritesAConsistThatReadsBack() {
  QTemporaryDir folder;
  const QString consist = WriteConsist(folder, QStringLiteral("count 5 length 15"));
  TTrainDialog dialog(QStringLiteral("100"), false, nullptr);
  dialog.OpenConsist(consist);
  dialog.table().selectRow(2);
  dialog.MoveRow(-1);
  QDir(folder.path()).mkdir(QStringLiteral("saved"));
  const QString saved = folder.filePath(QStringLiteral("saved/again.txt"));
  dialog.SaveConsist(saved);
  const tebus::TConsist read = tebus::ReadConsistFile(saved.toStdString(), {});
  QCOMPARE(read.groups.size(), size_t{3});
  QCOMPARE(read.groups[1].path, std::string("../412Za-P.txt"));
  QCOMPARE(read.groups[2].path, std::string("../412Za-L.txt"));
  QCOMPARE(read.groups[2].count, 5LL);
  QCOMPARE(read.groups[2].length, 15.0);
  QCOMPARE(read.groups[0].mass, 80.0f);
  QCOMPARE(read.groups[0].length, 19.5);
  QCOMPARE(read.brakePipeSpeed, 250.0);
}

void TrainDialogTest::badRowIsRefusedByItsNumber() {
  QTemporaryDir folder;
  TTrainDialog dialog(QStringLiteral("100"), false, nullptr);
  dialog.OpenConsist(WriteConsist(folder, QString()));
  dialog.table().item(1, 2)->setText(QStringLiteral("dużo"));
  try {
    dialog.Start();
    QFAIL("started");
  } catch (const tebus::Exception& error) {
    QCOMPARE(QString::fromStdString(error.message()),
             QStringLiteral("Wiersz 2: the length needs a number above 0, not 'dużo'"));
  }
  QVERIFY(!dialog.running());
}

TEBUS_UI_TEST_MAIN(TrainDialogTest)
#include "TrainDialogTest.moc"
