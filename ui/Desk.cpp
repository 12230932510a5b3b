#include "ui/Desk.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "analysis/Comparison.h"
#include "charts/CalculationSheet.h"
#include "charts/ChartFile.h"
#include "charts/RunChart.h"
#include "charts/SheetTexts.h"
#include "core/BrakeForce.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/ResultCsv.h"
#include "core/RunReports.h"
#include "core/Units.h"
#include "core/VehicleFile.h"
#include "core/Version.h"
#include "ui/AboutDialog.h"
#include "ui/AssessmentTable.h"
#include "ui/ChartWindow.h"
#include "ui/ComparisonDialog.h"
#include "ui/EtcsDialog.h"
#include "ui/HandlerErrors.h"
#include "ui/MeasuredDialog.h"
#include "ui/ScatterDialog.h"
#include "ui/SheetTitleDialog.h"
#include "ui/TrainDialog.h"
#include "ui/WindowFiles.h"

namespace {

using tebus::TFieldId;
using V = tebus::TVehicleParameters;
using T = tebus::TTestSettings;
using tebus::charts::ChartData;
using tebus::charts::ChartKind;

const QString kVehicleFileFilter = QStringLiteral("Pliki pojazdu (*.txt);;Wszystkie pliki (*)");

// Where the desk sits on the page, above the decimal-mark row (page 401 × 193 px); the file line
// stands in the decimal-mark row, right of its list.
const QRect kTableArea(8, 6, 385, 106);
const QRect kButtonArea(8, 114, 385, 26);
const QRect kFileLineArea(222, 148, 171, 13);
// The track in use, right below the file line and above the row's decimal-mark hint (at 172).
const QRect kTrackLineArea(222, 160, 171, 12);

// A track typed in the window and never saved is written out on the sheet up to this many
// segments; a longer one belongs in a file.
constexpr std::size_t kMostSegmentsWrittenOut = 6;

// A test on a track braked on no single gradient: the sheet's line of the field "Pochylenie"
// names the track instead, as `tebus-cli run --track FILE --sheet` names its file; a short track
// typed in the window and never saved is written out, segment by segment.
void NameTrack(tebus::charts::TSheetTexts& sheet, const TWindowTrack& track) {
  std::string value;
  if (!track.path.isEmpty()) {
    value = "według pliku trasy " + QFileInfo(track.path).fileName().toStdString();
  } else if (track.rows.size() > kMostSegmentsWrittenOut) {
    value = "według trasy okna (" + track.Name().toStdString() + ", bez pliku)";
  } else {
    value = "według trasy:";
    for (const TTrackRowTexts& row : track.rows) {
      value += (&row == &track.rows.front() ? " od " : ", od ") + row.distance.toStdString() +
               " m " + row.gradient.toStdString() + " ‰";
    }
  }
  for (tebus::charts::TSheetInput& input : sheet.inputs) {
    if (input.label != tebus::DescriptionOf(T::Gradient).title) continue;
    input.value = value;
    input.unit.clear();
  }
}

}  // namespace

