#pragma once

// "Trasa…": the gradient profile the window's runs brake on in place of the field "Pochylenie".
// The engineer types its segments in a table (from which distance after the braking start, in m,
// which gradient holds, in ‰, positive uphill), or reads them from a track file, the lines
// DISTANCE_M GRADIENT_PERMILLE that `tebus-cli run --track FILE` reads; a small chart shows the
// gradient against the distance. "Bez trasy" gives the field back.
//
// A track is kept for the session only, beside the vehicle and never in its file: a profile
// taken over silently from yesterday would change every result of the vehicle opened today. The
// window names the track in use on the "Różne" page, and the sheet names it among the inputs.

#include <QDialog>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/TrackProfile.h"

class QCustomPlot;
class QLabel;
class QTableWidget;

// One row of the table as typed: the distance from the braking start (m) and the gradient (‰).
struct TTrackRowTexts {
  QString distance;
  QString gradient;
  bool operator==(const TTrackRowTexts&) const = default;
};

// A track the window's runs brake on.
struct TWindowTrack {
  std::vector<TTrackRowTexts> rows;  // as typed or read, under the decimal mark `mark`
  std::string mark;
  tebus::TTrackProfile profile;  // what the rows give
  // The file the rows were read from or written to, while they are its lines; empty otherwise.
  QString path;

  // How the window names it: the file's name, else "trasa: 3 odcinki".
  QString Name() const;
  // The rows under the decimal mark in force.
  std::vector<TTrackRowTexts> RowsUnderTheMarkInForce() const;
};

// A row of the table the window refuses: "Wiersz 2: odległość „abc” nie jest liczbą".
class ETrackRowError : public tebus::Exception {
 public:
  ETrackRowError(int row, const std::string& reason);
  int row() const { return row_; }  // from 1

 private:
  int row_;
};

// The track of the table's rows, read under the decimal mark in force as the lines of a track
// file are (ParseTrackFile): the same profile. Raises ETrackRowError for the first bad row, and
// tebus::Exception for a table without any row.
TWindowTrack TrackOfRows(const std::vector<TTrackRowTexts>& rows);

// The text of a track file holding the rows, one line each (ParseTrackFile reads it back).
std::string TrackFileText(const std::vector<TTrackRowTexts>& rows);

// The track a run of `inputs` brakes on: `track`'s profile, or none without a track. The field
// "Pochylenie" must then give no gradient, as `tebus-cli run --track` refuses a file that sets
// one: raises ETrackBesideGradient otherwise.
class ETrackBesideGradient : public tebus::Exception {
  using tebus::Exception::Exception;
};
const tebus::TTrackProfile* TrackOfRun(const std::optional<TWindowTrack>& track,
                                       const std::string& gradientText);

class TTrackDialog : public QDialog {
  Q_OBJECT

 public:
  // `track`: the one in use, shown in the table; none starts with an empty table. `folder`: where
  // the file dialogs open when no track file is known.
  TTrackDialog(const std::optional<TWindowTrack>& track, const QString& folder, QWidget* parent);

  std::vector<TTrackRowTexts> rows() const;
  void setRows(const std::vector<TTrackRowTexts>& rows);
  // A row after the selected one (at the end when none is selected), its distance cell to be
  // typed; the first row starts at 0 m on level track.
  void AddRow();
  // The selected rows.
  void RemoveRows();

  // "Wczytaj…" and "Zapisz…": the variants without a path ask for one. A file refused changes
  // no row; a save writes the file whole or not at all, never over a file the user did not
  // choose in the dialog.
  void Load();
  void LoadFile(const QString& path);
  void Save();
  void SaveFile(const QString& path);

  // "Użyj": the table's track for the runs; a bad row is shown and the dialog stays open.
  void Use();
  // "Bez trasy": the runs take the field "Pochylenie" again.
  void UseNone();

  // What the dialog was closed with (Accepted): a track, or none for "Bez trasy".
  const std::optional<TWindowTrack>& chosen() const { return chosen_; }
  // The error shown under the table (empty: none).
  QString errorText() const;
  // The chart's points: the gradient (‰) drawn against the distance (m), a step per segment.
  QVector<QPointF> chartPoints() const { return chartPoints_; }

  // Ask for a file to read or write (caption, file or folder to start with); an empty name is a
  // cancel. The tests answer instead.
  std::function<QString(const QString& caption, const QString& start)> askFileToRead;
  std::function<QString(const QString& caption, const QString& start)> askFileToWrite;

 private:
  // Runs an action of the dialog; its error is shown under the table, and a bad row selected.
  void Guarded(const std::function<void()>& action);
  void ShowError(const QString& text);
  void RowsChanged();
  void Redraw();
  QString StartPath() const;

  QTableWidget* table_;
  QCustomPlot* chart_;
  QLabel* error_;
  QLabel* file_;
  QString path_;                          // the file the rows were last read from or written to
  std::vector<TTrackRowTexts> fileRows_;  // the rows that file holds
  QString folder_;                        // where the file dialogs start without such a file
  bool filling_ = false;
  std::optional<TWindowTrack> chosen_;
  QVector<QPointF> chartPoints_;
};
