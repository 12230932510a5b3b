#pragma once

// The main window: the vehicle, tests and results pages behind a strip of four tabs. It is a
// view of the core's vehicle document (core/VehicleDocument.h): the fields' controls show the
// document and write every input into it, and the calculator, the run and the desk read the
// document, never a control. It is also the view of a braking test run (TRunObserver); every
// number it shows is computed and formatted by the core.
//
// Its controls keep their original names. What each one is (captions in quotes; the field of a
// member is also named in the core's field table, core/Fields.cpp):
//
//   TabControl1  the page tabs "Pojazd", "Testy", "Wyniki", "Różne"
//   Panel1       the vehicle page ("Pojazd")
//   Panel2       the tests page ("Testy")
//   Panel3       the results page ("Wyniki")
//
// clang-format off
//   Vehicle page, field (caption label) = member:
//   Edit1  (Label1)  "Masa" = Mass, t               Edit13 (Label15) "Własna" = OwnMass, t
//   Edit14 (Label16) "Wirująca" = RotatingMassPercent, %
//   Edit3  (Label5)  "Siłowniki" = CylinderCount    Edit4  (Label6)  "Średnica" = CylinderSize
//   Edit12 (Label14) "Ciśnienie" = MaxCylinderPressure, bar
//   Edit6  (Label8)  "Ilość osi" = AxleCount        Edit7  (Label9)  "Klocki/oś" = BlocksPerAxle
//   Edit17 (Label25) "Dźwignia" = LeverRatio        Edit5  (Label7)  "Przekładnia" = RiggingRatio
//   Edit9  (Label11) "Sprawność" = RiggingEfficiency
//   Edit11 (Label13) "Sprężyna" = SpringForce, kN   Edit15 (Label23) "Nastawiacz" = AdjusterForce, kN
//   Edit10 (Label12) "Zapadka" = LatchValue
//   ComboBox1 (Label21) "Łożyska" = BearingType     ComboBox2 (Label10) "Materiał" = BlockMaterial
//   CheckBox3 "R" = RegimeR                         CheckBox4 "G" = RegimeG
//   Edit8  (Label22) "Nacisk" = TotalBlockForce, kN: the calculator's result
//   Edit16 (Label24) "N/Q" = BrakePercentage: the calculator's result, highlighted above 85 %
//   Button2, Button3, Button33  the presets "412Za — P", "412Za — Ł", "111A"
//                               (handlers Button2Click, Button3Click, Button4Click)
//
//   Tests page:
//   CGauge1 (Label3)  brake pipe pressure needle    CGauge2 (Label4)  brake cylinder pressure
//   Label18 (Label17) braking intensity of the last snapshot
//   Edit2  (Label2)  "Prędkość" = TestSpeed, km/h
//   CheckBox2 "Czyść" = ClearResults                CheckBox1 "Wykres" = SpeedSweep
//   Button1          "Test": starts a run (Button1Click)
//   GradientEdit (GradientLabel) "Pochylenie" = Gradient, ‰: added beside "Test", no tab stop
//   ProgressBar1 (Label19 "Postęp")  progress of the current test
//   ProgressBar2 (Label20 "Ogólem")  progress of the whole run
//
//   Results page:
//   Memo1            the results list, one row per test
//
//   Panel4       the "Różne" page: the desk (Desk.h), the assessment of the last run and a row of
//                buttons; at its foot DecimalMarkRow, the decimal-mark choice
// clang-format on

#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "core/Fields.h"
#include "core/RunReports.h"
#include "core/VehicleDocument.h"
#include "ui/RegionalSettings.h"

class QCheckBox;
class QComboBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QAction;
class QKeyEvent;
class QLineEdit;
class TDesk;

namespace tebus {
struct TVehiclePreset;
}

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public tebus::TRunObserver, private tebus::TDocumentListener {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The vehicle the window shows and edits.
  tebus::VehicleDocument& document() { return *document_; }

  // A run's reports. Each is painted before it returns: a run keeps the event loop waiting
  // until it ends, so nothing would otherwise reach the screen while it lasts.
  void BeginRun() override;
  void ResetTestProgress(int maximum) override;
  void ClearResultList() override;
  void SetTestProgress(int position) override;
  void ShowStatusLine(const std::string& text) override;
  void ShowGauges(int pipe, int cylinder) override;
  void ShowIntensity(const std::string& text) override;
  void AddResultRow(const std::string& text) override;
  void SetOverallProgress(int position) override;
  void EndRun() override;

  // The event handlers. Errors leave them as exceptions; the wiring passes them on to the
  // application's error display.
  void FormCreate();
  void TabControl1Change();
  void Edit5Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void FormKeyUp(int key, Qt::KeyboardModifiers shift);

  // The window's commands, each one action with its keys, acting from every page: "Test",
  // the pages, undo and redo, and the desk's files, chart and sheet.
  QAction* action(const QString& name) const;

  // The "Różne" page's desk: vehicle files, the assessment, the chart window and the sheet.
  TDesk& desk() { return *desk_; }
  // Opens a vehicle file once the event loop runs, as `tebus FILE` asks.
  void OpenAtStart(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Closing with unsaved changes asks first; the chart window closes with the main window.
  void closeEvent(QCloseEvent* event) override;
  // A vehicle file dropped on the window is opened (after asking about unsaved changes).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void AddGradientField();
  void SizeLabelsToText();
  void FindFieldControls();
  void FillStockContents();
  void OfferCylinderSizes();
  void SetInitialState();
  void ConnectHandlers();
  void ConnectDocument();
  void AddActions();
  void OfferCopyAll();
  void WatchKeysAndClicks();
  void ShowSelectedPage();
  void ShowNextPage();
  void ShowPreviousPage();
  void DecimalMarkChosen(TDecimalMarkChoice choice);
  void RewriteNumberTexts(const std::string& from, const std::string& to);
  void ShowTestButtonIdle();
  void RefuseOverlongSeries(tebus::FieldTable& inputs);
  [[noreturn]] void RunFailed();
  void AddStopAction();
  void RecheckMark(tebus::TFieldId field);
  void ApplyPreset(const tebus::TVehiclePreset& preset);
  void ShowField(tebus::TFieldId field);
  void ChooseOwnFrictionLaw();

  // The document's news.
  void FieldChanged(tebus::TFieldId field) override;
  void HighlightChanged(bool on) override;
  void ConversionFailed(tebus::TFieldId field) override;
  void StateChanged() override;
  void FocusField(tebus::TFieldId field);
  void OnKeyRelease(QKeyEvent* event);
  bool IsKeyUpSource(const QObject* control) const;
  bool IsResultField(const QObject* control) const;
  bool IsUndoOrRedoKey(const QKeyEvent& key) const;

  QLineEdit* EditOf(tebus::TFieldId field) const;
  QComboBox* ComboBoxOf(tebus::TFieldId field) const;
  QCheckBox* CheckBoxOf(tebus::TFieldId field) const;

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<tebus::VehicleDocument> document_;
  std::array<QWidget*, tebus::kFieldCount> fieldControls_{};
  TDesk* desk_ = nullptr;
};

// The main window of the running program; the splash window shows and hides it.
extern TForm1* Form1;
