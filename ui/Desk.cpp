#include "Desk.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <stdexcept>

#include "AssessmentTable.h"
#include "BrakeForce.h"
#include "CalculationSheet.h"
#include "ChartFile.h"
#include "ChartWindow.h"
#include "Comparison.h"
#include "Errors.h"
#include "FieldTable.h"
#include "Friction.h"
#include "HandlerErrors.h"
#include "ResultCsv.h"
#include "RunReports.h"
#include "ScatterDialog.h"
#include "SheetTexts.h"
#include "Units.h"
#include "Vehicle.h"
#include "VehicleFile.h"
#include "Version.h"
#include "WindowFiles.h"

namespace {

using tebus::TFieldId;
using tebus::TFieldKind;
using V = tebus::TVehicleParameters;
using T = tebus::TTestSettings;
using tebus::charts::ChartData;
using tebus::charts::ChartKind;

const QString kVehicleFileFilter = QStringLiteral("Pliki pojazdu (*.txt);;Wszystkie pliki (*)");

// Where the desk sits on the page, above the decimal-mark row (page 401 × 193 px).
const QRect kTableArea(8, 6, 385, 106);
const QRect kButtonArea(8, 114, 385, 26);

// The window's fields read for the assessment: the texts as they stand, converted here, so that
// a text that does not parse marks no field before the run itself reads it.
class TQuietReads : public tebus::TParameterFields {
 public:
  explicit TQuietReads(tebus::TParameterFields& fields) : fields_(fields) {}
  std::string ReadText(TFieldId field) override { return fields_.ReadText(field); }
  int ReadItemIndex(TFieldId field) override { return fields_.ReadItemIndex(field); }
  bool ReadFlag(TFieldId field) override { return fields_.ReadFlag(field); }
  void WriteText(TFieldId, const std::string&) override { Refuse(); }
  void WriteItemIndex(TFieldId, int) override { Refuse(); }
  void WriteFlag(TFieldId, bool) override { Refuse(); }
  void SetHighlighted(TFieldId, bool) override { Refuse(); }

 private:
  [[noreturn]] static void Refuse() { throw std::logic_error("the assessment writes no field"); }
  tebus::TParameterFields& fields_;
};

bool IsCalculatorResult(TFieldId field) {
  return field == V::TotalBlockForce || field == V::BrakePercentage;
}

}  // namespace