TDesk::TDesk(QWidget& page, QWidget& window, tebus::VehicleDocument& document)
    : QObject(&window),
      window_(window),
      document_(document),
      table_(new TAssessmentTable(&page)),
      chartWindow_(std::make_unique<TChartWindow>()) {
  table_->setGeometry(kTableArea);
  // The chart window never keeps the program running once the main window has closed.
  chartWindow_->setAttribute(Qt::WA_QuitOnClose, false);
  AddButtons(page);
  fileLine_ = new QLabel(&page);
  fileLine_->setObjectName("FileLine");
  fileLine_->setGeometry(kFileLineArea);
  trackLine_ = new QLabel(&page);
  trackLine_->setObjectName("TrackLine");
  trackLine_->setGeometry(kTrackLineArea);
  trackLine_->hide();
  ShowDocumentState();
  askAboutUnsaved = [this] {
    const QString name = QFileInfo(currentFile()).fileName();
    const QString question = name.isEmpty()
                                 ? QStringLiteral("Zapisać zmiany w pojeździe?")
                                 : QStringLiteral("Zapisać zmiany w pliku %1?").arg(name);
    QMessageBox box(QMessageBox::Question, window_.windowTitle(), question, QMessageBox::NoButton,
                    &window_);
    QPushButton* save = box.addButton(QStringLiteral("&Zapisz"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Odrzuć"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // The keys of the window act again at once, also where no window manager hands the
    // activation back.
    window_.activateWindow();
    if (box.clickedButton() == save) return TUnsavedAnswer::Save;
    if (box.clickedButton() == discard) return TUnsavedAnswer::Discard;
    return TUnsavedAnswer::Cancel;
  };
  askFileToWrite = [this](const QString& caption, const QString& start, const QStringList& types,
                          QString* chosen) {
    return QFileDialog::getSaveFileName(&window_, caption, start, types.join(QStringLiteral(";;")),
                                        chosen);
  };
  confirmEditedAfterRun = [this](const QString& line) {
    return QMessageBox::question(&window_, window_.windowTitle(),
                                 line + QStringLiteral("\nZapisać mimo to?")) == QMessageBox::Yes;
  };
}

TDesk::~TDesk() = default;

void TDesk::AddButtons(QWidget& page) {
  auto* row = new QWidget(&page);
  row->setGeometry(kButtonArea);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  const auto add = [&](const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption, row);
    button->setToolTip(tip);
    layout->addWidget(button);
    return button;
  };
  QPushButton* file =
      add(QStringLiteral("Plik"), QStringLiteral("Pliki pojazdu: otwórz, zapisz, cofnij, porównaj, "
                                                 "rozrzut, trasa, ostatnie (Ctrl+O, Ctrl+S, "
                                                 "Ctrl+Z)"));
  fileMenu_ = new QMenu(file);
  file->setMenu(fileMenu_);
  connect(fileMenu_, &QMenu::aboutToShow, this, [this] { FillFileMenu(); });
  // The window's keys act in the active window: once the menu has closed, that is the main
  // window again, also where no window manager hands the activation back.
  connect(fileMenu_, &QMenu::aboutToHide, this,
          [this] { QTimer::singleShot(0, &window_, [this] { window_.activateWindow(); }); });
  QPushButton* chart = add(QStringLiteral("Wykres"), QStringLiteral("Okno wykresu (Ctrl+G)"));
  connect(chart, &QPushButton::clicked, this, [this] { RunHandler([this] { ShowChart(); }); });
  QPushButton* sheet = add(QStringLiteral("Karta PDF…"),
                           QStringLiteral("Karta obliczeniowa ostatniego testu (Ctrl+P)"));
  connect(sheet, &QPushButton::clicked, this, [this] { RunHandler([this] { WriteSheet(); }); });
  QPushButton* csv =
      add(QStringLiteral("Eksport CSV…"),
          QStringLiteral("Wyniki ostatniego testu z oceną jako plik CSV: dla arkusza "
                         "kalkulacyjnego (średnik, przecinek dziesiętny) lub dla "
                         "programów (RFC 4180)"));
  connect(csv, &QPushButton::clicked, this, [this] { RunHandler([this] { ExportCsv(); }); });
  FillFileMenu();
}

void TDesk::UseActions(const QList<QAction*>& actions) {
  fileActions_ = actions;
  FillFileMenu();
}

// The menu holds the window's own actions (their keys act without the menu, declared once) and
// entries of its own, the recent files read anew each time it opens.
void TDesk::FillFileMenu() {
  fileMenu_->clear();
  for (QAction* action : fileActions_) fileMenu_->addAction(action);
  // The row has no room for two more buttons: the studies of vehicle files live here.
  fileMenu_->addSeparator();
  fileMenu_->addAction(QStringLiteral("Porównaj…"), this,
                       [this] { RunHandler([this] { Compare(); }); });
  fileMenu_->addAction(QStringLiteral("Rozrzut…"), this,
                       [this] { RunHandler([this] { Scatter(); }); });
  fileMenu_->addAction(QStringLiteral("Trasa…"), this,
                       [this] { RunHandler([this] { ChooseTrack(); }); });
  fileMenu_->addAction(QStringLiteral("ETCS…"), this, [this] { RunHandler([this] { Etcs(); }); });
  fileMenu_->addAction(QStringLiteral("Skład…"), this, [this] { RunHandler([this] { Train(); }); });
  fileMenu_->addAction(QStringLiteral("Pomiary…"), this,
                       [this] { RunHandler([this] { Measured(); }); });
  fileMenu_->addAction(QStringLiteral("Metryka karty…"), this,
                       [this] { RunHandler([this] { EditTitleBlock(); }); });
  fileMenu_->addSeparator();
  const QStringList recent = RecentVehicleFiles();
  if (recent.isEmpty())
    fileMenu_->addAction(QStringLiteral("(brak ostatnich plików)"))->setEnabled(false);
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    fileMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this, [this, path] {
      RunHandler([&] {
        if (MayReplaceFields()) OpenFile(path);
      });
    });
  }
  fileMenu_->addSeparator();
  fileMenu_->addAction(QStringLiteral("O programie…"), this,
                       [this] { RunHandler([this] { ShowAbout(); }); });
}

