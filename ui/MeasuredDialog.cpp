#include "ui/MeasuredDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "charts/MeasuredChart.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "ui/HandlerErrors.h"

namespace {

using namespace tebus::analysis;

// A record that cannot be read, in the window's words.
const tebus::TVehicleFileReadTexts kRecordTexts{
    .standardInput = {},
    .unreadable = [](const std::string& name) { return name; },
    .oversized = [](const std::string& name) { return name; },
    .deviceReason = "urządzenie, nie zapis pomiaru",
    .oversizedReason = "plik większy niż 64 MiB, to nie jest zapis jednego hamowania",
    .systemReason = [](int error) { return qt_error_string(error).toStdString(); },
};

}  // namespace

TMeasuredDialog::TMeasuredDialog(tebus::VehicleDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
  setWindowTitle(QStringLiteral("Pomiary hamowania"));
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  auto* choose = new QPushButton(QStringLiteral("Wybierz zapisy…"), this);
  choose->setObjectName("MeasuredChoose");
  choose->setToolTip(QStringLiteral(
      "Zapisy próby hamowania: CSV lub TSV (przecinek, średnik, tabulator), przecinek lub kropka "
      "dziesiętna, UTF-8, UTF-16, Windows-1250 lub Latin-1; kolumny czas, prędkość, droga, "
      "cylinder, przewód"));
  connect(choose, &QPushButton::clicked, this, [this] { RunHandler([this] { ChooseRecords(); }); });
  files_ = new QLabel(QStringLiteral("(nie wybrano zapisów)"), this);
  files_->setObjectName("MeasuredFiles");
  files_->setWordWrap(true);
  fileRow->addWidget(choose);
  fileRow->addWidget(files_, 1);
  layout->addLayout(fileRow);

  auto* form = new QFormLayout;
  nominal_ = new QLineEdit(this);
  nominal_->setObjectName("MeasuredNominal");
  nominal_->setToolTip(QStringLiteral(
      "Drogi skorygowane do tej prędkości metodą czasu zastępczego: s_n = v_n·te + (s − v·te)·"
      "(v_n / v)²; λ przy tej prędkości. Puste: bez korekty"));
  form->addRow(QStringLiteral("Prędkość nominalna [km/h]"), nominal_);
  gradient_ = new QLineEdit(this);
  gradient_->setObjectName("MeasuredGradient");
  gradient_->setToolTip(QStringLiteral(
      "Pochylenie toru prób (‰, dodatnie pod górę): drogi sprowadzone na tor poziomy, model "
      "hamuje na tym pochyleniu. Puste: tor poziomy"));
  form->addRow(QStringLiteral("Pochylenie [‰]"), gradient_);
  fit_ = new QLineEdit(QStringLiteral("FrictionScale"), this);
  fit_->setObjectName("MeasuredFit");
  fit_->setToolTip(QStringLiteral(
      "Pola dopasowywane metodą najmniejszych kwadratów do dróg hamowania, po przecinku: "
      "FrictionScale, RiggingEfficiency, MaxCylinderPressure…"));
  form->addRow(QStringLiteral("Pola do dopasowania"), fit_);
  for (QLineEdit* edit : {nominal_, gradient_, fit_}) edit->setMaximumWidth(320);
  layout->addLayout(form);

  table_ = new QPlainTextEdit(this);
  table_->setObjectName("MeasuredTable");
  table_->setReadOnly(true);
  table_->setLineWrapMode(QPlainTextEdit::NoWrap);
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  table_->setToolTip(QStringLiteral(
      "v0 — prędkość początkowa; s, t — droga i czas hamowania; ta, tf — czas zwłoki i "
      "napełniania cylindra; te, ae — zastępczy czas odpowiedzi i opóźnienie (EN 14531-1); am — "
      "średnie opóźnienie v0²/(2s); λ — procent masy hamującej (UIC 544-1) z drogi "
      "skorygowanej; s model — hamowanie pojazdu okna od tej samej v0; Δs — model minus pomiar"));
  layout->addWidget(table_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  evaluate_ = buttons->addButton(QStringLiteral("Oceń"), QDialogButtonBox::ActionRole);
  evaluate_->setToolTip(QStringLiteral("Ocena zapisów i hamowanie pojazdu okna od ich v0"));
  fitButton_ = buttons->addButton(QStringLiteral("Dopasuj"), QDialogButtonBox::ActionRole);
  fitButton_->setToolTip(QStringLiteral("Dopasowanie pól do dróg hamowania zapisów"));
  chart_ = buttons->addButton(QStringLiteral("Wykres"), QDialogButtonBox::ActionRole);
  chart_->setToolTip(
      QStringLiteral("Zapisy i hamowanie modelu w oknie wykresu: prędkość, droga, cylinder"));
  apply_ = buttons->addButton(QStringLiteral("Zastosuj dopasowanie"), QDialogButtonBox::ActionRole);
  apply_->setToolTip(
      QStringLiteral("Wpisuje dopasowane wartości do pojazdu jako jeden krok (Cofnij go odwraca)"));
  for (QPushButton* button : {evaluate_, fitButton_, chart_, apply_}) button->setEnabled(false);
  connect(evaluate_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { Evaluate(false); }); });
  connect(fitButton_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { Evaluate(true); }); });
  connect(chart_, &QPushButton::clicked, this, [this] {
    RunHandler([this] {
      if (analysis_ && showChart)
        showChart(tebus::charts::MeasuredOverlayChart(records_, *analysis_));
    });
  });
  connect(apply_, &QPushButton::clicked, this, [this] { RunHandler([this] { ApplyFit(); }); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(1100, 520);
}

void TMeasuredDialog::ChooseRecords() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Zapisy prób hamowania"), QString(),
      QStringLiteral("Zapisy (*.csv *.tsv *.txt);;Wszystkie pliki (*)"));
  if (!paths.isEmpty()) SetRecords(paths);
}

