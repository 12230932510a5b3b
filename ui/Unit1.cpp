#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <stdexcept>

#include "core/AssessmentCollector.h"
#include "core/BrakeForce.h"
#include "core/BrakingRun.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/FieldValue.h"
#include "core/Friction.h"
#include "core/FrictionLaw.h"
#include "core/Presets.h"
#include "core/Vehicle.h"
#include "ui/DecimalMarkRow.h"
#include "ui/Desk.h"
#include "ui/DesktopCentre.h"
#include "ui/ErrorDisplay.h"
#include "ui/FieldMark.h"
#include "ui/FrictionLawDialog.h"
#include "ui/HandlerErrors.h"
#include "ui/RegionalSettings.h"
#include "ui/RunInterruption.h"
#include "ui/ToolTips.h"
#include "ui_Unit1.h"

TForm1* Form1 = nullptr;

namespace {

using tebus::TFieldId;
using tebus::TFieldKind;
using tebus::TVehicleParameters;

// A fixed-size window with a system menu and a minimise button, but no maximise button.
constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

constexpr QSize kClientSize(417, 241);

// The vehicle page's free strip between the "Materiał" row and the check boxes, right of the
// third column: the decimal-mark hint stands there, touching no control.
constexpr QRect kMarkHintArea(200, 143, 193, 15);

// What the caption shows before any run: the vehicle at 100 km/h (the single-precision speed
// nearest 100/3.6 m/s) with a charged brake pipe, whatever the fields hold.
tebus::TRunSnapshot InitialSnapshot() {
  tebus::TRunSnapshot snapshot;
  snapshot.Speed = static_cast<float>(100 / 3.6);
  snapshot.PipePressure = 5;
  return snapshot;
}

QString FromCore(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t Count>
QStringList FromCore(const std::array<std::string_view, Count>& texts) {
  QStringList list;
  for (std::string_view text : texts) list << FromCore(text);
  return list;
}

// Fields the window's pages lack (the core's additions to them) have no control here.
bool OnThePages(TFieldId field) {
  return !tebus::DescriptionOf(field).control.empty();
}

// The entries of a list field, as the core numbers them.
QStringList ListItems(const tebus::TFieldDescription& field) {
  QStringList list;
  for (std::string_view item : field.items) list << FromCore(item);
  return list;
}

using tebus::IsVehicleField;

// Turns a handler into a slot whose errors go to the error display instead of unwinding
// through Qt.
template <typename Handler>
auto Guarded(TForm1* form, Handler handler) {
  return [form, handler] { RunHandler([&] { (form->*handler)(); }); };
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, kMainWindowFlags),
      ui_(std::make_unique<Ui::TForm1>()),
      document_(std::make_unique<tebus::VehicleDocument>()) {
  ui_->setupUi(this);  // the stored layout and captions; no handler is connected yet
  setFixedSize(kClientSize);
  AddGradientField();
  SizeLabelsToText();
  FindFieldControls();
  FillStockContents();
  desk_ = new TDesk(*ui_->Panel4, *this, *document_);
  ui_->DecimalMarkRow->AddPageHint(*ui_->Panel1, kMarkHintArea);
  setAcceptDrops(true);
  ApplyToolTips(*this);
  // While a track of "Plik" → "Trasa…" is in use, the gradient field's tooltip says so.
  desk_->trackChanged =
      [edit = EditOf(tebus::TTestSettings::Gradient),
       tip = EditOf(tebus::TTestSettings::Gradient)->toolTip()](const QString& track) {
        edit->setToolTip(track.isEmpty()
                             ? tip
                             : QStringLiteral("Testy hamują teraz na trasie „%1” "
                                              "(„Plik” → „Trasa…”); to pole ma zostać 0.\n\n")
                                       .arg(track) +
                                   tip);
      };
  SetInitialState();
  ConnectHandlers();
  AddActions();
  ConnectDocument();
  OfferCopyAll();
  WatchKeysAndClicks();
  CentreOnDesktop(*this);
  SetErrorBoxParent(this);  // an error box opens over the window, not at the screen's centre
  FormCreate();
}

TForm1::~TForm1() {
  document_->RemoveListener(*this);
}

// "Pochylenie" (‰) stands where the original's tests page left room, right of "Test" and in line
// with "Prędkość"; no original control moves.
void TForm1::AddGradientField() {
  auto* caption = new QLabel(ui_->Panel2);
  caption->setObjectName(QStringLiteral("GradientLabel"));
  caption->setGeometry(240, 96, 57, 13);
  caption->setAlignment(Qt::AlignCenter);
  const std::string_view label = tebus::DescriptionOf(tebus::TTestSettings::Gradient).label;
  caption->setText(FromCore(label));
  auto* edit = new QLineEdit(ui_->Panel2);
  edit->setObjectName(QStringLiteral("GradientEdit"));
  edit->setGeometry(240, 112, 57, 21);
  // The original's tab order stays as it was: the field takes the focus by a click.
  edit->setFocusPolicy(Qt::ClickFocus);
}

// The left-aligned captions of the tests page take the width of their text in the window's
// font, as wide as it turns out to be, instead of cutting it.
void TForm1::SizeLabelsToText() {
  for (QLabel* label : {ui_->Label17, ui_->Label19, ui_->Label20}) {
    label->resize(label->sizeHint().width(), label->height());
  }
}

void TForm1::FindFieldControls() {
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (!OnThePages(field.id)) continue;
    QWidget* control = findChild<QWidget*>(QString::fromUtf8(field.control));
    if (control == nullptr) {
      throw std::logic_error("the window has no control " + std::string(field.control));
    }
    fieldControls_[field.id.index()] = control;
  }
}

// The layout holds no texts of its own: the fields' stock texts, the list entries and the
// preset captions are the core's. No handler is connected yet, so nothing fires.
void TForm1::FillStockContents() {
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (!OnThePages(field.id)) continue;
    if (field.kind == TFieldKind::ItemIndex) ComboBoxOf(field.id)->addItems(ListItems(field));
    if (field.kind != TFieldKind::ItemIndex) ShowField(field.id);
  }
  ui_->Button2->setText(FromCore(tebus::Preset412ZaP.caption));
  ui_->Button3->setText(FromCore(tebus::Preset412ZaL.caption));
  ui_->Button33->setText(FromCore(tebus::Preset111A.caption));
  OfferCylinderSizes();
}