// Version, build, and the libraries with their licences.
void TDesk::ShowAbout() {
  TAboutDialog dialog(&window_);
  dialog.exec();
}

void TDesk::ShowDocumentState() {
  const QString name = QFileInfo(currentFile()).fileName();
  QString line = QStringLiteral("Plik: ") + (name.isEmpty() ? QStringLiteral("nowy") : name);
  if (document_.unsaved()) line += QStringLiteral(" (zmieniony)");
  fileLine_->setToolTip(currentFile().isEmpty() ? line : currentFile());
  fileLine_->setText(
      fileLine_->fontMetrics().elidedText(line, Qt::ElideMiddle, fileLine_->width()));
  fileLine_->setAccessibleName(line);
}

void TDesk::CloseWindows() {
  chartWindow_->close();
}

// --- The run -------------------------------------------------------------------------------------

// Whether `inputs` are exactly what the file last opened or saved gives, read alone over the
// stock vehicle as tebus-cli reads it (a file that sets some fields, opened over another
// vehicle, is not the vehicle braked).
bool TDesk::InputsAreTheFile(tebus::FieldTable& inputs) const {
  const tebus::TDocumentOrigin& origin = document_.origin();
  if (origin.path.empty()) return false;
  tebus::FieldTable file;
  try {
    tebus::ApplyAssignments(file, tebus::ParseVehicleFile(origin.bytes, origin.path));
  } catch (const tebus::Exception&) {
    return false;
  }
  return tebus::SameInputs(file.contents(), inputs.contents());
}

// The hash that traces the sheet to its input: of the file's bytes when the vehicle is the file
// as opened or saved, otherwise of the inputs written as a vehicle file.
std::unique_ptr<TRunRecording> TDesk::PrepareRun(const tebus::FieldTable& inputs) {
  TRunRecord run{.inputs = inputs,
                 .time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                 .vehicleName = {},
                 .namedByFile = false,
                 .hashSubject = {},
                 .hash = {},
                 .tests = {},
                 .series = false,
                 .chart = {},
                 .track = {}};
  const QString fileName = QFileInfo(currentFile()).fileName();
  const bool asRead = InputsAreTheFile(run.inputs);
  run.vehicleName = tebus::charts::VehicleName(
      run.inputs, {.fileName = fileName.toStdString(), .asRead = asRead});
  run.namedByFile = asRead;
  if (asRead) {
    run.hashSubject = tebus::charts::FileHashSubject(fileName.toStdString());
    run.hash = document_.origin().sha256;
  } else {
    run.hashSubject = tebus::charts::kVehicleTextHashSubject;
    run.hash = tebus::charts::Sha256Hex(tebus::VehicleFileText(run.inputs));
  }
  // On a track the assessment takes the gradient under the stop from it, as the run does.
  tebus::TAssessedVehicle assessed = tebus::ReadAssessedVehicle(run.inputs);
  if (track_) {
    assessed.Track = track_->profile;
    run.track = track_;
  }
  pendingRun_ = std::move(run);
  return std::make_unique<TRunRecording>(assessed, pendingRun_->inputs.ReadFlag(T::SpeedSweep));
}

