#include "ui/TrackDialog.h"

#include <qcustomplot.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "core/DecimalText.h"
#include "core/VehicleFileReading.h"
#include "ui/WindowFiles.h"

namespace {

const QString kTrackFileFilter = QStringLiteral("Pliki trasy (*.txt);;Wszystkie pliki (*)");
constexpr int kDistanceColumn = 0;
constexpr int kGradientColumn = 1;
// Beyond the last segment's start the chart goes on this share of the track drawn, at least
// kLeastRunOut m, so that the last gradient shows as a step too.
constexpr double kRunOutShare = 0.15;
constexpr double kLeastRunOut = 100;

std::string TheName(const std::string& name) {
  return name;
}

// A track file that cannot be read, in the window's words, as a vehicle file's.
const tebus::TVehicleFileReadTexts kTrackFileTexts{
    .standardInput = {},
    .unreadable = TheName,
    .oversized = TheName,
    .deviceReason = "urządzenie, nie plik trasy",
    .oversizedReason = "plik większy niż " + std::to_string(tebus::kMaxVehicleFileBytes / 1024) +
                       " KiB, to nie jest plik trasy",
    .systemReason = [](int error) { return qt_error_string(error).toStdString(); },
};

QString FromCore(const std::string& text) {
  return QString::fromStdString(text);
}

// "1 odcinek", "3 odcinki", "5 odcinków".
QString SegmentCount(std::size_t count) {
  const std::size_t tens = count % 100;
  const std::size_t ones = count % 10;
  const QString noun = count == 1 ? QStringLiteral("odcinek")
                       : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
                           ? QStringLiteral("odcinki")
                           : QStringLiteral("odcinków");
  return QStringLiteral("%1 %2").arg(count).arg(noun);
}

}  // namespace

// --- The track
// ------------------------------------------------------------------------------------

QString TWindowTrack::Name() const {
  if (!path.isEmpty()) return QFileInfo(path).fileName();
  return QStringLiteral("trasa: ") + SegmentCount(rows.size());
}

std::vector<TTrackRowTexts> TWindowTrack::RowsUnderTheMarkInForce() const {
  const std::string& now = tebus::DecimalMark();
  std::vector<TTrackRowTexts> shown;
  for (const TTrackRowTexts& row : rows) {
    shown.push_back({FromCore(tebus::WithDecimalMark(row.distance.toStdString(), mark, now)),
                     FromCore(tebus::WithDecimalMark(row.gradient.toStdString(), mark, now))});
  }
  return shown;
}

ETrackRowError::ETrackRowError(int row, const std::string& reason)
    : tebus::Exception("Wiersz " + std::to_string(row) + ": " + reason), row_(row) {}

// Each row is a line of a track file: the same checks, the same numbers, the same profile.
TWindowTrack TrackOfRows(const std::vector<TTrackRowTexts>& rows) {
  if (rows.empty()) {
    throw tebus::Exception("Trasa nie ma żadnego odcinka: dodaj wiersz albo wybierz „Bez trasy”.");
  }
  std::vector<tebus::TTrackSegment> segments;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const std::string distance = rows[i].distance.trimmed().toStdString();
    const std::string gradient = rows[i].gradient.trimmed().toStdString();
    if (distance.empty()) throw ETrackRowError(row, "wpisz odległość od początku hamowania [m]");
    if (gradient.empty()) throw ETrackRowError(row, "wpisz pochylenie [‰]");
    try {
      segments.push_back(
          tebus::TrackSegment(distance, gradient, segments.empty() ? nullptr : &segments.back()));
    } catch (const tebus::ETrackLineError& error) {
      throw ETrackRowError(row, error.windowMessage());
    }
  }
  TWindowTrack track{.rows = {}, .mark = tebus::DecimalMark(), .profile = {}, .path = {}};
  for (const tebus::TTrackSegment& segment : segments) {
    track.rows.push_back({FromCore(segment.distanceText), FromCore(segment.text)});
  }
  track.profile = tebus::TTrackProfile(std::move(segments));
  return track;
}