TDesk::TDesk(QWidget& page, QWidget& window, tebus::TParameterFields& fields)
    : QObject(&window),
      window_(window),
      fields_(fields),
      table_(new TAssessmentTable(&page)),
      chartWindow_(std::make_unique<TChartWindow>()) {
  table_->setGeometry(kTableArea);
  AddButtons(page);
  savedSnapshot_ = FieldsSnapshot();
  askAboutUnsaved = [this] {
    const QString name = QFileInfo(currentFile_).fileName();
    QMessageBox box(QMessageBox::Question, window_.windowTitle(),
                    QStringLiteral("Zapisać zmiany w pliku %1?").arg(name), QMessageBox::NoButton,
                    &window_);
    QPushButton* save = box.addButton(QStringLiteral("Zapisz"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Odrzuć"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save) return TUnsavedAnswer::Save;
    if (box.clickedButton() == discard) return TUnsavedAnswer::Discard;
    return TUnsavedAnswer::Cancel;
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
      add(QStringLiteral("Plik"), QStringLiteral("Pliki pojazdu: otwórz, zapisz, porównaj, "
                                                 "rozrzut, ostatnie (Ctrl+O, Ctrl+S)"));
  fileMenu_ = new QMenu(file);
  file->setMenu(fileMenu_);
  connect(fileMenu_, &QMenu::aboutToShow, this, [this] { FillFileMenu(); });
  QPushButton* chart = add(QStringLiteral("Wykres"), QStringLiteral("Okno wykresu (Ctrl+G)"));
  connect(chart, &QPushButton::clicked, this, [this] { RunHandler([this] { ShowChart(); }); });
  QPushButton* sheet = add(QStringLiteral("Karta PDF…"),
                           QStringLiteral("Karta obliczeniowa ostatniego testu (Ctrl+P)"));
  connect(sheet, &QPushButton::clicked, this, [this] { RunHandler([this] { WriteSheet(); }); });
  QPushButton* csv = add(QStringLiteral("Eksport CSV…"),
                         QStringLiteral("Wyniki ostatniego testu z oceną jako plik CSV"));
  connect(csv, &QPushButton::clicked, this, [this] { RunHandler([this] { ExportCsv(); }); });
  FillFileMenu();
}

void TDesk::FillFileMenu() {
  fileMenu_->clear();
  const auto add = [this](const QString& caption, const QKeySequence& keys, auto action) {
    QAction* entry = fileMenu_->addAction(caption, this, [action] { RunHandler(action); });
    entry->setShortcut(keys);
    entry->setShortcutContext(Qt::WidgetShortcut);  // the window's own shortcuts act
    return entry;
  };
  add(QStringLiteral("Otwórz…"), QKeySequence::Open, [this] { Open(); });
  add(QStringLiteral("Zapisz"), QKeySequence::Save, [this] { Save(); });
  add(QStringLiteral("Zapisz jako…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
      [this] { SaveAs(); });
  // The row has no room for two more buttons: the studies of vehicle files live here.
  fileMenu_->addSeparator();
  fileMenu_->addAction(QStringLiteral("Porównaj…"), this,
                       [this] { RunHandler([this] { Compare(); }); });
  fileMenu_->addAction(QStringLiteral("Rozrzut…"), this,
                       [this] { RunHandler([this] { Scatter(); }); });
  fileMenu_->addSeparator();
  const QStringList recent = RecentVehicleFiles();
  if (recent.isEmpty())
    fileMenu_->addAction(QStringLiteral("(brak ostatnich plików)"))->setEnabled(false);
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    fileMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this,
                         [this, path] { RunHandler([&] { OpenFile(path); }); });
  }
}

// --- The run -------------------------------------------------------------------------------------

std::unique_ptr<TRunRecording> TDesk::PrepareRun() {
  TQuietReads quiet(fields_);
  return std::make_unique<TRunRecording>(tebus::ReadAssessedVehicle(quiet),
                                         fields_.ReadFlag(T::SpeedSweep));
}

void TDesk::RunEnded(TRunRecording& run) {
  run.Finish();
  lastTests_ = run.assessments();
  lastSeries_ = run.series();
  lastChart_ = ChartOf(run);
  table_->ShowRun(lastTests_, lastSeries_);
  chartWindow_->ShowRun(lastChart_);
}

std::string TDesk::VehicleName() {
  if (!currentFile_.isEmpty()) return QFileInfo(currentFile_).completeBaseName().toStdString();
  return "Masa " + fields_.ReadText(V::Mass) + " t, N/Q " + fields_.ReadText(V::BrakePercentage);
}

namespace {

tebus::charts::NamedSeries SeriesOf(const std::string& name,
                                    const std::vector<tebus::TTestAssessment>& tests) {
  tebus::charts::NamedSeries series;
  series.name = name;
  for (const tebus::TTestAssessment& test : tests) {
    series.tests.push_back(
        {static_cast<double>(tebus::InKilometresPerHour(test.Result.InitialSpeed).value()),
         test.Result.Distance, test.Result.ElapsedTime});
  }
  return series;
}

tebus::FieldTable CopyOf(tebus::TParameterFields& fields) {
  tebus::FieldTable table;
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    switch (field.kind) {
      case TFieldKind::Text:
        table.WriteText(field.id, fields.ReadText(field.id));
        break;
      case TFieldKind::ItemIndex:
        table.WriteItemIndex(field.id, fields.ReadItemIndex(field.id));
        break;
      case TFieldKind::Flag:
        table.WriteFlag(field.id, fields.ReadFlag(field.id));
        break;
    }
  }
  return table;
}

}  // namespace

ChartData TDesk::ChartOf(const TRunRecording& run) {
  ChartData chart;
  const std::string name = VehicleName();
  if (run.series()) {
    chart.kind = ChartKind::Series;
    chart.title = "Droga i czas hamowania";
    chart.series.push_back(SeriesOf(name, run.assessments()));
  } else {
    chart.kind = ChartKind::History;
    const std::string speed =
        run.assessments().empty() ? "?" : tebus::ResultTexts(run.assessments().back().Result)[0];
    chart.title = "Hamowanie od " + speed + " km/h — " + name;
    chart.history = run.history();
  }
  return chart;
}

// --- Vehicle files
// --------------------------------------------------------------------------------

// Every field a file holds, as it stands; equal snapshots are equal files.
std::string TDesk::FieldsSnapshot() {
  std::string snapshot;
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (IsCalculatorResult(field.id)) continue;
    snapshot += std::string(field.member) + "=";
    switch (field.kind) {
      case TFieldKind::Text:
        snapshot += fields_.ReadText(field.id);
        break;
      case TFieldKind::ItemIndex:
        snapshot += std::to_string(fields_.ReadItemIndex(field.id));
        break;
      case TFieldKind::Flag:
        snapshot += fields_.ReadFlag(field.id) ? "1" : "0";
        break;
    }
    snapshot += '\n';
  }
  return snapshot;
}

