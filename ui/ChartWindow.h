#pragma once

// "Wykres": a resizable window beside the main window with the chart of the last run, drawn by
// the same code as tebus-cli --plot. After a series it shows braking distance and time against
// the initial speed, after a single test speed, distance and the pressures against time. Series
// kept with "Zachowaj" stay in the chart under their vehicle's name, so variants can be compared
// by eye.

#include <QWidget>
#include <vector>

#include "charts/ChartData.h"

class QCustomPlot;
class QPushButton;
class QVBoxLayout;

class TChartWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TChartWindow(QWidget* parent = nullptr);

  // The chart of the run that just ended (a series of the current vehicle, or one test's history).
  void ShowRun(const tebus::charts::ChartData& run);

  // Keeps the shown series under its vehicle's name; drops every kept one.
  void KeepSeries();
  void DropKeptSeries();

  // What the chart draws now: the kept series and the last run.
  const tebus::charts::ChartData& chart() const { return chart_; }

  // Writes the chart as PNG, SVG or PDF by the extension. Raises tebus::Exception naming the file
  // and the system's reason.
  void SaveAs(const QString& path) const;

 private:
  void Redraw();
  void AskAndSave();

  tebus::charts::ChartData run_;
  std::vector<tebus::charts::NamedSeries> kept_;
  tebus::charts::ChartData chart_;
  QVBoxLayout* layout_;
  QCustomPlot* plot_ = nullptr;
  QPushButton* keep_;
  QPushButton* drop_;
};
