#pragma once

// "Pomiary…": recorded stops beside the window's vehicle, as `tebus-cli measured` shows them:
// records chosen, their evaluation and the model's stops in the table, the overlay in the chart
// window, a fit of chosen fields, and the fitted values applied to the vehicle as one step of
// undo. The dialog reads the vehicle document (a copy of it per evaluation) and writes it only
// when asked to apply a fit.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/MeasuredAnalysis.h"
#include "charts/ChartData.h"
#include "core/VehicleDocument.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TMeasuredDialog : public QDialog {
  Q_OBJECT

 public:
  TMeasuredDialog(tebus::VehicleDocument& document, QWidget* parent);

  // "Wybierz zapisy…": asks for the records; the tests call SetRecords.
  void ChooseRecords();
  // Reads the records (a bad one raises, naming its line) and evaluates them.
  void SetRecords(const QStringList& paths);
  // "Oceń": the records evaluated beside the vehicle as it stands; "Dopasuj": with the fit of the
  // fields typed under "Pola".
  void Evaluate(bool fit);
  // "Zastosuj": the fitted values written into the vehicle, one step of undo.
  void ApplyFit();

  QString tableText() const;
  QLineEdit& nominalEdit() { return *nominal_; }
  QLineEdit& gradientEdit() { return *gradient_; }
  QLineEdit& fitEdit() { return *fit_; }
  QPushButton& applyButton() { return *apply_; }

  // "Wykres": the overlay goes to the chart window.
  std::function<void(const tebus::charts::ChartData&)> showChart;

 private:
  std::optional<double> NumberIn(QLineEdit& edit, const char* what) const;
  void ShowAnalysis();

  tebus::VehicleDocument& document_;
  QStringList paths_;
  std::vector<tebus::analysis::TMeasuredRecord> records_;
  std::optional<tebus::analysis::TMeasuredAnalysis> analysis_;
  QLabel* files_;
  QLineEdit* nominal_;
  QLineEdit* gradient_;
  QLineEdit* fit_;
  QPlainTextEdit* table_;
  QPushButton* evaluate_;
  QPushButton* fitButton_;
  QPushButton* chart_;
  QPushButton* apply_;
};