// "Średnica" stays free text, but offers the sizes the cylinder table knows as completions.
void TForm1::OfferCylinderSizes() {
  QStringList sizes;
  for (std::string_view size : tebus::CylinderSizeTexts()) sizes << FromCore(size);
  auto* completer = new QCompleter(sizes, this);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  EditOf(TVehicleParameters::CylinderSize)->setCompleter(completer);
}

void TForm1::SetInitialState() {
  ui_->DecimalMarkRow->ShowChoice(StoredDecimalMarkChoice());
  setWindowTitle(FromCore(tebus::StatusLine(InitialSnapshot())));
  ShowTestButtonIdle();
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.kind == TFieldKind::ItemIndex) ShowField(field.id);
  }
}

// Every input goes into the document as the user makes it. A text field's mark is decided before
// the document takes its new text, so that the calculator the document runs can mark it again.
void TForm1::ConnectHandlers() {
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    const TFieldId id = field.id;
    if (!OnThePages(id)) continue;
    switch (field.kind) {
      case TFieldKind::Text:
        connect(EditOf(id), &QLineEdit::textChanged, this, [this, id](const QString& text) {
          RunHandler([&] {
            RecheckMark(id);
            document_->WriteText(id, text.toStdString());
          });
        });
        break;
      case TFieldKind::ItemIndex:
        connect(ComboBoxOf(id), &QComboBox::currentIndexChanged, this, [this, id](int index) {
          // The own law's item is taken through its dialog, when the user picks it.
          if (id == TVehicleParameters::BlockMaterial && index == tebus::kOwnFrictionLaw &&
              document_->ReadItemIndex(id) != index) {
            return;
          }
          RunHandler([&] { document_->WriteItemIndex(id, index); });
        });
        break;
      case TFieldKind::Flag:
        connect(CheckBoxOf(id), &QCheckBox::toggled, this,
                [this, id](bool state) { RunHandler([&] { document_->WriteFlag(id, state); }); });
        break;
    }
  }
  // Picking "Własne prawo tarcia", also once more when it is the vehicle's, opens its law; the
  // dialog comes once the list has closed.
  connect(ComboBoxOf(TVehicleParameters::BlockMaterial), &QComboBox::activated, this,
          [this](int index) {
            if (index != tebus::kOwnFrictionLaw) return;
            QTimer::singleShot(0, this, [this] { RunHandler([this] { ChooseOwnFrictionLaw(); }); });
          });
  connect(ui_->TabControl1, &QTabBar::currentChanged, this,
          Guarded(this, &TForm1::TabControl1Change));
  connect(ui_->Button1, &QPushButton::clicked, this, Guarded(this, &TForm1::Button1Click));
  connect(ui_->Button2, &QPushButton::clicked, this, Guarded(this, &TForm1::Button2Click));
  connect(ui_->Button3, &QPushButton::clicked, this, Guarded(this, &TForm1::Button3Click));
  connect(ui_->Button33, &QPushButton::clicked, this, Guarded(this, &TForm1::Button4Click));
  connect(ui_->DecimalMarkRow, &TDecimalMarkRow::choiceChanged, this,
          [this](TDecimalMarkChoice choice) { RunHandler([&] { DecimalMarkChosen(choice); }); });
}

