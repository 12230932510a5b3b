#pragma once

// "Skład…": a train of vehicle files braked through its brake pipe, as `tebus-cli train` brakes
// a consist file. The rows are the consist, front first (a vehicle file with its count and
// length, or a mass without a brake), with the pipe's propagation speed, the test speed and the
// series; the run goes off the window's thread with a progress bar and "Przerwij", and shows the
// train's distances, the declared against the simulated percentage and every vehicle's figures.
// After a series the chart window overlays the train's curve on its first vehicle's alone.
// Consists are opened and saved as consist files (core/ConsistFile.h).

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartData.h"
#include "core/ConsistFile.h"
#include "ui/RegionalSettings.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

class TTrainDialog : public QDialog {
  Q_OBJECT

 public:
  // `speed` and `sweep`: the window's "Prędkość" and "Wykres", which the dialog starts with.
  TTrainDialog(const QString& speed, bool sweep, QWidget* parent);
  ~TTrainDialog() override;

  // The rows as a consist: each vehicle's path as the table holds it (absolute), the pipe speed
  // and the test settings. Raises tebus::Exception naming the row whose count, length or mass is
  // no number, and what the consist file's reader refuses (more than 500 vehicles, a train over
  // 1 500 m).
  tebus::TConsist consist() const;
  void setConsist(const tebus::TConsist& consist);
  void AddVehicleFiles(const QStringList& paths);
  void AddUnbraked();
  void RemoveRow();
  void MoveRow(int by);
  // Consist files: paths are written relative to the consist file's folder.
  void OpenConsist(const QString& path);
  void SaveConsist(const QString& path);

  // Reads every file on the window's thread (a bad one raises before anything runs), then brakes
  // the train on a worker thread; Cancel() stops it at its next report.
  void Start();
  void Cancel();
  bool running() const { return worker_ != nullptr; }
  QString resultText() const;
  QTableWidget& table() { return *table_; }

  // Called on the window's thread with the chart of a finished series.
  std::function<void(const tebus::charts::ChartData&)> showChart;
  // Ask for a file to open or save; the tests answer instead.
  std::function<QString(bool save)> askConsistFile;

 Q_SIGNALS:
  void runEnded();

 private:
  struct TRun;
  void AddRow(const tebus::TConsistGroup& group);
  void Finished();
  void reject() override;

  QTableWidget* table_;
  QLineEdit* pipeSpeed_;
  QLineEdit* speed_;
  QCheckBox* sweep_;
  QProgressBar* progress_;
  QPlainTextEdit* result_;
  QPushButton* start_;
  QPushButton* cancel_;
  QThread* worker_ = nullptr;
  std::atomic<bool> cancelRequested_{false};
  std::unique_ptr<TRun> run_;
  std::optional<TRegionalMarkHold> markHold_;  // while the train brakes
  // The settings of an opened consist that the rows do not show, kept for its run and its save.
  std::string gradient_;
  std::string trackPath_;
};