void TDesk::Open() {
  const QString path =
      QFileDialog::getOpenFileName(&window_, QStringLiteral("Otwórz plik pojazdu"),
                                   QFileInfo(currentFile_).path(), kVehicleFileFilter);
  if (!path.isEmpty()) OpenFile(path);
}

// The file is read and checked whole first: a file refused changes no field.
void TDesk::OpenFile(const QString& path) {
  const std::vector<tebus::TAssignment> assignments = ReadVehicleFileAt(path);
  tebus::ApplyAssignments(fields_, assignments);
  // As a click on "Nacisk" does: the brake force of the vehicle just read, whatever it was.
  tebus::ComputeBrakeForce(fields_);
  currentFile_ = QFileInfo(path).absoluteFilePath();
  fileText_ = tebus::VehicleFileText(fields_);
  savedSnapshot_ = FieldsSnapshot();
  Remember(currentFile_);
}

void TDesk::Save() {
  if (currentFile_.isEmpty()) {
    SaveAs();
  } else {
    SaveFile(currentFile_);
  }
}

void TDesk::SaveAs() {
  QString path = QFileDialog::getSaveFileName(
      &window_, QStringLiteral("Zapisz plik pojazdu"),
      currentFile_.isEmpty() ? QStringLiteral("pojazd.txt") : currentFile_, kVehicleFileFilter);
  if (!path.isEmpty()) SaveFile(path);
}

void TDesk::SaveFile(const QString& path) {
  const std::string text = tebus::VehicleFileText(fields_);
  WriteVehicleFileAt(path, text);
  currentFile_ = QFileInfo(path).absoluteFilePath();
  fileText_ = text;
  savedSnapshot_ = FieldsSnapshot();
  Remember(currentFile_);
}

void TDesk::Remember(const QString& path) {
  RememberVehicleFile(path);
}

bool TDesk::HasUnsavedChanges() {
  return !currentFile_.isEmpty() && FieldsSnapshot() != savedSnapshot_;
}