void TDesk::RunEnded(TRunRecording& run) {
  run.Finish();
  if (!pendingRun_) return;
  TRunRecord record = std::move(*pendingRun_);
  pendingRun_.reset();
  record.tests = run.assessments();
  record.series = run.series();
  record.chart =
      tebus::charts::RunChart(record.vehicleName, run.assessments(), run.series(), run.history());
  lastRun_ = std::move(record);
  table_->ShowRun(lastRun_->tests, lastRun_->series);
  chartWindow_->ShowRun(lastRun_->chart, lastRun_->namedByFile);
}

// --- Vehicle files -------------------------------------------------------------------------------

QString TDesk::currentFile() const {
  return QString::fromStdString(document_.origin().path);
}

void TDesk::Open() {
  if (!MayReplaceFields()) return;
  const QString path =
      QFileDialog::getOpenFileName(&window_, QStringLiteral("Otwórz plik pojazdu"),
                                   QFileInfo(currentFile()).path(), kVehicleFileFilter);
  if (!path.isEmpty()) OpenFile(path);
}

// The file is read and checked whole first: a file refused changes no field. Its assignments
// and the brake force computed after them are one step of undo.
void TDesk::OpenFile(const QString& path) {
  const tebus::TVehicleFileContent file = ReadVehicleFileAt(path);
  {
    tebus::TDocumentStep step(document_);
    tebus::ApplyAssignments(document_, file.assignments);
    // As a click on "Nacisk" does: the brake force of the vehicle just read, whatever it was.
    tebus::ComputeBrakeForce(document_);
  }
  const QString absolute = QFileInfo(path).absoluteFilePath();
  document_.SetSaved({.path = absolute.toStdString(),
                      .bytes = file.bytes,
                      .sha256 = tebus::charts::Sha256Hex(file.bytes)});
  Remember(absolute);
}

void TDesk::Save() {
  if (currentFile().isEmpty()) {
    SaveAs();
  } else {
    SaveFile(currentFile());
  }
}

void TDesk::SaveAs() {
  QString path = QFileDialog::getSaveFileName(
      &window_, QStringLiteral("Zapisz plik pojazdu"),
      currentFile().isEmpty() ? QStringLiteral("pojazd.txt") : currentFile(), kVehicleFileFilter);
  if (!path.isEmpty()) SaveFile(path);
}

// A vehicle that came from a file is saved over that file's text: its comments, blank lines,
// order and layout stay, and only changed values are written anew.
void TDesk::SaveFile(const QString& path) {
  const tebus::TDocumentOrigin& origin = document_.origin();
  const std::string text =
      origin.path.empty() ? tebus::VehicleFileText(document_)
                          : tebus::UpdatedVehicleFileText(origin.bytes, origin.path, document_);
  WriteVehicleFileAt(path, text);
  const QString absolute = QFileInfo(path).absoluteFilePath();
  document_.SetSaved(
      {.path = absolute.toStdString(), .bytes = text, .sha256 = tebus::charts::Sha256Hex(text)});
  Remember(absolute);
}

void TDesk::Remember(const QString& path) {
  RememberVehicleFile(path);
}

