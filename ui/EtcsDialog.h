#pragma once

// "ETCS…": the ETCS conversion model of the window's vehicle beside its simulated stop, as
// `tebus-cli etcs` computes and prints it (analysis/EtcsComparison.h): λ (the vehicle's own from
// its run unless one is typed), the train's length, brake position and category and the
// correction factors in, the model's figures, the stops' distances with their margins and their
// chart out.

#include <QDialog>

#include "analysis/EtcsComparison.h"
#include "charts/ChartData.h"
#include "core/FieldTable.h"

class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

class TEtcsDialog : public QDialog {
  Q_OBJECT

 public:
  // `vehicle`: a copy of the window's fields taken when the dialog opens (its test speed and
  // gradient too); `name`: the vehicle as the chart names it; `vehicleOption`: how the command
  // line names the same vehicle ("--vehicle wagon.txt"), empty when it is no file as read.
  TEtcsDialog(tebus::FieldTable vehicle, std::string name, QString vehicleOption, QWidget* parent);

  // Computes with the settings typed and shows the figures and the chart; a setting that does
  // not read, or a λ the run cannot give, is shown in red instead.
  void Compute();

  QString tableText() const;
  QString errorText() const;
  QString commandText() const;
  // The chart shown; empty before a comparison.
  const tebus::charts::ChartData& chart() const { return chart_; }
  // The settings' fields, for a test to fill in.
  QLineEdit* lambdaEdit() const { return lambda_; }
  QLineEdit* lengthEdit() const { return length_; }

 private:
  tebus::analysis::TEtcsSettings Settings() const;

  tebus::FieldTable vehicle_;
  std::string name_;
  QString vehicleOption_;
  QLineEdit* lambda_;
  QLineEdit* length_;
  QComboBox* position_;
  QComboBox* category_;
  QLineEdit* kv_;
  QLineEdit* kr_;
  QLineEdit* kt_;
  QLabel* error_;
  QPlainTextEdit* table_;
  QLabel* command_;
  QVBoxLayout* chartArea_;
  QCustomPlot* plot_ = nullptr;
  tebus::charts::ChartData chart_;
};