bool TDesk::MayClose() {
  if (!HasUnsavedChanges()) return true;
  switch (askAboutUnsaved()) {
    case TUnsavedAnswer::Save:
      SaveFile(currentFile_);
      return true;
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

void TDesk::WriteSheet() {
  const QString path = QFileDialog::getSaveFileName(&window_, QStringLiteral("Karta obliczeniowa"),
                                                    QStringLiteral("karta.pdf"),
                                                    QStringLiteral("Dokument PDF (*.pdf)"));
  if (!path.isEmpty()) WriteSheetFile(path);
}

// The saved file's text when the fields are as saved; otherwise the fields written as a file.
std::string TDesk::SheetHash(std::string& subject) {
  if (!currentFile_.isEmpty() && !HasUnsavedChanges()) {
    subject = "pliku " + QFileInfo(currentFile_).fileName().toStdString();
    return tebus::charts::Sha256Hex(fileText_);
  }
  subject = "tekstu pojazdu";
  return tebus::charts::Sha256Hex(tebus::VehicleFileText(fields_));
}

void TDesk::WriteSheetFile(const QString& path) {
  tebus::charts::TSheetContent sheet;
  static_cast<tebus::charts::TSheetTexts&>(sheet) =
      tebus::charts::SheetTextsOf(fields_, lastTests_, lastSeries_, VehicleName());
  sheet.dateTime = tebus::charts::SheetDateTime();
  sheet.vehicleHash = SheetHash(sheet.hashSubject);
  if (!lastTests_.empty()) sheet.chart = tebus::charts::SheetChart(lastChart_);
  try {
    tebus::charts::WriteCalculationSheet(sheet, path.toStdString());
  } catch (const std::runtime_error& error) {
    throw tebus::Exception(error.what());
  }
}

// --- Export --------------------------------------------------------------------------------------

void TDesk::ExportCsv() {
  const QString path = QFileDialog::getSaveFileName(&window_, QStringLiteral("Eksport CSV"),
                                                    QStringLiteral("wyniki.csv"),
                                                    QStringLiteral("Plik CSV (*.csv)"));
  if (!path.isEmpty()) ExportCsvFile(path);
}

void TDesk::ExportCsvFile(const QString& path) {
  if (lastTests_.empty())
    throw tebus::Exception("Brak wyników do eksportu: najpierw wykonaj test.");
  WriteWholeFileAt(path, tebus::ResultCsvText(lastTests_));
}

// --- Comparison and scatter ----------------------------------------------------------------------

void TDesk::Compare() {
  const QStringList paths =
      QFileDialog::getOpenFileNames(&window_, QStringLiteral("Porównaj pliki pojazdów"),
                                    QFileInfo(currentFile_).path(), kVehicleFileFilter);
  if (paths.size() == 1)
    throw tebus::Exception("Do porównania potrzebne są co najmniej dwa pliki.");
  if (!paths.isEmpty()) CompareFiles(paths);
}

// As `tebus-cli compare A B …`: each file over the stock vehicle, every file read and checked
// before the first one brakes.
void TDesk::CompareFiles(const QStringList& paths) {
  std::vector<tebus::FieldTable> vehicles;
  std::vector<std::string> names;
  for (const QString& path : paths) {
    const std::vector<tebus::TAssignment> assignments = ReadVehicleFileAt(path);
    tebus::ApplyAssignments(vehicles.emplace_back(), assignments);
    names.push_back(QFileInfo(path).fileName().toStdString());
  }
  ChartData chart;
  chart.kind = ChartKind::Series;
  chart.title = "Droga i czas hamowania — porównanie";
  std::string errors;
  for (const tebus::analysis::TComparedVehicle& vehicle :
       tebus::analysis::BrakeVehicles(vehicles, names)) {
    chart.series.push_back(SeriesOf(vehicle.name, vehicle.tests));
    if (vehicle.error)
      errors += (errors.empty() ? "" : "\n") + vehicle.name + ": " + *vehicle.error;
  }
  chartWindow_->ShowRun(chart);
  ShowChart();
  if (!errors.empty()) throw tebus::Exception(errors);
}

void TDesk::Scatter() {
  TScatterDialog dialog(CopyOf(fields_), &window_);
  dialog.showHistogram = [this](const ChartData& chart) {
    chartWindow_->ShowRun(chart);
    ShowChart();
  };
  dialog.exec();
}
