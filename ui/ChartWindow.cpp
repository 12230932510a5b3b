#include "ui/ChartWindow.h"

#include <qcustomplot.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "charts/ChartDrawing.h"
#include "charts/ChartFile.h"
#include "core/Errors.h"
#include "ui/HandlerErrors.h"

namespace {

using tebus::charts::ChartData;
using tebus::charts::ChartKind;

constexpr QSize kInitialSize(720, 520);

}  // namespace

TChartWindow::TChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), layout_(new QVBoxLayout(this)) {
  setWindowTitle(QStringLiteral("Wykres"));
  resize(kInitialSize);
  auto* buttons = new QHBoxLayout;
  keep_ = new QPushButton(QStringLiteral("Zachowaj serię"), this);
  keep_->setToolTip(QStringLiteral("Zostawia tę serię na wykresie, by porównać z następnymi"));
  drop_ = new QPushButton(QStringLiteral("Usuń zachowane"), this);
  auto* save = new QPushButton(QStringLiteral("Zapisz…"), this);
  save->setToolTip(QStringLiteral("Zapisuje wykres jako PNG, SVG lub PDF"));
  buttons->addWidget(keep_);
  buttons->addWidget(drop_);
  buttons->addStretch();
  buttons->addWidget(save);
  layout_->addLayout(buttons);
  connect(keep_, &QPushButton::clicked, this, [this] { RunHandler([this] { KeepSeries(); }); });
  connect(drop_, &QPushButton::clicked, this, [this] { RunHandler([this] { DropKeptSeries(); }); });
  connect(save, &QPushButton::clicked, this, [this] { RunHandler([this] { AskAndSave(); }); });
  Redraw();
}

void TChartWindow::ShowRun(const ChartData& run) {
  run_ = run;
  Redraw();
}

void TChartWindow::KeepSeries() {
  if (run_.kind != ChartKind::Series || run_.series.empty()) return;
  kept_.push_back(run_.series.front());
  Redraw();
}

void TChartWindow::DropKeptSeries() {
  kept_.clear();
  Redraw();
}

// A series is drawn over the kept ones; a single test's history has axes of its own and is
// drawn alone.
void TChartWindow::Redraw() {
  chart_ = run_;
  if (run_.kind == ChartKind::Series) {
    chart_.series.insert(chart_.series.begin(), kept_.begin(), kept_.end());
  }
  keep_->setEnabled(run_.kind == ChartKind::Series && !run_.series.empty());
  drop_->setEnabled(!kept_.empty());
  // The drawing expects an empty plot: a new one replaces the old.
  auto* plot = new QCustomPlot(this);
  tebus::charts::DrawChart(*plot, chart_);
  if (plot_ != nullptr) {
    // The layout hands back the old plot's item, which is ours to delete.
    delete layout_->replaceWidget(plot_, plot);
    delete plot_;
  } else {
    layout_->insertWidget(0, plot, 1);
  }
  plot_ = plot;
  plot_->replot();
}

void TChartWindow::SaveAs(const QString& path) const {
  try {
    tebus::charts::WriteChartFile(chart_, path.toStdString());
  } catch (const std::runtime_error& error) {
    throw tebus::Exception(error.what());
  }
}

void TChartWindow::AskAndSave() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Zapisz wykres"), QStringLiteral("wykres.png"),
      QStringLiteral("Obraz PNG (*.png);;Rysunek SVG (*.svg);;Dokument PDF (*.pdf)"));
  if (path.isEmpty()) return;
  if (!tebus::charts::IsChartFileName(path.toStdString())) {
    throw tebus::Exception("Nazwa pliku wykresu musi kończyć się na .png, .svg lub .pdf: " +
                           path.toStdString());
  }
  SaveAs(path);
}
