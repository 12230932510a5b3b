// The window as a view of the vehicle document: nothing replaces unsaved fields without asking,
// undo and redo from the keyboard, the file keys after the menu, a run's sheet that stays the
// run's, a hand-written file saved as it was written, and the chart window closing with the
// main window.

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

#include "core/FieldValue.h"
#include "core/Presets.h"
#include "core/VehicleFile.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ChartWindow.h"
#include "ui/Desk.h"
#include "ui/HandlerErrors.h"
#include "ui/SheetTitleDialog.h"
#include "ui/WindowFiles.h"

using tebus::TFieldId;
using V = tebus::TVehicleParameters;

namespace {

// What replaces the vehicle (or ends the window), done as the user does it.
enum class Replacing { Close, Open, Recent, Drop, Preset412ZaP, Preset412ZaL, Preset111A };

QPushButton* FileButton(const TForm1& window) {
  for (auto* button : window.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Plik")) return button;
  }
  return nullptr;
}

// The "Plik" menu as it is when it opens.
QMenu* FileMenu(const TForm1& window) {
  QMenu* menu = FileButton(window)->menu();
  Q_EMIT menu->aboutToShow();
  return menu;
}

void DropFile(TForm1& window, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

void Replace(TForm1& window, Replacing action, const QString& otherFile) {
  switch (action) {
    case Replacing::Close:
      window.close();
      break;
    case Replacing::Open:
      RunHandler([&] { window.desk().Open(); });
      break;
    case Replacing::Recent:
      for (QAction* entry : FileMenu(window)->actions()) {
        if (entry->text().endsWith(otherFile)) entry->trigger();
      }
      break;
    case Replacing::Drop:
      DropFile(window, otherFile);
      break;
    case Replacing::Preset412ZaP:
      PresetButton(window, tebus::Preset412ZaP)->click();
      break;
    case Replacing::Preset412ZaL:
      PresetButton(window, tebus::Preset412ZaL)->click();
      break;
    case Replacing::Preset111A:
      PresetButton(window, tebus::Preset111A)->click();
      break;
  }
}

std::string Sha256(const std::string& text) {
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

QString PdfText(const QString& pdf) {
  QProcess process;
  process.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

Q_DECLARE_METATYPE(Replacing)

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void everyReplacingActionAsksFirst_data();
  void everyReplacingActionAsksFirst();
  void savedOrDiscardedChangesLetThePresetIn_data();
  void savedOrDiscardedChangesLetThePresetIn();
  void undoAfterAPresetGivesBackTheTypedVehicle();
  void fileKeysActAfterTheMenuWasOpened();
  void sheetAfterAnEditIsThatOfTheRun();
  void sheetHashesTheFileOnlyWhenItIsTheVehicle_data();
  void sheetHashesTheFileOnlyWhenItIsTheVehicle();
  void noSheetOrExportWithoutARun();
  void keptTitleBlockStandsOnTheSheet();
  void handWrittenFileIsSavedAsItWasWritten();
  void chartWindowClosesWithTheMainWindow();
  void captionsAreTheFieldLabels();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
  QTemporaryDir folder_;
};

void DocumentWindowTest::everyReplacingActionAsksFirst_data() {
  QTest::addColumn<Replacing>("action");
  QTest::addColumn<bool>("savedBefore");
  const std::pair<const char*, Replacing> actions[] = {{"close", Replacing::Close},
                                                       {"open", Replacing::Open},
                                                       {"recent file", Replacing::Recent},
                                                       {"drop", Replacing::Drop},
                                                       {"412Za — P", Replacing::Preset412ZaP},
                                                       {"412Za — Ł", Replacing::Preset412ZaL},
                                                       {"111A", Replacing::Preset111A}};
  for (const auto& [name, action] : actions) {
    QTest::addRow("%s, never saved", name) << action << false;
    QTest::addRow("%s, saved and changed", name) << action << true;
  }
}

// "Anuluj" keeps every field as typed, and the window open.
void DocumentWindowTest::everyReplacingActionAsksFirst() {
  QFETCH(Replacing, action);
  QFETCH(bool, savedBefore);
  const QString other = folder_.filePath("other.txt");
  WriteFile(other, "Mass = 33\n");
  RememberVehicleFile(other);
  auto window = ShownWindow(0);
  QVERIFY(window);
  if (savedBefore) window->desk().SaveFile(folder_.filePath("saved.txt"));
  TypeInto(FieldEdit(*window, V::Mass), "3,6");
  int asked = 0;
  window->desk().askAboutUnsaved = [&] {
    ++asked;
    return TUnsavedAnswer::Cancel;
  };
  const tebus::TFieldContents before = window->document().contents();

  ErrorRecorder errors;
  Replace(*window, action, other);
  QCOMPARE(asked, 1);
  QVERIFY(errors.errors().empty());
  QVERIFY(window->document().contents() == before);
  QCOMPARE(FieldEdit(*window, V::Mass)->text(), QStringLiteral("3,6"));
  QVERIFY(window->isVisible());
}

void DocumentWindowTest::savedOrDiscardedChangesLetThePresetIn_data() {
  QTest::addColumn<TUnsavedAnswer>("answer");
  QTest::newRow("Zapisz") << TUnsavedAnswer::Save;
  QTest::newRow("Odrzuć") << TUnsavedAnswer::Discard;
}

void DocumentWindowTest::savedOrDiscardedChangesLetThePresetIn() {
  QFETCH(TUnsavedAnswer, answer);
  auto window = ShownWindow(0);
  QVERIFY(window);
  const QString path = folder_.filePath("answer.txt");
  window->desk().SaveFile(path);
  TypeInto(FieldEdit(*window, V::Mass), "58");
  window->desk().askAboutUnsaved = [answer] { return answer; };
  PresetButton(*window, tebus::Preset111A)->click();
  QCOMPARE(window->document().ReadText(V::Mass), std::string("40"));
  QCOMPARE(Contents(path).contains("\nMass = 58\n"), answer == TUnsavedAnswer::Save);
}

// As in the window: type a mass, press a preset, Ctrl+Z, F1. The run is that of the typed mass;
// Ctrl+Y brings the preset back.
void DocumentWindowTest::undoAfterAPresetGivesBackTheTypedVehicle() {
  auto window = ShownWindow(0);
  QVERIFY(window);
  window->desk().askAboutUnsaved = [] { return TUnsavedAnswer::Discard; };
  QLineEdit* mass = FieldEdit(*window, V::Mass);
  TypeInto(mass, "3,6");
  const tebus::TFieldContents typed = window->document().contents();
  PresetButton(*window, tebus::Preset412ZaL)->click();
  const tebus::TFieldContents preset = window->document().contents();
  QVERIFY(preset != typed);

  mass->setFocus();
  QTest::keyClick(mass, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(window->document().contents() == typed);
  tebus::FieldTable shown = CopyOfFields(*window);
  QVERIFY(shown.contents() == typed);
  QTest::keyRelease(mass, Qt::Key_F1);
  QCOMPARE(window->windowTitle(), RunOnCore(shown).statusLine);

  PageTabs(*window)->setCurrentIndex(2);
  QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
  QVERIFY(window->document().contents() == preset);
}

// Opening the "Plik" menu and closing it leaves Ctrl+S, Ctrl+O and Ctrl+Shift+S each one action.
void DocumentWindowTest::fileKeysActAfterTheMenuWasOpened() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  const QString path = folder_.filePath("keys.txt");
  window->desk().SaveFile(path);
  window->document().WriteText(V::Mass, "58");
  QPushButton* file = FileButton(*window);
  QTimer::singleShot(0, file->menu(),
                     [menu = file->menu()] { QTest::keyClick(menu, Qt::Key_Escape); });
  file->showMenu();
  // The offscreen platform leaves the closed menu its active window; a desktop (and the window's
  // own activation when the menu hides, under Xvfb without a window manager) gives it back.
  QApplication::setActiveWindow(window.get());
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY2(Contents(path).contains("\nMass = 58\n"), Contents(path).constData());
  QVERIFY(!window->desk().HasUnsavedChanges());
  for (const char* name : {"Open", "Save", "SaveAs", "Undo", "Redo"}) {
    QVERIFY(file->menu()->actions().contains(window->action(name)));
  }
}

// The run braked 80 t; the mass typed afterwards is on no sheet of that run, and the sheet says so.
void DocumentWindowTest::sheetAfterAnEditIsThatOfTheRun() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
  auto window = ShownWindow(1);
  QVERIFY(window);
  tebus::FieldTable atRun = window->document().Snapshot();
  RunHandler([&] { window->Button1Click(); });
  TypeInto(FieldEdit(*window, V::Mass), "58");
  const QString sheet = folder_.filePath("edited.pdf");
  window->desk().WriteSheetFile(sheet);
  const QString text = PdfText(sheet);
  QVERIFY2(text.contains(QRegularExpression("Masa całkowita +80 +t")), qPrintable(text));
  QVERIFY(text.contains(QString::fromStdString(Sha256(tebus::VehicleFileText(atRun)))));
  QVERIFY(text.contains("Dane pojazdu zmieniono po teście: wyniki dotyczą danych z godz. "));
  QVERIFY(text.contains("62,3%"));  // the N/Q of 80 t, not the 85,9 % of 58 t
  QVERIFY(!text.contains("85,9%"));
}

void DocumentWindowTest::sheetHashesTheFileOnlyWhenItIsTheVehicle_data() {
  QTest::addColumn<bool>("overAPreset");
  QTest::newRow("opened over the stock vehicle") << false;
  QTest::newRow("opened over the 111A") << true;
}

// A file that sets the mass alone is the vehicle braked only when opened over the stock vehicle,
// as tebus-cli reads it: then the sheet hashes its bytes (sha256sum agrees), else the inputs.
void DocumentWindowTest::sheetHashesTheFileOnlyWhenItIsTheVehicle() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
  QFETCH(bool, overAPreset);
  const QByteArray bytes = "# only the mass\nMass = 58\n";
  const QString path = folder_.filePath("mass.txt");
  WriteFile(path, bytes);
  auto window = ShownWindow(1);
  QVERIFY(window);
  if (overAPreset) PresetButton(*window, tebus::Preset111A)->click();
  window->desk().askAboutUnsaved = [] { return TUnsavedAnswer::Discard; };
  window->desk().OpenFile(path);
  tebus::FieldTable atRun = window->document().Snapshot();
  RunHandler([&] { window->Button1Click(); });
  const QString sheet = folder_.filePath("mass.pdf");
  window->desk().WriteSheetFile(sheet);
  const QString text = PdfText(sheet);
  const QString fileHash = QString::fromStdString(Sha256(bytes.toStdString()));
  const QString inputsHash = QString::fromStdString(Sha256(tebus::VehicleFileText(atRun)));
  QCOMPARE(text.contains(fileHash), !overAPreset);
  QCOMPARE(text.contains(inputsHash), overAPreset);
}

// Without a run there is nothing to write: the user is told before any file dialog opens.
void DocumentWindowTest::noSheetOrExportWithoutARun() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  ErrorRecorder errors;
  // Each as a click delivers it: the application shows a handler's error after the event.
  QTimer::singleShot(0, window.get(), [&] { RunHandler([&] { window->desk().WriteSheet(); }); });
  QTRY_COMPARE(errors.errors().size(), size_t{1});
  QTimer::singleShot(0, window.get(), [&] { RunHandler([&] { window->desk().ExportCsv(); }); });
  QTRY_COMPARE(errors.errors().size(), size_t{2});
  QCOMPARE(errors.errors()[0].text,
           QStringLiteral("Brak wyników do karty: najpierw wykonaj test."));
  QCOMPARE(errors.errors()[1].text,
           QStringLiteral("Brak wyników do eksportu: najpierw wykonaj test."));
}