bool TDesk::MayReplaceFields() {
  if (!HasUnsavedChanges()) return true;
  switch (askAboutUnsaved()) {
    case TUnsavedAnswer::Save:
      Save();
      return !HasUnsavedChanges();  // a save dialog closed without a name saved nothing
    case TUnsavedAnswer::Discard:
      return true;
    case TUnsavedAnswer::Cancel:
      break;
  }
  return false;
}

// --- Chart and sheet -----------------------------------------------------------------------------

void TDesk::ShowChart() {
  chartWindow_->show();
  chartWindow_->raise();
  chartWindow_->activateWindow();
}

QString TDesk::EditedAfterRunLine() const {
  return QStringLiteral("Dane pojazdu zmieniono po teście: wyniki dotyczą danych z godz. %1")
      .arg(lastRun_->time);
}

// Before any file dialog: without a run there is nothing to write; after an edit the user is
// told that the results are those of the vehicle as it was.
bool TDesk::MayWriteRunResults(const QString& what) {
  if (!lastRun_) {
    throw tebus::Exception("Brak wyników " + what.toStdString() + ": najpierw wykonaj test.");
  }
  if (SameInputs(lastRun_->inputs.contents(), document_.contents())) return true;
  return confirmEditedAfterRun(EditedAfterRunLine());
}

// The title block is asked once, before the first sheet; "Metryka karty…" changes it later.
bool TDesk::EditTitleBlock() {
  TSheetTitleDialog dialog(StoredTitleBlock(), &window_);
  if (dialog.exec() != QDialog::Accepted) return false;
  StoreTitleBlock(dialog.block());
  return true;
}

void TDesk::WriteSheet() {
  if (!MayWriteRunResults(QStringLiteral("do karty"))) return;
  if (!TitleBlockAsked() && !EditTitleBlock()) return;
  const QString path = QFileDialog::getSaveFileName(&window_, QStringLiteral("Karta obliczeniowa"),
                                                    QStringLiteral("karta.pdf"),
                                                    QStringLiteral("Dokument PDF (*.pdf)"));
  if (!path.isEmpty()) WriteSheetFile(path);
}

// The sheet of the last run: the inputs it braked, their hash, its rows and chart.
void TDesk::WriteSheetFile(const QString& path) {
  if (!lastRun_ || lastRun_->tests.empty()) {
    throw tebus::Exception("Brak wyników do karty: najpierw wykonaj test.");
  }
  tebus::charts::TSheetContent sheet;
  static_cast<tebus::charts::TSheetTexts&>(sheet) = tebus::charts::SheetTextsOf(
      lastRun_->inputs, lastRun_->tests, lastRun_->series, lastRun_->vehicleName);
  sheet.dateTime = tebus::charts::SheetDateTime();
  sheet.titleBlock = StoredTitleBlock();
  sheet.hashSubject = lastRun_->hashSubject;
  sheet.vehicleHash = lastRun_->hash;
  if (!SameInputs(lastRun_->inputs.contents(), document_.contents())) {
    sheet.note = EditedAfterRunLine().toStdString();
  }
  if (lastRun_->track) NameTrack(sheet, *lastRun_->track);
  if (!lastRun_->tests.empty()) sheet.chart = tebus::charts::SheetChart(lastRun_->chart);
  try {
    tebus::charts::WriteCalculationSheet(sheet, path.toStdString());
  } catch (const std::runtime_error& error) {
    throw tebus::Exception(error.what());
  }
}

// --- Export --------------------------------------------------------------------------------------

std::vector<TDesk::TCsvChoice> TDesk::CsvChoices() {
  std::vector<TCsvChoice> choices = {
      {QStringLiteral("Arkusz kalkulacyjny: średnik, przecinek dziesiętny, nagłówki po polsku "
                      "(*.csv)"),
       tebus::ECsvStyle::ExcelPl},
      {QStringLiteral("CSV dla programów: przecinek, kropka dziesiętna, RFC 4180 (*.csv)"),
       tebus::ECsvStyle::Rfc4180},
  };
  if (tebus::DecimalMark() != ",") std::swap(choices[0], choices[1]);
  return choices;
}

