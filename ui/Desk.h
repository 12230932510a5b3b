#pragma once

// The engineer's desk on the "Różne" page: the assessment of the last run, one row of buttons for
// what the original window lacks (vehicle files: open, save, the last five; the chart window;
// the calculation sheet; the CSV export) and a line naming the vehicle's file. The main window's
// three original pages are untouched; the desk reads and writes the vehicle document only.
//
// A run keeps a copy of the inputs it braked: its rows, assessment, chart, export and sheet
// belong to that copy, whatever is edited after it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartData.h"
#include "core/Assessment.h"
#include "core/FieldTable.h"
#include "core/ResultCsv.h"
#include "core/VehicleDocument.h"
#include "ui/RunRecording.h"
#include "ui/TrackDialog.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TAssessmentTable;
class TChartWindow;
class TComparisonDialog;
class TMeasuredDialog;

// What to do with unsaved changes before the vehicle is replaced or the window closes.
enum class TUnsavedAnswer { Save, Discard, Cancel };

class TDesk : public QObject {
  Q_OBJECT

 public:
  // Puts the table, the buttons and the file line on `page`; `window` parents the dialogs and
  // the chart window.
  TDesk(QWidget& page, QWidget& window, tebus::VehicleDocument& document);
  ~TDesk() override;

  // The window's actions the "Plik" menu offers beside its own entries (open, save, save as,
  // undo, redo): the same actions, so that each key is declared once.
  void UseActions(const QList<QAction*>& actions);

  // Before a run: the copy of the document it brakes (`inputs`, kept for the sheet and the
  // export) and a probe that records the run.
  std::unique_ptr<TRunRecording> PrepareRun(const tebus::FieldTable& inputs);
  // After a run, also a failed one: the assessment, the chart and the sheet show what was
  // computed.
  void RunEnded(TRunRecording& run);

  // Vehicle files. The variants without a path ask for one; Open asks about unsaved changes
  // first, OpenFile does not.
  void Open();
  void OpenFile(const QString& path);
  void Save();
  void SaveAs();
  void SaveFile(const QString& path);
  QString currentFile() const;
  bool HasUnsavedChanges() const { return document_.unsaved(); }
  // Whether the vehicle may be replaced (a file opened, a preset) or the window close: true when
  // nothing is unsaved or the user saved or discarded the changes.
  bool MayReplaceFields();
  bool MayClose() { return MayReplaceFields(); }
  // Asks the user; the tests answer instead.
  std::function<TUnsavedAnswer()> askAboutUnsaved;
  // Asks for the name of a file to write: the dialog's caption, the name (and folder) it starts
  // with, the file types offered; `chosen` holds the type chosen, the first offered on entry.
  // An empty name is a cancel. The tests answer instead.
  std::function<QString(const QString& caption, const QString& start, const QStringList& types,
                        QString* chosen)>
      askFileToWrite;
  // Asked before a sheet or an export of a run whose vehicle was edited after it, with the line
  // that says so; true goes on. The tests answer instead.
  std::function<bool(const QString& line)> confirmEditedAfterRun;

  // The file line: "Plik: wagon.txt (zmieniony)".
  void ShowDocumentState();
  QLabel& fileLine() { return *fileLine_; }
  // Closes the desk's own windows, as the main window closes.
  void CloseWindows();

  // The chart window, shown and raised.
  void ShowChart();
  TChartWindow& chartWindow() { return *chartWindow_; }
  // The sheet's title block (document number, names, dates), asked for and kept in the user's
  // settings; false when the user cancelled.
  bool EditTitleBlock();
  // The calculation sheet of the last run as PDF, with the kept title block; the variant without
  // a path asks for one (and, before the first sheet, for the title block).
  void WriteSheet();
  void WriteSheetFile(const QString& path);