// Opened and saved unchanged: the same bytes. Changed: that value alone is written anew. The
// "Różne" page names the file and its state.
void DocumentWindowTest::handWrittenFileIsSavedAsItWasWritten() {
  const QByteArray written =
      "# wagon 412Za, loaded\r\n"
      "\r\n"
      "DecimalMark = ,\r\n"
      "  Mass   =  80   # t, with the load\r\n"
      "BlockMaterial = 8\r\n";
  const QString path = folder_.filePath("wagon.txt");
  WriteFile(path, written);
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().OpenFile(path);
  QCOMPARE(window->desk().fileLine().accessibleName(), QStringLiteral("Plik: wagon.txt"));
  window->desk().SaveFile(path);
  QCOMPARE(Contents(path), written);

  window->document().WriteText(V::Mass, "58");
  QCOMPARE(window->desk().fileLine().accessibleName(),
           QStringLiteral("Plik: wagon.txt (zmieniony)"));
  window->desk().SaveFile(path);
  QByteArray changed = written;
  changed.replace("=  80   #", "=  58   #");
  QVERIFY(Contents(path).startsWith(changed));
}

// What the title-block dialog gives is kept in the user's settings and signed on every sheet;
// a control character typed or pasted into it cannot reach the page.
void DocumentWindowTest::keptTitleBlockStandsOnTheSheet() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
  auto window = ShownWindow(1);
  QVERIFY(window);
  TSheetTitleDialog dialog(StoredTitleBlock(), window.get());
  dialog.field(0).setText("KH-12/2026");
  dialog.field(2).setText(QStringLiteral(" J.\tKowalski "));
  StoreTitleBlock(dialog.block());
  QVERIFY(TitleBlockAsked());
  QCOMPARE(StoredTitleBlock().preparedBy, std::string("J. Kowalski"));

  RunHandler([&] { window->Button1Click(); });
  const QString sheet = folder_.filePath("signed.pdf");
  window->desk().WriteSheetFile(sheet);
  const QString text = PdfText(sheet);
  QVERIFY2(text.contains("KH-12/2026"), qPrintable(text));
  QVERIFY(text.contains("J. Kowalski"));
}

void DocumentWindowTest::chartWindowClosesWithTheMainWindow() {
  auto window = ShownWindow(3);
  QVERIFY(window);
  window->desk().ShowChart();
  QVERIFY(window->desk().chartWindow().isVisible());
  QVERIFY(window->close());
  QVERIFY(!window->desk().chartWindow().isVisible());
}

// The window's caption labels and check boxes read what the core's field table calls them.
void DocumentWindowTest::captionsAreTheFieldLabels() {
  TForm1 window;
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.control.empty()) continue;  // not on the window's pages
    QString caption;
    if (!field.captionControl.empty()) {
      caption = Find<QLabel>(window, field.captionControl.data())->text();
    } else {
      caption = qobject_cast<QAbstractButton*>(FieldControl(window, field.id))->text();
    }
    QCOMPARE(caption.remove('&'), QString::fromUtf8(field.label.data(), field.label.size()));
  }
}

TEBUS_UI_TEST_MAIN(DocumentWindowTest)
#include "DocumentWindowTest.moc"
