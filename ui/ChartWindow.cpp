#include "ui/ChartWindow.h"

#include <qcustomplot.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "charts/ChartDrawing.h"
#include "charts/ChartFile.h"
#include "core/Errors.h"
#include "ui/HandlerErrors.h"

namespace {

using tebus::charts::ChartData;
using tebus::charts::ChartKind;
using tebus::charts::NamedSeries;

constexpr QSize kInitialSize(720, 520);
// Small enough for any screen; the plot lays itself out in whatever room it gets.
constexpr QSize kLeastPlotSize(240, 160);

bool HasTests(const std::vector<NamedSeries>& series) {
  return std::any_of(series.begin(), series.end(),
                     [](const NamedSeries& one) { return !one.tests.empty(); });
}

}  // namespace

TChartWindow::TChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), layout_(new QVBoxLayout(this)) {
  setWindowTitle(QStringLiteral("Wykres"));
  resize(kInitialSize);
  empty_ = new QLabel(QStringLiteral("Brak danych — uruchom test"), this);
  empty_->setObjectName("EmptyChart");
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumSize(kLeastPlotSize);
  layout_->addWidget(empty_, 1);
  auto* buttons = new QHBoxLayout;
  keep_ = new QPushButton(QStringLiteral("Zachowaj serię"), this);
  keep_->setToolTip(QStringLiteral(
      "Zostawia tę serię na wykresie, by porównać z następnymi: pod nazwą pliku pojazdu, a gdy "
      "pojazd nie jest plikiem bez zmian, jako „wariant N”"));
  drop_ = new QPushButton(QStringLiteral("Usuń zachowane"), this);
  drop_->setToolTip(QStringLiteral("Usuwa z wykresu wszystkie zachowane serie"));
  save_ = new QPushButton(QStringLiteral("Zapisz…"), this);
  save_->setToolTip(QStringLiteral("Zapisuje wykres jako PNG, SVG lub PDF (strona A4)"));
  buttons->addWidget(keep_);
  buttons->addWidget(drop_);
  buttons->addStretch();
  buttons->addWidget(save_);
  layout_->addLayout(buttons);
  connect(keep_, &QPushButton::clicked, this, [this] { RunHandler([this] { KeepSeries(); }); });
  connect(drop_, &QPushButton::clicked, this, [this] { RunHandler([this] { DropKeptSeries(); }); });
  connect(save_, &QPushButton::clicked, this, [this] { RunHandler([this] { AskAndSave(); }); });
  Redraw();
}

void TChartWindow::ShowRun(const ChartData& run, bool namedByFile) {
  run_ = run;
  runNamedByFile_ = namedByFile;
  Redraw();
}

// A kept series is named by its file when the vehicle was a file as read and no kept series
// has that name yet; otherwise by the order it was kept in.
void TChartWindow::KeepSeries() {
  if (run_.kind != ChartKind::Series || !HasTests(run_.series)) return;
  NamedSeries series = run_.series.front();
  const bool taken = std::any_of(kept_.begin(), kept_.end(),
                                 [&](const NamedSeries& kept) { return kept.name == series.name; });
  if (!runNamedByFile_ || series.name.empty() || taken) {
    series.name = "wariant " + std::to_string(kept_.size() + 1);
  }
  kept_.push_back(std::move(series));
  Redraw();
}

void TChartWindow::DropKeptSeries() {
  kept_.clear();
  Redraw();
}

bool TChartWindow::HasData() const {
  switch (chart_.kind) {
    case ChartKind::Series:
      return HasTests(chart_.series);
    case ChartKind::History:
      return !chart_.history.empty();
    case ChartKind::Histogram:
      return !chart_.histogram.values.empty();
    case ChartKind::Tornado:
      return !chart_.tornado.bars.empty();
    case ChartKind::Stops:
      return !chart_.stops.empty();
    case ChartKind::Overlay:
      return !chart_.histories.empty();
  }
  return false;
}

// The last run's series first, in the colour a lone series has, the kept ones after it in the
// order they were kept, so that each keeps its colour as more are kept. A single test's history
// has axes of its own and is drawn alone.
void TChartWindow::Redraw() {
  chart_ = run_;
  if (run_.kind == ChartKind::Series && !kept_.empty()) {
    if (!chart_.series.empty()) {
      std::string& name = chart_.series.front().name;
      name = (name.empty() ? std::string("seria") : name) + " (bieżąca)";
    }
    chart_.series.insert(chart_.series.end(), kept_.begin(), kept_.end());
  }
  keep_->setEnabled(run_.kind == ChartKind::Series && HasTests(run_.series));
  drop_->setEnabled(!kept_.empty());
  const bool data = HasData();
  save_->setEnabled(data);
  empty_->setVisible(!data);
  if (plot_ != nullptr) {
    layout_->removeWidget(plot_);
    delete plot_;
    plot_ = nullptr;
  }
  if (!data) return;
  // The drawing expects an empty plot: a new one replaces the old.
  plot_ = new QCustomPlot(this);
  plot_->setMinimumSize(kLeastPlotSize);
  tebus::charts::DrawChart(*plot_, chart_);
  layout_->insertWidget(0, plot_, 1);
  plot_->replot();
}

void TChartWindow::SaveAs(const QString& path) const {
  if (!HasData()) throw tebus::Exception("Brak danych do zapisania: najpierw wykonaj test.");
  try {
    tebus::charts::WriteChartFile(chart_, path.toStdString());
  } catch (const std::runtime_error& error) {
    throw tebus::Exception(error.what());
  }
}

void TChartWindow::AskAndSave() {
  if (!HasData()) throw tebus::Exception("Brak danych do zapisania: najpierw wykonaj test.");
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Zapisz wykres"), QStringLiteral("wykres.png"),
      QStringLiteral("Obraz PNG (*.png);;Rysunek SVG (*.svg);;Dokument PDF, strona A4 (*.pdf)"));
  if (path.isEmpty()) return;
  if (!tebus::charts::IsChartFileName(path.toStdString())) {
    throw tebus::Exception("Nazwa pliku wykresu musi kończyć się na .png, .svg lub .pdf: " +
                           path.toStdString());
  }
  SaveAs(path);
}

void TChartWindow::FitIntoScreen() {
  QScreen* shown = screen();
  if (shown == nullptr) return;
  const QRect free = shown->availableGeometry();
  // The frame of the window manager, once there is one; a guess before the first show.
  QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isEmpty()) frame = QSize(8, 32);
  const QSize most = (free.size() - frame).expandedTo(minimumSizeHint());
  if (width() > most.width() || height() > most.height()) resize(size().boundedTo(most));
  QRect outer = frameGeometry();
  outer.moveRight(std::min(outer.right(), free.right()));
  outer.moveBottom(std::min(outer.bottom(), free.bottom()));
  outer.moveLeft(std::max(outer.left(), free.left()));
  outer.moveTop(std::max(outer.top(), free.top()));
  if (outer.topLeft() != frameGeometry().topLeft()) move(outer.topLeft());
}

void TChartWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitIntoScreen();
}