std::string TrackFileText(const std::vector<TTrackRowTexts>& rows) {
  std::string text = "# DISTANCE_M GRADIENT_PERMILLE\n";
  for (const TTrackRowTexts& row : rows) {
    text +=
        row.distance.trimmed().toStdString() + ' ' + row.gradient.trimmed().toStdString() + '\n';
  }
  return text;
}

const tebus::TTrackProfile* TrackOfRun(const std::optional<TWindowTrack>& track,
                                       const std::string& gradientText) {
  if (!track) return nullptr;
  bool level = false;
  try {
    level = tebus::ParseDecimal(gradientText) == 0;
  } catch (const tebus::EConvertError&) {
    level = false;
  }
  if (!level) {
    throw ETrackBesideGradient(
        "Pochylenie podają naraz trasa (" + track->Name().toStdString() +
        ") i pole „Pochylenie” (" + gradientText +
        " ‰): wpisz w polu 0 albo wybierz „Bez trasy” w oknie „Plik” → „Trasa…”.");
  }
  return &track->profile;
}

// --- The dialog
// -----------------------------------------------------------------------------------

TTrackDialog::TTrackDialog(const std::optional<TWindowTrack>& track, const QString& folder,
                           QWidget* parent)
    : QDialog(parent), folder_(folder) {
  setWindowTitle(QStringLiteral("Trasa — pochylenie toru"));
  auto* layout = new QVBoxLayout(this);
  auto* about = new QLabel(
      QStringLiteral("Od podanej odległości od początku hamowania do następnego wiersza tor ma "
                     "podane pochylenie (dodatnie na wzniesieniu, ujemne na spadku); przed "
                     "pierwszym wierszem jest poziomy. Z trasą pole „Pochylenie” ma zostać 0."),
      this);
  about->setWordWrap(true);
  layout->addWidget(about);

  auto* middle = new QHBoxLayout;
  table_ = new QTableWidget(0, 2, this);
  table_->setObjectName("TrackTable");
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Odległość [m]"), QStringLiteral("Pochylenie [‰]")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setToolTip(QStringLiteral(
      "Odległość [m] od początku hamowania, od której obowiązuje pochylenie [‰]; odległości "
      "rosną z wiersza na wiersz. Liczby z separatorem dziesiętnym okna."));
  table_->setMinimumWidth(230);
  middle->addWidget(table_);
  chart_ = new QCustomPlot(this);
  chart_->setObjectName("TrackChart");
  chart_->setMinimumSize(260, 180);
  chart_->xAxis->setLabel(QStringLiteral("Odległość [m]"));
  chart_->yAxis->setLabel(QStringLiteral("Pochylenie [‰]"));
  chart_->addGraph();
  chart_->graph(0)->setPen(QPen(QColor(0, 70, 160), 2));
  chart_->addGraph();  // the level line
  chart_->graph(1)->setPen(QPen(Qt::gray, 1, Qt::DashLine));
  middle->addWidget(chart_, 1);
  layout->addLayout(middle, 1);

  auto* rowButtons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Dodaj wiersz"), this);
  auto* remove = new QPushButton(QStringLiteral("Usuń wiersz"), this);
  auto* load = new QPushButton(QStringLiteral("Wczytaj…"), this);
  load->setToolTip(QStringLiteral(
      "Wczytuje plik trasy: wiersze „odległość pochylenie”, jak dla tebus-cli run --track"));
  auto* save = new QPushButton(QStringLiteral("Zapisz…"), this);
  save->setToolTip(QStringLiteral("Zapisuje wiersze tabeli jako plik trasy"));
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  rowButtons->addStretch();
  rowButtons->addWidget(load);
  rowButtons->addWidget(save);
  layout->addLayout(rowButtons);

  file_ = new QLabel(this);
  file_->setObjectName("TrackFile");
  layout->addWidget(file_);
  error_ = new QLabel(this);
  error_->setObjectName("TrackError");
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  error_->setWordWrap(true);
  error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  error_->hide();
  layout->addWidget(error_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* use = buttons->addButton(QStringLiteral("Użyj"), QDialogButtonBox::AcceptRole);
  use->setToolTip(QStringLiteral("Testy okna hamują na tej trasie"));
  use->setDefault(true);
  QPushButton* none =
      buttons->addButton(QStringLiteral("Bez trasy"), QDialogButtonBox::DestructiveRole);
  none->setToolTip(QStringLiteral("Testy okna hamują znów z pochyleniem z pola „Pochylenie”"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  connect(add, &QPushButton::clicked, this, [this] { Guarded([this] { AddRow(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { Guarded([this] { RemoveRows(); }); });
  connect(load, &QPushButton::clicked, this, [this] { Guarded([this] { Load(); }); });
  connect(save, &QPushButton::clicked, this, [this] { Guarded([this] { Save(); }); });
  connect(use, &QPushButton::clicked, this, [this] { Guarded([this] { Use(); }); });
  connect(none, &QPushButton::clicked, this, [this] { Guarded([this] { UseNone(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(table_, &QTableWidget::itemChanged, this, [this] {
    if (!filling_) RowsChanged();
  });

  askFileToRead = [this](const QString& caption, const QString& start) {
    return QFileDialog::getOpenFileName(this, caption, start, kTrackFileFilter);
  };
  askFileToWrite = [this](const QString& caption, const QString& start) {
    return QFileDialog::getSaveFileName(this, caption, start, kTrackFileFilter);
  };

  if (track) {
    path_ = track->path;
    // Under another decimal mark than the file's the rows are no longer its lines.
    if (!path_.isEmpty()) fileRows_ = track->rows;
    setRows(track->RowsUnderTheMarkInForce());
  } else {
    RowsChanged();
  }
  resize(620, 360);
}

std::vector<TTrackRowTexts> TTrackDialog::rows() const {
  std::vector<TTrackRowTexts> rows;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const auto text = [&](int column) {
      const QTableWidgetItem* item = table_->item(row, column);
      return item != nullptr ? item->text() : QString();
    };
    rows.push_back({text(kDistanceColumn), text(kGradientColumn)});
  }
  return rows;
}

void TTrackDialog::setRows(const std::vector<TTrackRowTexts>& rows) {
  filling_ = true;
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const TTrackRowTexts& texts = rows[static_cast<std::size_t>(row)];
    table_->setItem(row, kDistanceColumn, new QTableWidgetItem(texts.distance));
    table_->setItem(row, kGradientColumn, new QTableWidgetItem(texts.gradient));
  }
  filling_ = false;
  RowsChanged();
}

void TTrackDialog::AddRow() {
  const QList<QTableWidgetSelectionRange> selected = table_->selectedRanges();
  const int row = selected.isEmpty() ? table_->rowCount() : selected.back().bottomRow() + 1;
  filling_ = true;
  table_->insertRow(row);
  const bool first = table_->rowCount() == 1;
  table_->setItem(row, kDistanceColumn, new QTableWidgetItem(first ? QStringLiteral("0") : ""));
  table_->setItem(row, kGradientColumn, new QTableWidgetItem(first ? QStringLiteral("0") : ""));
  filling_ = false;
  table_->setCurrentCell(row, first ? kGradientColumn : kDistanceColumn);
  table_->editItem(table_->currentItem());
  RowsChanged();
}

void TTrackDialog::RemoveRows() {
  std::set<int, std::greater<>> doomed;
  for (const QTableWidgetSelectionRange& range : table_->selectedRanges()) {
    for (int row = range.topRow(); row <= range.bottomRow(); ++row) doomed.insert(row);
  }
  if (doomed.empty() && table_->currentRow() >= 0) doomed.insert(table_->currentRow());
  for (int row : doomed) table_->removeRow(row);
  RowsChanged();
}

QString TTrackDialog::StartPath() const {
  return path_.isEmpty() ? folder_ : path_;
}

void TTrackDialog::Load() {
  const QString path = askFileToRead(QStringLiteral("Wczytaj plik trasy"), StartPath());
  if (!path.isEmpty()) LoadFile(path);
}

// The file is read and checked whole before a row changes; its lines become the rows as written.
void TTrackDialog::LoadFile(const QString& path) {
  const tebus::TBoundedText file = tebus::ReadBoundedText(path.toStdString(), kTrackFileTexts);
  const std::vector<tebus::TTrackSegment> lines = tebus::ParseTrackLines(file.bytes, file.name);
  std::vector<TTrackRowTexts> rows;
  for (const tebus::TTrackSegment& line : lines) {
    rows.push_back({FromCore(line.distanceText), FromCore(line.text)});
  }
  path_ = QFileInfo(path).absoluteFilePath();
  setRows(rows);
  fileRows_ = rows;
  RowsChanged();
}

void TTrackDialog::Save() {
  TrackOfRows(rows());  // a track with a bad row is not written
  const QString start =
      !path_.isEmpty() ? path_ : QDir(folder_).filePath(QStringLiteral("trasa.txt"));
  const QString path = askFileToWrite(QStringLiteral("Zapisz plik trasy"), start);
  if (!path.isEmpty()) SaveFile(path);
}

// Written whole or not at all; the file is the one the user named.
void TTrackDialog::SaveFile(const QString& path) {
  const std::vector<TTrackRowTexts> rows = this->rows();
  TrackOfRows(rows);
  WriteWholeFileAt(path, TrackFileText(rows));
  path_ = QFileInfo(path).absoluteFilePath();
  fileRows_ = rows;
  RowsChanged();
}

void TTrackDialog::Use() {
  const std::vector<TTrackRowTexts> rows = this->rows();
  TWindowTrack track = TrackOfRows(rows);
  if (!path_.isEmpty() && rows == fileRows_) track.path = path_;
  chosen_ = std::move(track);
  accept();
}

void TTrackDialog::UseNone() {
  chosen_.reset();
  accept();
}

QString TTrackDialog::errorText() const {
  return error_->isHidden() ? QString() : error_->text();
}

void TTrackDialog::ShowError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

void TTrackDialog::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const ETrackRowError& error) {
    ShowError(FromCore(error.windowMessage()));
    table_->selectRow(error.row() - 1);
  } catch (const tebus::Exception& error) {
    ShowError(FromCore(error.windowMessage()));
  }
}

// Every change of the rows: the error of an earlier action goes, the file line says whether the
// rows are still the file's, and the chart shows them when they make a track.
void TTrackDialog::RowsChanged() {
  ShowError({});
  if (path_.isEmpty()) {
    file_->setText(QStringLiteral("Plik trasy: brak"));
  } else {
    file_->setText(QStringLiteral("Plik trasy: ") + QFileInfo(path_).fileName() +
                   (rows() == fileRows_ ? QString() : QStringLiteral(" (zmieniona)")));
  }
  file_->setToolTip(path_);
  Redraw();
}

void TTrackDialog::Redraw() {
  chartPoints_.clear();
  std::optional<TWindowTrack> track;
  try {
    track = TrackOfRows(rows());
  } catch (const tebus::Exception&) {
    track.reset();  // drawn again once every row is right
  }
  if (track) {
    const std::vector<tebus::TTrackSegment>& segments = track->profile.segments();
    const double last = segments.back().start;
    const double end = last + std::max(kLeastRunOut, last * kRunOutShare);
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const double from = segments[i].start;
      const double to = i + 1 < segments.size() ? segments[i + 1].start : end;
      chartPoints_ << QPointF(from, segments[i].gradient) << QPointF(to, segments[i].gradient);
    }
  }
  QVector<double> x, y;
  for (const QPointF& point : chartPoints_) {
    x << point.x();
    y << point.y();
  }
  chart_->graph(0)->setData(x, y, true);
  const double end = x.isEmpty() ? 1000 : x.back();
  chart_->graph(1)->setData({0, end}, {0, 0}, true);
  chart_->xAxis->setRange(0, end);
  double low = 0, high = 0;
  for (double value : y) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  const double margin = std::max(1.0, (high - low) * 0.1);
  chart_->yAxis->setRange(low - margin, high + margin);
  chart_->replot();
}