void TDesk::ExportCsv() {
  if (!MayWriteRunResults(QStringLiteral("do eksportu"))) return;
  const std::vector<TCsvChoice> choices = CsvChoices();
  QStringList filters;
  for (const TCsvChoice& choice : choices) filters << choice.filter;
  QString chosen = filters.front();
  // Beside the vehicle's file, where its other documents are likely kept.
  const QString folder = currentFile().isEmpty() ? QString() : QFileInfo(currentFile()).path();
  const QString start = folder.isEmpty() ? QStringLiteral("wyniki.csv")
                                         : QDir(folder).filePath(QStringLiteral("wyniki.csv"));
  const QString path = askFileToWrite(QStringLiteral("Eksport CSV"), start, filters, &chosen);
  if (path.isEmpty()) return;
  const qsizetype index = filters.indexOf(chosen);
  ExportCsvFile(path, choices[static_cast<size_t>(index < 0 ? 0 : index)].style);
}

void TDesk::ExportCsvFile(const QString& path, tebus::ECsvStyle style) {
  if (!lastRun_ || lastRun_->tests.empty())
    throw tebus::Exception("Brak wyników do eksportu: najpierw wykonaj test.");
  WriteWholeFileAt(path, tebus::ResultCsvText(lastRun_->tests, style));
}

// --- Comparison and scatter ----------------------------------------------------------------------

void TDesk::Compare() {
  const QStringList paths =
      QFileDialog::getOpenFileNames(&window_, QStringLiteral("Porównaj pliki pojazdów"),
                                    QFileInfo(currentFile()).path(), kVehicleFileFilter);
  if (paths.size() == 1)
    throw tebus::Exception("Do porównania potrzebne są co najmniej dwa pliki.");
  if (!paths.isEmpty()) CompareFiles(paths);
}

// As `tebus-cli compare --speed V [--sweep] A B …`: each file over the stock vehicle, then the
// window's "Prędkość" and "Wykres", every file read and checked before the first one brakes.
void TDesk::CompareFiles(const QStringList& paths) {
  const std::string speed = document_.ReadText(T::TestSpeed);
  const bool sweep = document_.ReadFlag(T::SpeedSweep);
  std::vector<tebus::FieldTable> vehicles;
  std::vector<std::string> names;
  QStringList fileNames;
  for (const QString& path : paths) {
    tebus::FieldTable& vehicle = vehicles.emplace_back();
    tebus::ApplyAssignments(vehicle, ReadVehicleFileAt(path).assignments);
    vehicle.WriteText(T::TestSpeed, speed);
    vehicle.WriteFlag(T::SpeedSweep, sweep);
    names.push_back(QFileInfo(path).fileName().toStdString());
    fileNames << QFileInfo(path).fileName();
  }
  const std::vector<tebus::analysis::TComparedVehicle> compared =
      tebus::analysis::BrakeVehicles(vehicles, names);
  ChartData chart;
  chart.kind = ChartKind::Series;
  chart.title = "Droga i czas hamowania — porównanie";
  for (const tebus::analysis::TComparedVehicle& vehicle : compared) {
    chart.series.push_back(tebus::charts::SeriesOf(vehicle.name, vehicle.tests));
  }
  if (!comparison_) comparison_ = new TComparisonDialog(&window_);
  // Single tests give a point per file, no curve: the chart stays as it was.
  comparison_->showChart = {};
  if (sweep) {
    chartWindow_->ShowRun(chart, true);
    comparison_->showChart = [this] { ShowChart(); };
  }
  const QString from = QString::fromStdString(speed);
  const QString settings =
      sweep
          ? QStringLiteral("Seria od 0 do %1 km/h co 5 km/h („Prędkość” i „Wykres” okna)").arg(from)
          : QStringLiteral("Jeden test od %1 km/h („Prędkość” okna; „Wykres” daje serię)")
                .arg(from);
  QString command = QStringLiteral("tebus-cli compare --decimal-mark %1 --speed %2%3")
                        .arg(QString::fromStdString(tebus::DecimalMark()), from,
                             sweep ? QStringLiteral(" --sweep") : QStringLiteral(" SpeedSweep=0"));
  for (const QString& name : fileNames) command += ' ' + name;
  comparison_->ShowComparison(compared, settings, command);
  comparison_->show();
  comparison_->raise();
  comparison_->activateWindow();
}