  // The last run's rows with their assessment figures as CSV, the bytes `tebus-cli run --format
  // csv [--csv-style excel-pl]` prints for the same vehicle; the variant without a path asks for
  // one in the vehicle file's folder, with the style as the file type.
  void ExportCsv();
  void ExportCsvFile(const QString& path, tebus::ECsvStyle style = tebus::ECsvStyle::Rfc4180);
  // The styles the export offers, as the file dialog's types: the spreadsheet's first when
  // numbers are written with a decimal comma.
  struct TCsvChoice {
    QString filter;
    tebus::ECsvStyle style;
  };
  static std::vector<TCsvChoice> CsvChoices();

  // "Porównaj…": vehicle files braked alone from the window's "Prędkość" (a series under
  // "Wykres") as `tebus-cli compare` does, shown as its table; after a series their distance
  // curves are overlaid in the chart window under the files' names. The variant without paths
  // asks.
  void Compare();
  void CompareFiles(const QStringList& paths);
  // The comparison's dialog, once there has been one.
  TComparisonDialog* comparisonDialog() { return comparison_; }
  // "Pomiary…": recorded stops beside the vehicle, the fit and its applying (TMeasuredDialog).
  void Measured();
  TMeasuredDialog* measuredDialog() { return measured_; }
  // "Rozrzut…": the scatter study dialog of the vehicle as it stands.
  void Scatter();
  // "ETCS…": the ETCS conversion model of the vehicle as it stands beside its simulated stop.
  void Etcs();
  // "Skład…": a train of vehicle files braked through its pipe, from the window's "Prędkość"
  // and "Wykres"; a series' curves go to the chart window.
  void Train();
  // "O programie…": version, build and libraries.
  void ShowAbout();

  // "Trasa…": the gradient profile the window's runs brake on (TrackDialog.h), kept for the
  // session; none: the field "Pochylenie" gives the gradient.
  void ChooseTrack();
  const std::optional<TWindowTrack>& track() const { return track_; }
  void SetTrack(std::optional<TWindowTrack> track);
  // The track a run of `inputs` brakes on, none without one; raises ETrackBesideGradient when
  // the field "Pochylenie" gives a gradient beside it.
  const tebus::TTrackProfile* RunTrack(tebus::FieldTable& inputs) const;
  // Told the name of the track now in use (TWindowTrack::Name), empty for none.
  std::function<void(const QString& track)> trackChanged;
  // The line on the page that names the track in use; hidden without one.
  QLabel& trackLine() { return *trackLine_; }

  TAssessmentTable& table() { return *table_; }

 private:
  // What a run braked and computed, for the sheet and the export.
  struct TRunRecord {
    tebus::FieldTable inputs;
    QString time;  // "14:03:12"
    std::string vehicleName;
    bool namedByFile = false;  // the vehicle is its file as read, and named by it
    std::string hashSubject;   // charts::FileHashSubject or charts::kVehicleTextHashSubject
    std::string hash;
    std::vector<tebus::TTestAssessment> tests;
    bool series = false;
    tebus::charts::ChartData chart;
    std::optional<TWindowTrack> track;  // what the run braked on in place of the field's gradient
  };

  void AddButtons(QWidget& page);
  bool InputsAreTheFile(tebus::FieldTable& inputs) const;
  void FillFileMenu();
  void Remember(const QString& path);
  // Whether a sheet or an export of the last run may go on: there is one, and it was made of the
  // vehicle as it stands or the user goes on all the same.
  bool MayWriteRunResults(const QString& what);
  QString EditedAfterRunLine() const;

  QWidget& window_;
  tebus::VehicleDocument& document_;
  TAssessmentTable* table_;
  QMenu* fileMenu_ = nullptr;
  QList<QAction*> fileActions_;
  QLabel* fileLine_ = nullptr;
  QLabel* trackLine_ = nullptr;
  std::optional<TWindowTrack> track_;
  std::unique_ptr<TChartWindow> chartWindow_;
  TComparisonDialog* comparison_ = nullptr;  // a child of the window
  TMeasuredDialog* measured_ = nullptr;      // a child of the window

  std::optional<TRunRecord> pendingRun_;  // between PrepareRun and RunEnded
  std::optional<TRunRecord> lastRun_;
};
