#include "ui/EtcsDialog.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "charts/ChartDrawing.h"
#include "charts/EtcsChart.h"
#include "core/DecimalText.h"
#include "core/Fields.h"

namespace {

using tebus::etcs::TBrakePosition;
using tebus::etcs::TTrainCategory;

// A number typed into a setting, with the window's decimal mark; above 0.
double SettingNumber(const QLineEdit& edit, const QString& name) {
  const std::string text = edit.text().trimmed().toStdString();
  try {
    const double value = static_cast<double>(tebus::ParseDecimal(text).value());
    if (std::isfinite(value) && value > 0) return value;
  } catch (const tebus::EConvertError&) {
  }
  throw tebus::Exception(QStringLiteral("„%1”: potrzebna liczba większa od 0, nie „%2”.")
                             .arg(name, edit.text())
                             .toStdString());
}

QLineEdit* NumberEdit(const QString& text, const QString& tip, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setToolTip(tip);
  return edit;
}

// "0,7" with the mark of the moment.
QString Number(double value, int digits) {
  return QString::fromStdString(tebus::FormatFixed(value, {.precision = 15, .digits = digits}));
}

}  // namespace

TEtcsDialog::TEtcsDialog(tebus::FieldTable vehicle, std::string name, QString vehicleOption,
                         QWidget* parent)
    : QDialog(parent),
      vehicle_(std::move(vehicle)),
      name_(std::move(name)),
      vehicleOption_(std::move(vehicleOption)) {
  setWindowTitle(QStringLiteral("ETCS — model konwersji"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left);

  auto* form = new QFormLayout;
  lambda_ = NumberEdit(QString(),
                       QStringLiteral("Procent masy hamującej λ pociągu; pusty: λ pojazdu z jego "
                                      "hamowania (UIC 544-1, pojazd; od 100 km/h, gdy "
                                      "„Prędkość” nie ma zależności)"),
                       this);
  lambda_->setPlaceholderText(QStringLiteral("z hamowania pojazdu"));
  form->addRow(QStringLiteral("λ [%]"), lambda_);
  length_ = NumberEdit(QStringLiteral("400"),
                       QStringLiteral("Długość pociągu w metrach: wchodzi do czasów narastania "
                                      "siły hamowania i do pochylenia pod pociągiem"),
                       this);
  form->addRow(QStringLiteral("Długość pociągu [m]"), length_);
  position_ = new QComboBox(this);
  position_->addItems({QStringLiteral("pojazdu"), QStringLiteral("P"), QStringLiteral("G")});
  position_->setToolTip(
      QStringLiteral("Nastawienie hamulca: „pojazdu” — G przy nastawieniu G pojazdu, inaczej P"));
  form->addRow(QStringLiteral("Nastawienie"), position_);
  category_ = new QComboBox(this);
  category_->addItems({QStringLiteral("pasażerski"), QStringLiteral("towarowy")});
  category_->setToolTip(QStringLiteral("Rodzaj pociągu, od którego zależą czasy narastania"));
  form->addRow(QStringLiteral("Pociąg"), category_);
  kv_ = NumberEdit(Number(0.7, 1), QStringLiteral("Współczynnik korekcyjny Kv_int"), this);
  kr_ = NumberEdit(Number(0.9, 1), QStringLiteral("Współczynnik korekcyjny Kr_int"), this);
  kt_ = NumberEdit(Number(1.1, 1),
                   QStringLiteral("Współczynnik Kt_int czasu narastania hamulca nagłego"), this);
  form->addRow(QStringLiteral("Kv_int"), kv_);
  form->addRow(QStringLiteral("Kr_int"), kr_);
  form->addRow(QStringLiteral("Kt_int"), kt_);
  left->addLayout(form);
  auto* compute = new QPushButton(QStringLiteral("Oblicz"), this);
  compute->setDefault(true);
  compute->setToolTip(QStringLiteral(
      "Hamuje pojazd od „Prędkości” okna na jego pochyleniu i liczy model ETCS dla tego λ"));
  connect(compute, &QPushButton::clicked, this, [this] { Compute(); });
  left->addWidget(compute);
  error_ = new QLabel(this);
  error_->setObjectName("EtcsError");
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  error_->setWordWrap(true);
  error_->setVisible(false);
  left->addWidget(error_);
  table_ = new QPlainTextEdit(this);
  table_->setObjectName("EtcsTable");
  table_->setReadOnly(true);
  table_->setLineWrapMode(QPlainTextEdit::NoWrap);
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  table_->setMinimumWidth(560);
  table_->setToolTip(QStringLiteral(
      "Model konwersji ETCS (SUBSET-026-3): V_lim, opóźnienia stopniami prędkości, czasy "
      "narastania (cm0 do zatrzymania, cmt do prędkości docelowej), T_be; drogi hamowania modelu "
      "i symulacji z zapasem modelu przy zatrzymaniu"));
  left->addWidget(table_, 1);
  command_ = new QLabel(this);
  command_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  command_->setWordWrap(true);
  command_->setToolTip(QStringLiteral("Polecenie wiersza poleceń, które drukuje te same liczby"));
  left->addWidget(command_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  left->addWidget(buttons);

  chartArea_ = new QVBoxLayout;
  layout->addLayout(chartArea_, 1);
  resize(1260, 720);
  Compute();
}

tebus::analysis::TEtcsSettings TEtcsDialog::Settings() const {
  tebus::analysis::TEtcsSettings settings;
  if (!lambda_->text().trimmed().isEmpty()) settings.Lambda = SettingNumber(*lambda_, "λ");
  settings.Length = SettingNumber(*length_, QStringLiteral("Długość pociągu"));
  if (position_->currentIndex() == 1) settings.Position = TBrakePosition::P;
  if (position_->currentIndex() == 2) settings.Position = TBrakePosition::G;
  settings.Category =
      category_->currentIndex() == 1 ? TTrainCategory::Freight : TTrainCategory::Passenger;
  settings.Factors.Kv = SettingNumber(*kv_, "Kv_int");
  settings.Factors.Kr = SettingNumber(*kr_, "Kr_int");
  settings.Factors.Kt = SettingNumber(*kt_, "Kt_int");
  return settings;
}

void TEtcsDialog::Compute() {
  try {
    const tebus::analysis::TEtcsSettings settings = Settings();
    const tebus::analysis::TEtcsComparison comparison =
        tebus::analysis::CompareWithEtcs(vehicle_, settings);
    error_->setVisible(false);
    error_->clear();
    table_->setPlainText(QString::fromStdString(tebus::analysis::EtcsTableText(comparison)));
    chart_ = tebus::charts::EtcsChart(name_, comparison);
    QString command =
        QStringLiteral("tebus-cli etcs --decimal-mark %1 --speed %2 --length %3")
            .arg(QString::fromStdString(tebus::DecimalMark()),
                 QString::fromStdString(vehicle_.ReadText(tebus::TTestSettings::TestSpeed)),
                 length_->text().trimmed());
    if (settings.Lambda) command += QStringLiteral(" --lambda ") + lambda_->text().trimmed();
    if (settings.Position) command += QStringLiteral(" --position ") + position_->currentText();
    if (settings.Category == TTrainCategory::Freight)
      command += QStringLiteral(" --category freight");
    command += QStringLiteral(" --kv %1 --kr %2 --kt %3")
                   .arg(kv_->text().trimmed(), kr_->text().trimmed(), kt_->text().trimmed());
    command += vehicleOption_.isEmpty()
                   ? QStringLiteral(" (pojazd okna: zapisany jako plik, --vehicle PLIK)")
                   : ' ' + vehicleOption_;
    command_->setText(command);
  } catch (const tebus::Exception& error) {
    error_->setText(QString::fromStdString(error.windowMessage()));
    error_->setVisible(true);
    table_->clear();
    command_->clear();
    chart_ = {};
  }
  if (plot_ != nullptr) {
    chartArea_->removeWidget(plot_);
    delete plot_;
    plot_ = nullptr;
  }
  if (chart_.stops.empty()) return;
  // The drawing expects an empty plot: a new one replaces the old.
  plot_ = new QCustomPlot(this);
  plot_->setObjectName("EtcsChart");
  plot_->setMinimumSize(560, 420);
  tebus::charts::DrawChart(*plot_, chart_);
  chartArea_->addWidget(plot_, 1);
  plot_->replot();
}

QString TEtcsDialog::tableText() const {
  return table_->toPlainText();
}

QString TEtcsDialog::errorText() const {
  return error_->text();
}

QString TEtcsDialog::commandText() const {
  return command_->text();
}
