#pragma once

// "Rozrzut…": a small dialog that runs a scatter study of the window's vehicle off the window's
// thread, with a progress bar and a cancel button, and shows the percentiles of the stopping
// distance; the histogram goes to the chart window.

#include <QDialog>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "core/FieldTable.h"
#include "ui/RegionalSettings.h"
#include "ui/ScatterStudy.h"

class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;

class TScatterDialog : public QDialog {
  Q_OBJECT

 public:
  // `vehicle`: a copy of the window's fields taken when the dialog opens.
  TScatterDialog(tebus::FieldTable vehicle, QWidget* parent);
  ~TScatterDialog() override;

  TScatterSettings settings() const;
  void setSettings(const TScatterSettings& settings);

  // Starts the study on a worker thread; Cancel() asks it to stop after the samples running now.
  void Start();
  void Cancel();
  bool running() const { return worker_ != nullptr; }
  // The last finished (or cancelled) study.
  const std::optional<TScatterOutcome>& outcome() const { return outcome_; }
  QString resultText() const;

  // Called on the window's thread with the histogram of each finished study.
  std::function<void(const tebus::charts::ChartData&)> showHistogram;

 Q_SIGNALS:
  void studyEnded();

 private:
  void Finished();
  void reject() override;

  tebus::FieldTable vehicle_;
  QSpinBox* samples_;
  QSpinBox* seed_;
  QDoubleSpinBox* pressure_;
  QDoubleSpinBox* efficiency_;
  QDoubleSpinBox* mass_;
  QPushButton* start_;
  QPushButton* cancel_;
  QProgressBar* progress_;
  QLabel* result_;

  QThread* worker_ = nullptr;
  std::atomic<bool> cancelRequested_{false};
  TScatterSettings running_;
  std::optional<TRegionalMarkHold> markHold_;  // while the study runs
  std::optional<TScatterOutcome> outcome_;
  std::string error_;
};