// Undo and redo restore the inputs as they were; the calculator then shows their results (and
// marks what it cannot take) under the decimal mark of now.
void TForm1::ConnectDocument() {
  document_->AddListener(*this);
  StateChanged();
}

// Every command with keys is one action of the window, declared here once, so that its keys act
// from every page and every control, whatever menu was opened before; the desk's menu shows the
// same actions. A held key starts nothing more. F5 and Ctrl+Enter run the test as "Test" does;
// Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous page.
void TForm1::AddActions() {
  struct TKeyedCommand {
    const char* name;
    QString caption;
    QList<QKeySequence> keys;
    std::function<void()> run;
  };
  const TKeyedCommand commands[] = {
      {"RunTest",
       QStringLiteral("Test"),
       {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
        QKeySequence(Qt::CTRL | Qt::Key_Enter)},
       [this] { Button1Click(); }},
      {"NextPage",
       QStringLiteral("Następna strona"),
       {QKeySequence(Qt::CTRL | Qt::Key_Tab)},
       [this] { ShowNextPage(); }},
      {"PreviousPage",
       QStringLiteral("Poprzednia strona"),
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
       [this] { ShowPreviousPage(); }},
      {"Undo",
       QStringLiteral("Cofnij"),
       {QKeySequence(Qt::CTRL | Qt::Key_Z)},
       [this] {
         document_->Undo();
         Edit5Change();
       }},
      {"Redo",
       QStringLiteral("Ponów"),
       {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       [this] {
         document_->Redo();
         Edit5Change();
       }},
      {"Open",
       QStringLiteral("Otwórz…"),
       {QKeySequence(Qt::CTRL | Qt::Key_O)},
       [this] { desk_->Open(); }},
      {"Save",
       QStringLiteral("Zapisz"),
       {QKeySequence(Qt::CTRL | Qt::Key_S)},
       [this] { desk_->Save(); }},
      {"SaveAs",
       QStringLiteral("Zapisz jako…"),
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
       [this] { desk_->SaveAs(); }},
      {"ShowChart",
       QStringLiteral("Wykres"),
       {QKeySequence(Qt::CTRL | Qt::Key_G)},
       [this] { desk_->ShowChart(); }},
      {"WriteSheet",
       QStringLiteral("Karta PDF…"),
       {QKeySequence(Qt::CTRL | Qt::Key_P)},
       [this] { desk_->WriteSheet(); }},
  };
  for (const TKeyedCommand& command : commands) {
    auto* entry = new QAction(command.caption, this);
    entry->setObjectName(QString::fromLatin1(command.name));
    entry->setShortcuts(command.keys);
    entry->setShortcutContext(Qt::WindowShortcut);
    entry->setAutoRepeat(false);
    connect(entry, &QAction::triggered, this, [run = command.run] { RunHandler(run); });
    addAction(entry);
  }
  AddStopAction();
  desk_->UseActions({action("Open"), action("Save"), action("SaveAs"), action("Undo"),
                     action("Redo"), action("StopRun")});
}

// "Przerwij" (Esc) stops a running test; it is enabled only while one runs, and the run itself
// hands its key on (RunInterruption.h), since no other input reaches the window meanwhile.
void TForm1::AddStopAction() {
  auto* stop = new QAction(QStringLiteral("Przerwij"), this);
  stop->setObjectName(QStringLiteral("StopRun"));
  stop->setShortcut(QKeySequence(Qt::Key_Escape));
  stop->setShortcutContext(Qt::WindowShortcut);
  stop->setAutoRepeat(false);
  stop->setEnabled(false);
  addAction(stop);
}

// A key of the window's undo or redo, which an edit field would otherwise take for the undo of
// its own text alone.
bool TForm1::IsUndoOrRedoKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  return action("Undo")->shortcuts().contains(pressed) ||
         action("Redo")->shortcuts().contains(pressed);
}