void TMeasuredDialog::SetRecords(const QStringList& paths) {
  std::vector<TMeasuredRecord> records;
  for (const QString& path : paths) {
    records.push_back(ReadMeasuredRecord(path.toStdString(), kRecordTexts));
  }
  records_ = std::move(records);
  paths_ = paths;
  QStringList names;
  for (const QString& path : paths) names << QFileInfo(path).fileName();
  files_->setText(names.join(QStringLiteral(", ")));
  Evaluate(false);
}

std::optional<double> TMeasuredDialog::NumberIn(QLineEdit& edit, const char* what) const {
  const std::string text = edit.text().trimmed().toStdString();
  if (text.empty()) return std::nullopt;
  try {
    return static_cast<double>(tebus::ParseDecimal(text).value());
  } catch (const tebus::EConvertError&) {
    throw tebus::Exception(std::string(what) + ": '" + text + "' nie jest liczbą");
  }
}

void TMeasuredDialog::Evaluate(bool fit) {
  if (records_.empty()) throw tebus::Exception("Najpierw wybierz zapisy pomiarów.");
  TMeasuredRequest request;
  request.evaluation.nominalSpeed = NumberIn(*nominal_, "Prędkość nominalna");
  request.evaluation.gradient = NumberIn(*gradient_, "Pochylenie");
  if (fit) {
    request.fit = fit_->text().trimmed().toStdString();
    if (request.fit.empty()) throw tebus::Exception("Podaj pola do dopasowania.");
  }
  // A copy of the vehicle as it stands: edits made while the dialog is open reach the next
  // evaluation, not this one.
  analysis_ = AnalyseRecords(records_, document_.Snapshot(), request);
  ShowAnalysis();
}

void TMeasuredDialog::ShowAnalysis() {
  const QString text = QString::fromStdString(MeasuredTableText(*analysis_));
  table_->setPlainText(text);
  // As wide as the table, within the screen: a wider one scrolls.
  const QFontMetrics metrics(table_->font());
  int widest = 0;
  for (const QString& line : text.split('\n')) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  const QRect free =
      (screen() != nullptr ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
  if (widest + 60 > width()) resize(std::min(widest + 60, free.width() * 9 / 10), height());
  evaluate_->setEnabled(true);
  fitButton_->setEnabled(true);
  chart_->setEnabled(static_cast<bool>(showChart));
  apply_->setEnabled(analysis_->fit.has_value());
}

void TMeasuredDialog::ApplyFit() {
  if (!analysis_ || !analysis_->fit) throw tebus::Exception("Najpierw dopasuj pola.");
  {
    const tebus::TDocumentStep step(document_);
    for (std::size_t i = 0; i < analysis_->fitted.size(); ++i) {
      document_.WriteText(analysis_->fitted[i].field, FittedValueText(analysis_->fit->values[i]));
    }
  }
  apply_->setEnabled(false);
}

QString TMeasuredDialog::tableText() const {
  return table_->toPlainText();
}
