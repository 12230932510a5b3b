#include "ui/FrictionLawDialog.h"

#include <qcustomplot.h>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/Friction.h"
#include "core/FrictionLaw.h"
#include "core/Units.h"

namespace {

constexpr int kPoints = 201;
// The formulas' curves stay in the background: thin and grey, the law drawn over them.
const QColor kFormulaColour(150, 150, 150);
const QColor kLawColour(0, 70, 170);

QString FromCore(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Number(double value, int digits) {
  return tebus::FormatFixed(value, {.precision = 15, .digits = digits});
}

// The speeds of the curves, km/h.
QVector<double> Speeds(double top) {
  QVector<double> speeds;
  for (int i = 0; i < kPoints; ++i) speeds << top * i / (kPoints - 1);
  return speeds;
}

}  // namespace

TFrictionLawDialog::TFrictionLawDialog(const QString& law,
                                       const std::optional<tebus::TFrictionLawRange>& range,
                                       QWidget* parent)
    : QDialog(parent),
      range_(range),
      blockForce_(range ? static_cast<double>(range->maxBlockForce) : 0),
      topSpeed_(range ? std::max(static_cast<double>(range->maxSpeedKmh), 10.0) : 100) {
  setWindowTitle(QStringLiteral("Własne prawo tarcia"));
  auto* layout = new QVBoxLayout(this);
  auto* help = new QLabel(
      QStringLiteral("karwatzki:k1:k2:k3:k4:k5 – μ = k1·(F+k2)/(F+k3)·(V+k4)/(V+k5), F [kN] na "
                     "klocek, V [km/h]\n"
                     "table:v1:μ1/v2:μ2/… – μ liniowo w V między punktami, stałe poza nimi"),
      this);
  layout->addWidget(help);
  auto* form = new QFormLayout;
  edit_ = new QLineEdit(law, this);
  edit_->setObjectName(QStringLiteral("FrictionLawEdit"));
  edit_->setMinimumWidth(420);
  form->addRow(QStringLiteral("Prawo tarcia:"), edit_);
  layout->addLayout(form);
  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("FrictionLawVerdict"));
  verdict_->setWordWrap(true);
  layout->addWidget(verdict_);
  plot_ = new QCustomPlot(this);
  plot_->setMinimumSize(560, 340);
  plot_->xAxis->setLabel(QStringLiteral("Prędkość [km/h]"));
  plot_->yAxis->setLabel(QStringLiteral("Współczynnik tarcia μ"));
  plot_->xAxis->setRange(0, topSpeed_);
  plot_->legend->setVisible(true);
  QFont small = font();
  if (small.pointSizeF() > 0) {
    small.setPointSizeF(small.pointSizeF() * 0.8);
  } else {
    small.setPixelSize(std::max(8, small.pixelSize() * 4 / 5));
  }
  plot_->legend->setFont(small);
  // Beside the curves, not over them: the formulas differ most where the legend would sit.
  plot_->axisRect()->insetLayout()->take(plot_->legend);
  plot_->plotLayout()->addElement(0, 1, plot_->legend);
  plot_->plotLayout()->setColumnStretchFactor(1, 0.001);
  plot_->legend->setRowSpacing(0);
  layout->addWidget(plot_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  take_ = buttons->button(QDialogButtonBox::Ok);
  take_->setText(QStringLiteral("Przyjmij"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  DrawFormulas();
  connect(edit_, &QLineEdit::textChanged, this, [this] { Redraw(); });
  Redraw();
}

QString TFrictionLawDialog::law() const {
  return edit_->text().trimmed();
}

// The ten formulas at the same force ("P10 EU07" at the start of braking, t = 0 s).
void TFrictionLawDialog::DrawFormulas() {
  const QVector<double> speeds = Speeds(topSpeed_);
  for (int material = 0; material < tebus::kBlockMaterialCount; ++material) {
    QVector<double> x, mu;
    for (const double speed : speeds) {
      try {
        const std::optional<float> value = tebus::FrictionCoefficient(
            material, static_cast<float>(speed / tebus::kKilometresPerHourPerMetrePerSecond),
            static_cast<float>(blockForce_), 0.0f);
        if (value && std::isfinite(*value)) {
          x << speed;
          mu << *value;
        }
      } catch (const tebus::Exception&) {
        // A force no formula takes: no point there.
      }
    }
    QCPGraph* graph = plot_->addGraph();
    graph->setData(x, mu, true);
    graph->setPen(QPen(kFormulaColour, 1));
    graph->setName(FromCore(std::string(tebus::BlockMaterialNames()[material])));
  }
}

void TFrictionLawDialog::Redraw() {
  // The formulas' graphs come first; the law's, when there is one, last.
  if (plot_->graphCount() > tebus::kBlockMaterialCount) plot_->removeGraph(plot_->graphCount() - 1);
  const std::string text = law().toStdString();
  const std::string force = Number(blockForce_, 2) + " kN";
  std::optional<tebus::TFrictionLaw> parsed;
  try {
    parsed = tebus::ParseFrictionLaw(text);
  } catch (const tebus::Exception& error) {
    verdict_->setStyleSheet(QStringLiteral("color: #b00000"));
    verdict_->setText(tebus::NoFrictionLaw(text) ? QStringLiteral("Wpisz prawo tarcia.")
                                                 : FromCore(error.windowMessage()));
    take_->setEnabled(false);
    plot_->rescaleAxes();
    plot_->xAxis->setRange(0, topSpeed_);
    plot_->replot();
    return;
  }
  take_->setEnabled(true);
  const QVector<double> speeds = Speeds(topSpeed_);
  QVector<double> mu;
  double least = INFINITY, most = -INFINITY;
  QVector<double> shown;
  for (const double speed : speeds) {
    const auto value =
        static_cast<double>(tebus::FrictionOfLaw<long double>(*parsed, speed, blockForce_));
    if (!std::isfinite(value)) continue;  // a pole: the verdict below names it
    shown << speed;
    mu << value;
    least = std::min(least, value);
    most = std::max(most, value);
  }
  QCPGraph* graph = plot_->addGraph();
  graph->setData(shown, mu, true);
  graph->setPen(QPen(kLawColour, 2.5));
  graph->setName(QStringLiteral("Własne prawo tarcia"));
  if (!range_) {
    verdict_->setStyleSheet({});
    verdict_->setText(
        QStringLiteral("Dane pojazdu nie dają jeszcze sił nacisku klocków; "
                       "prawo sprawdzi test."));
    plot_->rescaleAxes();
    plot_->xAxis->setRange(0, topSpeed_);
    plot_->replot();
    return;
  }
  try {
    tebus::RefuseFrictionLawOutside(*parsed, *range_);
    verdict_->setStyleSheet({});
    verdict_->setText(FromCore("Przy sile na klocek " + force + ": μ od " + Number(least, 3) +
                               " do " + Number(most, 3) + " między 0 a " + Number(topSpeed_, 0) +
                               " km/h."));
  } catch (const tebus::Exception& error) {
    // The run checks the law over all its forces and refuses it; said here before it runs.
    verdict_->setStyleSheet(QStringLiteral("color: #b00000"));
    verdict_->setText(FromCore(error.windowMessage() + " — test odrzuci to prawo."));
  }
  plot_->rescaleAxes();
  plot_->xAxis->setRange(0, topSpeed_);
  const QCPRange mus = plot_->yAxis->range();
  plot_->yAxis->setRange(std::min(0.0, mus.lower), mus.upper * 1.05);
  plot_->replot();
}