QAction* TForm1::action(const QString& name) const {
  auto* found = findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
  if (found == nullptr) throw std::logic_error("the window has no action " + name.toStdString());
  return found;
}

// The results list's context menu: the usual entries and "Kopiuj wszystko", every row at once.
void TForm1::OfferCopyAll() {
  ui_->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& where) {
    const std::unique_ptr<QMenu> menu(ui_->Memo1->createStandardContextMenu(where));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Kopiuj wszystko"), this,
                    [this] { QGuiApplication::clipboard()->setText(ui_->Memo1->toPlainText()); });
    menu->exec(ui_->Memo1->mapToGlobal(where));
  });
}

// Key releases of the vehicle page's edit fields and lists, and clicks on the two result
// fields, are watched without taking them from the controls, which handle them as usual.
void TForm1::WatchKeysAndClicks() {
  for (QWidget* control : fieldControls_) {
    if (control == nullptr) continue;
    if (IsKeyUpSource(control) || IsResultField(control) || qobject_cast<QLineEdit*>(control)) {
      control->installEventFilter(this);
    }
  }
}

bool TForm1::IsKeyUpSource(const QObject* control) const {
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (fieldControls_[field.id.index()] != control) continue;
    return IsVehicleField(field.id) &&
           (field.kind == TFieldKind::Text || field.kind == TFieldKind::ItemIndex);
  }
  return false;
}