void TDesk::Etcs() {
  tebus::FieldTable vehicle = document_.Snapshot();
  const QString fileName = QFileInfo(currentFile()).fileName();
  const bool asRead = InputsAreTheFile(vehicle);
  const std::string name =
      tebus::charts::VehicleName(vehicle, {.fileName = fileName.toStdString(), .asRead = asRead});
  TEtcsDialog dialog(std::move(vehicle), name,
                     asRead ? QStringLiteral("--vehicle ") + fileName : QString(), &window_);
  dialog.exec();
}

void TDesk::Train() {
  TTrainDialog dialog(QString::fromStdString(document_.ReadText(T::TestSpeed)),
                      document_.ReadFlag(T::SpeedSweep), &window_);
  dialog.showChart = [this](const ChartData& chart) {
    chartWindow_->ShowRun(chart, true);
    ShowChart();
  };
  dialog.exec();
}

void TDesk::Measured() {
  if (!measured_) {
    measured_ = new TMeasuredDialog(document_, &window_);
    measured_->showChart = [this](const ChartData& chart) {
      chartWindow_->ShowRun(chart);
      ShowChart();
    };
  }
  measured_->show();
  measured_->raise();
  measured_->activateWindow();
}

void TDesk::Scatter() {
  // The study brakes the vehicle as `tebus-cli study` does, with the field's gradient: on a track
  // its figures would belong to another stop than the window's.
  if (track_) {
    throw tebus::Exception(
        "Rozrzut liczy się bez trasy, z pochyleniem z pola „Pochylenie”: wybierz „Bez trasy” w "
        "oknie „Plik” → „Trasa…” i uruchom go ponownie.");
  }
  TScatterDialog dialog(document_.Snapshot(), &window_);
  dialog.showHistogram = [this](const ChartData& chart) {
    chartWindow_->ShowRun(chart);
    ShowChart();
  };
  dialog.exec();
}

// --- The track -----------------------------------------------------------------------------------

void TDesk::ChooseTrack() {
  const QString folder = currentFile().isEmpty() ? QString() : QFileInfo(currentFile()).path();
  TTrackDialog dialog(track_, folder, &window_);
  if (dialog.exec() == QDialog::Accepted) SetTrack(dialog.chosen());
  window_.activateWindow();
}

void TDesk::SetTrack(std::optional<TWindowTrack> track) {
  track_ = std::move(track);
  if (trackChanged) trackChanged(track_ ? track_->Name() : QString());
  if (!track_) {
    trackLine_->hide();
    return;
  }
  const QString line = QStringLiteral("Trasa: ") + track_->Name();
  trackLine_->setText(
      trackLine_->fontMetrics().elidedText(line, Qt::ElideMiddle, trackLine_->width()));
  trackLine_->setAccessibleName(line);
  trackLine_->setToolTip(
      (track_->path.isEmpty() ? QString() : track_->path + '\n') +
      QStringLiteral("Testy hamują na tej trasie zamiast z pochyleniem z pola „Pochylenie”; "
                     "„Plik” → „Trasa…” ją zmienia lub wyłącza („Bez trasy”)."));
  trackLine_->show();
}

const tebus::TTrackProfile* TDesk::RunTrack(tebus::FieldTable& inputs) const {
  return TrackOfRun(track_, inputs.ReadText(T::Gradient));
}
