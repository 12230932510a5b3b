#include "ui/TrainDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/TrainTable.h"
#include "charts/RunChart.h"
#include "core/Assignment.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/TrackProfile.h"
#include "core/TrainAssessment.h"
#include "core/TrainRun.h"
#include "ui/HandlerErrors.h"
#include "ui/WindowFiles.h"

namespace {

using T = tebus::TTestSettings;

enum TrainColumn { kTrainVehicle, kTrainCount, kTrainLength, kTrainMass, kTrainColumns };

// The words of the window for a consist file that cannot be read.
const tebus::TVehicleFileReadTexts kWindowConsistTexts{
    .standardInput = {},
    .unreadable = [](const std::string& name) { return "Nie można odczytać pliku składu " + name; },
    .oversized = [](const std::string& name) { return name; },
    .deviceReason = "to urządzenie, nie plik składu",
    .oversizedReason = "większy niż 1 MiB, to nie plik składu",
    .systemReason = [](int error) { return std::string(std::strerror(error)); },
};

QTableWidgetItem* TrainItem(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// A text between the double quotes of a consist file's line.
std::string InConsistQuotes(const std::string& text) {
  std::string quoted;
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

QString NumberText(double value) {
  return QString::fromStdString(tebus::FormatGeneral(value));
}

// Stops the run at its next report once the dialog asks.
struct TTrainCancelled {};

class TTrainObserver : public tebus::TRunObserver {
 public:
  TTrainObserver(tebus::TRunObserver& inner, const std::atomic<bool>& cancel, QProgressBar* bar)
      : inner_(inner), cancel_(cancel), bar_(bar) {}
  void AddResult(const tebus::TTestResult& result) override { inner_.AddResult(result); }
  void ResetTestProgress(int maximum) override {
    Check();
    QMetaObject::invokeMethod(
        bar_, [bar = bar_, maximum] { bar->setRange(0, maximum), bar->setValue(0); },
        Qt::QueuedConnection);
  }
  void SetTestProgress(int position) override {
    Check();
    QMetaObject::invokeMethod(
        bar_, [bar = bar_, position] { bar->setValue(position); }, Qt::QueuedConnection);
  }
  void ShowStatusLine(const std::string&) override { Check(); }

 private:
  void Check() const {
    if (cancel_.load()) throw TTrainCancelled{};
  }
  tebus::TRunObserver& inner_;
  const std::atomic<bool>& cancel_;
  QProgressBar* bar_;
};

}  // namespace

// Everything a run reads and gives, owned by the dialog while the worker uses it.
struct TTrainDialog::TRun {
  tebus::TConsist consist;
  std::vector<std::unique_ptr<tebus::FieldTable>> vehicles;  // per group; none unbraked
  tebus::FieldTable settings;
  tebus::TTrain train;
  std::size_t first = 0;
  bool sweep = false;
  tebus::TDeclaredBrakedWeights declared;
  std::vector<tebus::TTrainTestAssessment> tests;
  std::vector<tebus::TTestAssessment> trainTests;
  std::string error;
  bool cancelled = false;
};

TTrainDialog::TTrainDialog(const QString& speed, bool sweep, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Skład pociągu"));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, kTrainColumns, this);
  table_->setObjectName("TrainVehicles");
  table_->setHorizontalHeaderLabels({QStringLiteral("Pojazd"), QStringLiteral("Liczba"),
                                     QStringLiteral("Długość [m]"), QStringLiteral("Masa [t]")});
  table_->horizontalHeader()->setSectionResizeMode(kTrainVehicle, QHeaderView::Stretch);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setToolTip(QStringLiteral(
      "Pojazdy od czoła pociągu: plik pojazdu, ile takich pojazdów jedzie po sobie i długość "
      "każdego ze zderzakami, albo masa bez modelowanego hamulca (np. lokomotywa)"));
  layout->addWidget(table_, 1);
  auto* rowButtons = new QHBoxLayout;
  const auto button = [this, rowButtons](const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    rowButtons->addWidget(b);
    return b;
  };
  QPushButton* add = button(QStringLiteral("Dodaj pojazdy…"),
                            QStringLiteral("Pliki pojazdów na koniec pociągu, po jednym wierszu"));
  QPushButton* unbraked = button(QStringLiteral("Dodaj masę niehamowaną"),
                                 QStringLiteral("Masa bez hamulca na koniec pociągu"));
  QPushButton* remove = button(QStringLiteral("Usuń"), QStringLiteral("Usuwa zaznaczony wiersz"));
  QPushButton* up = button(QStringLiteral("W górę"), QStringLiteral("Bliżej czoła pociągu"));
  QPushButton* down = button(QStringLiteral("W dół"), QStringLiteral("Dalej od czoła pociągu"));
  layout->addLayout(rowButtons);
  connect(add, &QPushButton::clicked, this, [this] {
    RunHandler([this] {
      const QStringList paths = QFileDialog::getOpenFileNames(
          this, QStringLiteral("Pliki pojazdów"), QString(),
          QStringLiteral("Pliki pojazdu (*.txt);;Wszystkie pliki (*)"));
      AddVehicleFiles(paths);
    });
  });
  connect(unbraked, &QPushButton::clicked, this, [this] { RunHandler([this] { AddUnbraked(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { RunHandler([this] { RemoveRow(); }); });
  connect(up, &QPushButton::clicked, this, [this] { RunHandler([this] { MoveRow(-1); }); });
  connect(down, &QPushButton::clicked, this, [this] { RunHandler([this] { MoveRow(1); }); });

  auto* form = new QFormLayout;
  pipeSpeed_ = new QLineEdit(NumberText(tebus::kDefaultBrakePipeSpeed), this);
  pipeSpeed_->setObjectName("TrainPipeSpeed");
  pipeSpeed_->setToolTip(QStringLiteral(
      "Prędkość, z jaką spadek ciśnienia biegnie przewodem hamulcowym od zaworu na czole "
      "pociągu, m/s; „inf”: wszystkie pojazdy hamują naraz"));
  speed_ = new QLineEdit(speed, this);
  speed_->setObjectName("TrainSpeed");
  speed_->setToolTip(QStringLiteral("Prędkość początkowa testu, km/h (jak „Prędkość” okna)"));
  sweep_ = new QCheckBox(QStringLiteral("Seria od 0 km/h co 5 km/h"), this);
  sweep_->setChecked(sweep);
  sweep_->setToolTip(QStringLiteral("Jak „Wykres” okna: testy od 0 do prędkości co 5 km/h"));
  form->addRow(QStringLiteral("Prędkość propagacji w przewodzie [m/s]:"), pipeSpeed_);
  form->addRow(QStringLiteral("Prędkość [km/h]:"), speed_);
  form->addRow(QString(), sweep_);
  layout->addLayout(form);
  progress_ = new QProgressBar(this);
  layout->addWidget(progress_);
  result_ = new QPlainTextEdit(this);
  result_->setObjectName("TrainResult");
  result_->setReadOnly(true);
  result_->setLineWrapMode(QPlainTextEdit::NoWrap);
  result_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  result_->setToolTip(QStringLiteral(
      "λ pociąg — procent masy hamującej pociągu z jego drogi hamowania (UIC 544-1, pociąg); "
      "λ deklarowane — ΣB/Σm z procentów masy hamującej pojazdów hamujących osobno; ta, tf — "
      "czas zwłoki i napełniania cylindra liczone od początku hamowania pociągu"));
  layout->addWidget(result_, 2);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* open = buttons->addButton(QStringLiteral("Otwórz…"), QDialogButtonBox::ActionRole);
  QPushButton* save = buttons->addButton(QStringLiteral("Zapisz…"), QDialogButtonBox::ActionRole);
  start_ = buttons->addButton(QStringLiteral("Oblicz"), QDialogButtonBox::ActionRole);
  cancel_ = buttons->addButton(QStringLiteral("Przerwij"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
  cancel_->setEnabled(false);
  layout->addWidget(buttons);
  askConsistFile = [this](bool toSave) {
    const QString filter = QStringLiteral("Pliki składu (*.txt);;Wszystkie pliki (*)");
    return toSave ? QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz skład"),
                                                 QStringLiteral("skład.txt"), filter)
                  : QFileDialog::getOpenFileName(this, QStringLiteral("Otwórz skład"), QString(),
                                                 filter);
  };
  connect(open, &QPushButton::clicked, this, [this] {
    RunHandler([this] {
      const QString path = askConsistFile(false);
      if (!path.isEmpty()) OpenConsist(path);
    });
  });
  connect(save, &QPushButton::clicked, this, [this] {
    RunHandler([this] {
      const QString path = askConsistFile(true);
      if (!path.isEmpty()) SaveConsist(path);
    });
  });
  connect(start_, &QPushButton::clicked, this, [this] { RunHandler([this] { Start(); }); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  resize(760, 640);
}

TTrainDialog::~TTrainDialog() {
  if (worker_ == nullptr) return;
  cancelRequested_.store(true);
  worker_->wait();
  delete worker_;
}

void TTrainDialog::AddRow(const tebus::TConsistGroup& group) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  QTableWidgetItem* vehicle =
      TrainItem(group.braked ? QFileInfo(QString::fromStdString(group.resolvedPath)).fileName()
                             : QStringLiteral("niehamowana"),
                false);
  vehicle->setData(Qt::UserRole,
                   group.braked ? QString::fromStdString(group.resolvedPath) : QString());
  vehicle->setToolTip(QString::fromStdString(group.resolvedPath));
  table_->setItem(row, kTrainVehicle, vehicle);
  table_->setItem(row, kTrainCount, TrainItem(QString::number(group.count), group.braked));
  table_->setItem(row, kTrainLength, TrainItem(NumberText(group.length), true));
  table_->setItem(
      row, kTrainMass,
      TrainItem(group.braked ? QStringLiteral("—") : NumberText(group.mass), !group.braked));
  table_->selectRow(row);
}

void TTrainDialog::AddVehicleFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    tebus::TConsistGroup group;
    group.path = group.resolvedPath = QFileInfo(path).absoluteFilePath().toStdString();
    AddRow(group);
  }
}

void TTrainDialog::AddUnbraked() {
  tebus::TConsistGroup group;
  group.braked = false;
  group.mass = 80;
  group.length = tebus::kDefaultUnbrakedLength;
  AddRow(group);
}

void TTrainDialog::RemoveRow() {
  const int row = table_->currentRow();
  if (row >= 0) table_->removeRow(row);
}

void TTrainDialog::MoveRow(int by) {
  const int row = table_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= table_->rowCount()) return;
  for (int column = 0; column < kTrainColumns; ++column) {
    QTableWidgetItem* a = table_->takeItem(row, column);
    QTableWidgetItem* b = table_->takeItem(to, column);
    table_->setItem(row, column, b);
    table_->setItem(to, column, a);
  }
  table_->selectRow(to);
}

tebus::TConsist TTrainDialog::consist() const {
  // Written as a consist file and read back: the file's own checks and bounds, and the numbers
  // under the decimal mark of the moment.
  std::string text = "DecimalMark = " + tebus::DecimalMark() + "\n";
  const std::string pipe = pipeSpeed_->text().trimmed().toStdString();
  text += "BrakePipeSpeed = \"" + pipe + "\"\n";
  text += "TestSpeed = \"" + speed_->text().toStdString() + "\"\n";
  text += std::string("SpeedSweep = ") + (sweep_->isChecked() ? "1" : "0") + "\n";
  // What the rows do not show, kept from the consist file opened.
  std::size_t header = 4;  // lines before the first row
  if (!gradient_.empty()) {
    text += "Gradient = \"" + gradient_ + "\"\n";
    ++header;
  }
  if (!trackPath_.empty()) {
    text += "Track = \"" + InConsistQuotes(trackPath_) + "\"\n";
    ++header;
  }
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QString path = table_->item(row, kTrainVehicle)->data(Qt::UserRole).toString();
    const auto word = [this, row](int column) {
      return "\"" + table_->item(row, column)->text().trimmed().toStdString() + "\"";
    };
    if (path.isEmpty()) {
      text += "unbraked " + word(kTrainMass) + " length " + word(kTrainLength) + "\n";
    } else {
      text += "vehicle \"" + InConsistQuotes(path.toStdString()) + "\" count " + word(kTrainCount) +
              " length " + word(kTrainLength) + "\n";
    }
  }
  try {
    return tebus::ParseConsistFile(text, "skład");
  } catch (const tebus::EConsistFileError& error) {
    if (error.line() > static_cast<long long>(header)) {
      throw tebus::Exception("Wiersz " + std::to_string(error.line() - header) + ": " +
                             error.reason());
    }
    throw tebus::Exception("Skład: " + error.reason());
  }
}

void TTrainDialog::setConsist(const tebus::TConsist& consist) {
  table_->setRowCount(0);
  for (const tebus::TConsistGroup& group : consist.groups) AddRow(group);
  pipeSpeed_->setText(
      QString::fromStdString(tebus::analysis::PipeSpeedText(consist.brakePipeSpeed)));
  gradient_.clear();
  for (const tebus::TAssignment& setting : consist.settings) {
    if (setting.field == T::TestSpeed) speed_->setText(QString::fromStdString(setting.text));
    if (setting.field == T::SpeedSweep) sweep_->setChecked(setting.flag);
    if (setting.field == T::Gradient) gradient_ = setting.text;
  }
  trackPath_ = consist.resolvedTrackPath;
}

void TTrainDialog::OpenConsist(const QString& path) {
  setConsist(tebus::ReadConsistFile(path.toStdString(), kWindowConsistTexts));
}

// The vehicles' paths relative to the consist file's folder, so that the folder can move whole.
void TTrainDialog::SaveConsist(const QString& path) {
  tebus::TConsist rows = consist();
  const QDir folder = QFileInfo(path).absoluteDir();
  for (tebus::TConsistGroup& group : rows.groups) {
    if (!group.braked) continue;
    group.path = folder.relativeFilePath(QString::fromStdString(group.resolvedPath)).toStdString();
  }
  if (!rows.trackPath.empty()) {
    rows.trackPath =
        folder.relativeFilePath(QString::fromStdString(rows.resolvedTrackPath)).toStdString();
  }
  WriteWholeFileAt(path, tebus::ConsistFileText(rows));
}

// The files are read here, on the window's thread, so that a bad one is told before anything
// runs; the worker brakes only its own copies, under the decimal mark of the moment (a change of
// the regional settings waits for its end).
void TTrainDialog::Start() {
  if (worker_ != nullptr) return;
  auto run = std::make_unique<TRun>();
  run->consist = consist();
  if (run->consist.groups.empty()) throw tebus::Exception("Skład jest pusty: dodaj pojazdy.");
  run->first = run->consist.groups.size();
  for (std::size_t g = 0; g < run->consist.groups.size(); ++g) {
    tebus::TConsistGroup& group = run->consist.groups[g];
    // Named in the figures as in the rows, by the file's name.
    group.path = QFileInfo(QString::fromStdString(group.resolvedPath)).fileName().toStdString();
    run->vehicles.emplace_back();
    tebus::TTrainGroup& trainGroup = run->train.groups.emplace_back();
    trainGroup.count = group.count;
    trainGroup.length = group.length;
    if (!group.braked) {
      trainGroup.mass = group.mass;
      continue;
    }
    if (run->first == run->consist.groups.size()) run->first = g;
    run->vehicles[g] = std::make_unique<tebus::FieldTable>();
    tebus::ApplyAssignments(
        *run->vehicles[g],
        ReadVehicleFileAt(QString::fromStdString(group.resolvedPath)).assignments);
    trainGroup.fields = run->vehicles[g].get();
  }
  run->train.brakePipeSpeed = run->consist.brakePipeSpeed;
  tebus::ApplyAssignments(run->settings, run->consist.settings);
  run->sweep = run->settings.ReadFlag(T::SpeedSweep);
  tebus::RefuseOverlongSeries(run->settings);
  std::optional<tebus::TTrackProfile> track;
  if (!run->consist.resolvedTrackPath.empty()) {
    track = tebus::ReadTrackFile(run->consist.resolvedTrackPath, kWindowConsistTexts);
  }

  run_ = std::move(run);
  cancelRequested_.store(false);
  result_->setPlainText(QStringLiteral("Obliczanie…"));
  start_->setEnabled(false);
  cancel_->setEnabled(true);
  markHold_.emplace();
  const std::string mark = tebus::DecimalMark();
  worker_ = QThread::create([this, mark, track] {
    tebus::SetDecimalMark(mark);
    TRun& run = *run_;
    const tebus::TTrackProfile* onTrack = track ? &*track : nullptr;
    try {
      run.declared = tebus::DeclaredBrakedWeights(run.train, run.settings, onTrack);
      tebus::TAssessedVehicle first = tebus::ReadAssessedVehicle(*run.vehicles[run.first]);
      first.Track = track ? track : tebus::ReadAssessedVehicle(run.settings).Track;
      tebus::TRunObserver quiet;
      tebus::TTrainAssessmentCollector collector(run.train, first, run.declared, quiet);
      TTrainObserver observer(collector.observer(), cancelRequested_, progress_);
      try {
        tebus::RunTrainBrakingTest(
            run.train, run.settings, observer,
            {.probe = &collector.probe(), .track = onTrack, .fieldsFixed = true},
            &collector.brakes());
      } catch (const TTrainCancelled&) {
        run.cancelled = true;
      } catch (const tebus::Exception& error) {
        run.error = error.message();
      }
      run.tests = collector.assessments();
      run.trainTests = collector.trainAssessments();
    } catch (const std::exception& error) {  // no exception may leave the thread
      run.error = error.what();
    }
  });
  connect(worker_, &QThread::finished, this, [this] { Finished(); });
  worker_->start();
}

void TTrainDialog::Cancel() {
  cancelRequested_.store(true);
}

void TTrainDialog::Finished() {
  if (worker_ == nullptr) return;  // already ended by a close
  worker_->deleteLater();
  worker_ = nullptr;
  start_->setEnabled(true);
  cancel_->setEnabled(false);
  markHold_.reset();
  result_->setPlainText(resultText());
  const TRun& run = *run_;
  if (!run.cancelled && run.error.empty()) progress_->setValue(progress_->maximum());
  if (run.sweep && !run.trainTests.empty() && showChart && run.first < run.declared.tests.size()) {
    tebus::charts::ChartData chart;
    chart.kind = tebus::charts::ChartKind::Series;
    chart.title = "Droga i czas hamowania — skład";
    chart.series.push_back(tebus::charts::SeriesOf(
        "Skład (" + std::to_string(tebus::TrainVehicles(run.train).size()) + " pojazdów, " +
            tebus::analysis::PipeSpeedText(run.train.brakePipeSpeed) + " m/s)",
        run.trainTests));
    chart.series.push_back(tebus::charts::SeriesOf(run.consist.groups[run.first].path + " sam",
                                                   run.declared.tests[run.first]));
    showChart(chart);
  }
  Q_EMIT runEnded();
}

QString TTrainDialog::resultText() const {
  if (!run_) return {};
  const TRun& run = *run_;
  QString text = QString::fromStdString(
      tebus::analysis::TrainSummaryText(run.consist, run.train, "pociągu", run.tests, true));
  if (run.cancelled) {
    text = QStringLiteral("Przerwano po %1 testach.\n").arg(run.tests.size()) + text;
  }
  if (!run.error.empty()) text = QString::fromStdString(run.error) + '\n' + text;
  return text;
}

// Closing while the train brakes stops it first.
void TTrainDialog::reject() {
  if (worker_ != nullptr) {
    Cancel();
    worker_->wait();
    Finished();
  }
  QDialog::reject();
}