bool TForm1::IsResultField(const QObject* control) const {
  return control == ui_->Edit8 || control == ui_->Edit16;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Undo and redo are the document's: an edit field does not claim their keys for its own.
  if (event->type() == QEvent::ShortcutOverride &&
      IsUndoOrRedoKey(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  if (event->type() == QEvent::KeyRelease && IsKeyUpSource(watched)) {
    OnKeyRelease(static_cast<QKeyEvent*>(event));
  } else if (event->type() == QEvent::MouseButtonRelease && IsResultField(watched)) {
    const auto* click = static_cast<QMouseEvent*>(event);
    const auto* field = static_cast<QWidget*>(watched);
    if (click->button() == Qt::LeftButton && field->rect().contains(click->position().toPoint())) {
      RunHandler([this] { Edit5Change(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The window's own key releases: those that reach it while no control has the focus. A release
// that a focused control passed up unhandled is not the window's.
void TForm1::keyReleaseEvent(QKeyEvent* event) {
  if (focusWidget() == nullptr || focusWidget() == this) {
    OnKeyRelease(event);
  } else {
    QWidget::keyReleaseEvent(event);
  }
}

// Auto-repeat sends a release with every repeated press; only the real release counts.
void TForm1::OnKeyRelease(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  RunHandler([this, event] { FormKeyUp(event->key(), event->modifiers()); });
}

// --- Handlers --------------------------------------------------------------------------------

void TForm1::FormCreate() {
  hide();
  ShowSelectedPage();
}

void TForm1::TabControl1Change() {
  ShowSelectedPage();
}

void TForm1::ShowNextPage() {
  const int count = ui_->TabControl1->count();
  ui_->TabControl1->setCurrentIndex((ui_->TabControl1->currentIndex() + 1) % count);
}

void TForm1::ShowPreviousPage() {
  const int count = ui_->TabControl1->count();
  ui_->TabControl1->setCurrentIndex((ui_->TabControl1->currentIndex() + count - 1) % count);
}

// Each tab shows its own page. The decimal-mark hints (on the vehicle page and the "Różne"
// page) follow the regional settings of the moment a page is shown.
void TForm1::ShowSelectedPage() {
  ui_->Panel1->setVisible(ui_->TabControl1->currentIndex() == 0);
  ui_->Panel2->setVisible(ui_->TabControl1->currentIndex() == 1);
  ui_->Panel3->setVisible(ui_->TabControl1->currentIndex() == 2);
  ui_->Panel4->setVisible(ui_->TabControl1->currentIndex() == 3);
  ui_->DecimalMarkRow->ShowHintFor(DecimalMarkOf(QLocale::system()));
}

// A new decimal mark applies at once: the number texts written with the mark before it are
// written with the new one (as a vehicle file is read under another mark than its own), in one
// step of undo; a field's mark goes when its text now converts; the calculator runs again, and
// the choice is kept for later runs.
void TForm1::DecimalMarkChosen(TDecimalMarkChoice choice) {
  const std::string previous = tebus::DecimalMark();
  AdoptDecimalMark(choice);
  ui_->DecimalMarkRow->ShowHintFor(DecimalMarkOf(QLocale::system()));
  RewriteNumberTexts(previous, tebus::DecimalMark());
  Edit5Change();
  StoreDecimalMarkChoice(choice);
}

// Every text of an input or a test setting, also of a field the pages lack; the calculator's
// results are computed anew.
void TForm1::RewriteNumberTexts(const std::string& from, const std::string& to) {
  {
    tebus::TDocumentStep step(*document_);
    for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
      if (field.kind != TFieldKind::Text || tebus::IsCalculatorResult(field.id)) continue;
      const std::string text = document_->ReadText(field.id);
      const std::string rewritten = tebus::TextWithDecimalMark(field.id, text, from, to);
      if (rewritten != text) document_->WriteText(field.id, rewritten);
    }
  }
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.kind != TFieldKind::Text || !OnThePages(field.id)) continue;
    QLineEdit* edit = EditOf(field.id);
    if (!IsMarked(*edit)) continue;
    if (field.id == TVehicleParameters::CylinderSize) {
      RecheckMark(field.id);
    } else if (tebus::IsNumberUnder(edit->text().toStdString(), to)) {
      SetMarked(*edit, false);
    }
  }
}

void TForm1::Edit5Change() {
  tebus::ComputeBrakeForce(*document_);
}

// The run brakes a copy of the document as it stands, so that the rows, the assessment, the
// chart and the sheet all belong to the same inputs, whatever is edited later. It reports to the
// window through the assessment's observer, which passes every report on unchanged; the desk's
// recording takes copies of the run's state through the step probe.
//
// A series the run would end after its bound of tests is refused before its first test, as
// tebus-cli refuses it. While the run lasts the window looks at its input between reports
// (RunInterruption.h): Esc stops it, and what was computed until then stays on show.
void TForm1::Button1Click() {
  tebus::FieldTable inputs = document_->Snapshot();
  RefuseOverlongSeries(inputs);
  tebus::TRunOptions options;
  // The track of "Plik" → "Trasa…", when one is in use, in place of the field "Pochylenie".
  try {
    options.track = desk_->RunTrack(inputs);
  } catch (const ETrackBesideGradient&) {
    AfterHandlerErrorShown([this] { FocusField(tebus::TTestSettings::Gradient); });
    throw;
  }
  // The events delivered during the run could bring a change of the regional settings; the run
  // reads its texts with the mark it started with.
  const TRegionalMarkHold sameMark;
  const std::unique_ptr<TRunRecording> recording = desk_->PrepareRun(inputs);
  tebus::TAssessingObserver assessing(*this, recording->collector());
  TStoppableRunObserver observer(assessing, *action("StopRun"));
  options.probe = recording.get();
  try {
    tebus::RunBrakingTest(inputs, observer, options);
  } catch (const TRunStopped&) {
    desk_->RunEnded(*recording);
    ShowTestButtonIdle();
    return;
  } catch (...) {
    desk_->RunEnded(*recording);  // what was computed before the error
    RunFailed();
  }
  desk_->RunEnded(*recording);
}

// The command line's refusal, and the speed field focused once it has been shown.
void TForm1::RefuseOverlongSeries(tebus::FieldTable& inputs) {
  try {
    tebus::RefuseOverlongSeries(inputs);
  } catch (const tebus::ESeriesTooLong&) {
    AfterHandlerErrorShown([this] { FocusField(tebus::TTestSettings::TestSpeed); });
    throw;
  }
}

void TForm1::RunFailed() {
  try {
    throw;
  } catch (const tebus::EConvertError& error) {
    ShowTestButtonIdle();
    if (error.fieldIndex() && OnThePages(TFieldId::FromIndex(*error.fieldIndex()))) {
      const TFieldId field = TFieldId::FromIndex(*error.fieldIndex());
      SetMarked(*EditOf(field), true);
      AfterHandlerErrorShown([this, field] { FocusField(field); });
    }
    throw;
  } catch (...) {
    // The run stopped without EndRun; the button must not go on saying a run is in progress.
    ShowTestButtonIdle();
    throw;
  }
}

void TForm1::OpenAtStart(const QString& path) {
  QTimer::singleShot(0, this, [this, path] { RunHandler([&] { desk_->OpenFile(path); }); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  RunHandler([&] { mayClose = desk_->MayReplaceFields(); });
  if (mayClose) {
    desk_->CloseWindows();
    QWidget::closeEvent(event);
  } else {
    event->ignore();
  }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.front().toLocalFile();
  RunHandler([&] {
    if (desk_->MayReplaceFields()) desk_->OpenFile(path);
  });
}

void TForm1::Button2Click() {
  ApplyPreset(tebus::Preset412ZaP);
}

void TForm1::Button3Click() {
  ApplyPreset(tebus::Preset412ZaL);
}

void TForm1::Button4Click() {
  ApplyPreset(tebus::Preset111A);
}

// A preset replaces the vehicle: unsaved changes are asked about first, and the preset's
// seventeen writes are one step of undo.
void TForm1::ApplyPreset(const tebus::TVehiclePreset& preset) {
  if (!desk_->MayReplaceFields()) return;
  tebus::TDocumentStep step(*document_);
  tebus::ApplyVehiclePreset(*document_, preset);
}

// F1 starts a test whatever modifiers are held, and whether or not the button is enabled.
void TForm1::FormKeyUp(int key, Qt::KeyboardModifiers) {
  if (key == Qt::Key_F1) Button1Click();
}

// --- Marks on fields the core could not take ----------------------------------------------------

// A changed text loses its mark; a cylinder size outside the table is marked at once, since
// nothing converts it (its area is simply 0).
void TForm1::RecheckMark(TFieldId field) {
  QLineEdit* edit = EditOf(field);
  const bool unknownSize = field == TVehicleParameters::CylinderSize &&
                           tebus::CylinderArea(edit->text().toStdString()) == 0;
  SetMarked(*edit, unknownSize);
}

// Shows the field's page and puts the focus on the field, its text selected for retyping.
void TForm1::FocusField(TFieldId field) {
  ui_->TabControl1->setCurrentIndex(IsVehicleField(field) ? 0 : 1);
  QWidget* control = fieldControls_[field.index()];
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

// --- The fields --------------------------------------------------------------------------------

QLineEdit* TForm1::EditOf(TFieldId field) const {
  auto* edit = qobject_cast<QLineEdit*>(fieldControls_[field.index()]);
  if (edit == nullptr)
    throw std::logic_error("not an edit field: " + std::string(tebus::DescriptionOf(field).member));
  return edit;
}

QComboBox* TForm1::ComboBoxOf(TFieldId field) const {
  auto* list = qobject_cast<QComboBox*>(fieldControls_[field.index()]);
  if (list == nullptr)
    throw std::logic_error("not a list: " + std::string(tebus::DescriptionOf(field).member));
  return list;
}

QCheckBox* TForm1::CheckBoxOf(TFieldId field) const {
  auto* box = qobject_cast<QCheckBox*>(fieldControls_[field.index()]);
  if (box == nullptr)
    throw std::logic_error("not a check box: " + std::string(tebus::DescriptionOf(field).member));
  return box;
}

// --- The document --------------------------------------------------------------------------

// Shows the document's value of a field. A control that shows it already is left alone, so
// that its change signal, which writes the document, fires only for a real change.
void TForm1::ShowField(TFieldId field) {
  if (!OnThePages(field)) return;
  const tebus::TFieldValue value = tebus::ReadValue(*document_, field);
  if (const auto* text = std::get_if<std::string>(&value)) {
    QLineEdit* edit = EditOf(field);
    const QString shown = FromCore(*text);
    if (edit->text() != shown) edit->setText(shown);
  } else if (const auto* index = std::get_if<int>(&value)) {
    QComboBox* list = ComboBoxOf(field);
    if (list->currentIndex() != *index) list->setCurrentIndex(*index);
  } else {
    QCheckBox* box = CheckBoxOf(field);
    if (box->isChecked() != std::get<bool>(value)) box->setChecked(std::get<bool>(value));
  }
}

// The law and the list's item are taken together, as one step of undo; leaving the dialog
// shows the vehicle's item again.
void TForm1::ChooseOwnFrictionLaw() {
  using V = TVehicleParameters;
  const std::string law = document_->ReadText(V::FrictionLaw);
  TFrictionLawDialog dialog(FromCore(law), tebus::RunFrictionLawRange(*document_), this);
  if (dialog.exec() == QDialog::Accepted) {
    tebus::TDocumentStep step(*document_);
    document_->WriteText(V::FrictionLaw, dialog.law().toStdString());
    document_->WriteItemIndex(V::BlockMaterial, tebus::kOwnFrictionLaw);
  }
  ShowField(V::BlockMaterial);
  // The window's keys act again, also where no window manager hands the activation back.
  activateWindow();
}

void TForm1::FieldChanged(TFieldId field) {
  ShowField(field);
}

// Highlighted: the selection colours of the system palette; otherwise an edit field's own.
void TForm1::HighlightChanged(bool on) {
  QLineEdit* edit = EditOf(TVehicleParameters::BrakePercentage);
  const QPalette& system = palette();
  QPalette colours = edit->palette();
  colours.setColor(QPalette::Text, system.color(on ? QPalette::HighlightedText : QPalette::Text));
  colours.setColor(QPalette::Base, system.color(on ? QPalette::Highlight : QPalette::Base));
  edit->setPalette(colours);
}

// A text the calculator could not take is marked (FieldMark.h) until it changes.
void TForm1::ConversionFailed(TFieldId field) {
  if (OnThePages(field)) SetMarked(*EditOf(field), true);
}

void TForm1::StateChanged() {
  desk_->ShowDocumentState();
  action("Undo")->setEnabled(document_->CanUndo());
  action("Redo")->setEnabled(document_->CanRedo());
}

// --- The run -----------------------------------------------------------------------------------

void TForm1::BeginRun() {
  ui_->Button1->setText(FromCore(tebus::kBusyCaption));
  ui_->Button1->setEnabled(false);
  ui_->Button1->repaint();
}

void TForm1::ResetTestProgress(int maximum) {
  ui_->ProgressBar1->Restart(maximum);
}

void TForm1::ClearResultList() {
  ui_->Memo1->clear();
}

void TForm1::SetTestProgress(int position) {
  // The bar paints the new position itself (TProgressBar::SetPosition); painting it here as well
  // doubled the series' painting.
  ui_->ProgressBar1->SetPosition(position);
}

void TForm1::ShowStatusLine(const std::string& text) {
  setWindowTitle(FromCore(text));
}

void TForm1::ShowGauges(int pipe, int cylinder) {
  ui_->CGauge1->setProgress(pipe);
  ui_->CGauge1->repaint();
  ui_->CGauge2->setProgress(cylinder);
  ui_->CGauge2->repaint();
}

void TForm1::ShowIntensity(const std::string& text) {
  ui_->Label18->setText(FromCore(text));
  ui_->Label18->repaint();
}

void TForm1::AddResultRow(const std::string& text) {
  ui_->Memo1->appendPlainText(FromCore(text));
  ui_->Memo1->repaint();
}

void TForm1::SetOverallProgress(int position) {
  ui_->ProgressBar2->SetPosition(position);  // painted by the bar itself, at once
}

void TForm1::EndRun() {
  ShowTestButtonIdle();
}

void TForm1::ShowTestButtonIdle() {
  ui_->Button1->setText(FromCore(tebus::kIdleCaption));
  ui_->Button1->setEnabled(true);
  ui_->Button1->repaint();
}
