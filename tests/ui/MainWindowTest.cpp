// The main window at rest: its start-up state, its layout, the live calculator, the presets and
// the tabs.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include "core/Friction.h"
#include "core/Presets.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CGauge.h"

using tebus::TFieldId;
using tebus::TVehicleParameters;

Q_DECLARE_METATYPE(const tebus::TVehiclePreset*)

class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void startsWithTheInitialCaptionWhateverTheSpeedField();
  void startsWithTheStockTextsAndSelections();
  void startsIdleWithTheGaugesAndBarsAtRest();
  void isAFixedSizeWindowWithoutMaximiseButton();
  void placesEveryControl_data();
  void placesEveryControl();
  void sizesCaptionsToTheirText_data();
  void sizesCaptionsToTheirText();
  void listsAndButtonsShowTheCoreTexts();
  void recomputesOnlyForWiredFields_data();
  void recomputesOnlyForWiredFields();
  void typedMassRecomputesAndHighlights_data();
  void typedMassRecomputesAndHighlights();
  void clickOnAResultFieldOverwritesTypedText_data();
  void clickOnAResultFieldOverwritesTypedText();
  void writeTextFiresOnlyOnChange();
  void itemAndFlagWritesFireNothing();
  void presetButtonsFillTheVehicle_data();
  void presetButtonsFillTheVehicle();
  void tabsShowTheirPages_data();
  void tabsShowTheirPages();
  void resultsListIsReadOnlyAndUnwrapped();
  void tabKeyVisitsEachPageInItsOrder_data();
  void tabKeyVisitsEachPageInItsOrder();
  void naciskKeepsItsSelectionWithoutFocus();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void MainWindowTest::startsWithTheInitialCaptionWhateverTheSpeedField() {
  TForm1 window;
  QCOMPARE(window.windowTitle(),
           QString("TEBUS 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00"));
  QVERIFY(!window.isVisible());  // FormCreate keeps it hidden until the start-up shows it
}

void MainWindowTest::startsWithTheStockTextsAndSelections() {
  TForm1 window;
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    const QString member = QString::fromUtf8(field.member);
    switch (field.kind) {
      case tebus::TFieldKind::Text:
        QCOMPARE(window.document().ReadText(field.id), std::string(field.defaultText));
        break;
      case tebus::TFieldKind::ItemIndex:
        QCOMPARE(window.document().ReadItemIndex(field.id), field.defaultIndex);
        break;
      case tebus::TFieldKind::Flag:
        QCOMPARE(window.document().ReadFlag(field.id), field.defaultFlag);
        break;
    }
  }
  // The stored results are the calculator's, yet it did not run at start-up.
  QCOMPARE(FieldEdit(window, TVehicleParameters::TotalBlockForce)->text(), QString("488,8"));
  QCOMPARE(FieldList(window, TVehicleParameters::BlockMaterial)->currentText(), QString("PKP yBg"));
  QCOMPARE(FieldList(window, TVehicleParameters::BearingType)->currentText(), QString("Toczne"));
}

void MainWindowTest::startsIdleWithTheGaugesAndBarsAtRest() {
  TForm1 window;
  QCOMPARE(PipeGauge(window)->progress(), 500);
  QCOMPARE(CylinderGauge(window)->progress(), 0);
  QCOMPARE(PipeGauge(window)->maxValue(), 1000);
  QCOMPARE(IntensityLabel(window)->text(), QString("0%"));
  for (const QProgressBar* bar : {TestProgressBar(window), OverallProgressBar(window)}) {
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(!bar->isEnabled());
  }
  const auto* button = RunButton(window);
  QCOMPARE(button->text(), QString("Test"));
  QVERIFY(button->isEnabled());
  QVERIFY(ResultsList(window)->toPlainText().isEmpty());
  const QPalette colours = FieldEdit(window, TVehicleParameters::BrakePercentage)->palette();
  QCOMPARE(colours.color(QPalette::Text), window.palette().color(QPalette::Text));
  QCOMPARE(colours.color(QPalette::Base), window.palette().color(QPalette::Base));
}

void MainWindowTest::isAFixedSizeWindowWithoutMaximiseButton() {
  TForm1 window;
  QCOMPARE(window.size(), QSize(417, 241));
  QCOMPARE(window.minimumSize(), window.maximumSize());
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QCOMPARE(window.font().pixelSize(), 11);
  const QLineEdit* percentage = FieldEdit(window, TVehicleParameters::BrakePercentage);
  QCOMPARE(percentage->font().family(), QString("DejaVu Sans"));
  QCOMPARE(percentage->font().pixelSize(), 11);
}

void MainWindowTest::placesEveryControl_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  struct Place {
    const char* name;
    const char* parent;
    QRect geometry;
  };
  const Place places[] = {
      {"TabControl1", "TForm1", {8, 8, 401, 25}},
      {"Panel1", "TForm1", {8, 40, 401, 193}},
      {"Panel2", "TForm1", {8, 40, 401, 193}},
      {"Panel3", "TForm1", {8, 40, 401, 193}},
      {"Edit1", "Panel1", {8, 32, 57, 21}},
      {"Label1", "Panel1", {8, 16, 57, 13}},
      {"Edit13", "Panel1", {72, 32, 57, 21}},
      {"Label15", "Panel1", {72, 16, 57, 13}},
      {"Edit14", "Panel1", {136, 32, 57, 21}},
      {"Label16", "Panel1", {136, 16, 57, 13}},
      {"Button2", "Panel1", {200, 8, 65, 25}},
      {"Button3", "Panel1", {200, 40, 65, 25}},
      {"Edit8", "Panel1", {272, 32, 57, 21}},
      {"Label22", "Panel1", {272, 16, 57, 13}},
      {"Edit16", "Panel1", {336, 32, 57, 21}},
      {"Label24", "Panel1", {336, 16, 57, 13}},
      {"Edit3", "Panel1", {8, 80, 57, 21}},
      {"Label5", "Panel1", {8, 64, 57, 13}},
      {"Edit4", "Panel1", {72, 80, 57, 21}},
      {"Label6", "Panel1", {72, 64, 57, 13}},
      {"Edit12", "Panel1", {136, 80, 57, 21}},
      {"Label14", "Panel1", {136, 64, 57, 13}},
      {"Button33", "Panel1", {200, 80, 49, 25}},
      {"ComboBox1", "Panel1", {256, 80, 73, 21}},
      {"Label21", "Panel1", {256, 64, 73, 13}},
      {"Edit6", "Panel1", {336, 80, 57, 21}},
      {"Label8", "Panel1", {336, 64, 57, 13}},
      {"Edit17", "Panel1", {8, 120, 57, 21}},
      {"Label25", "Panel1", {8, 104, 57, 13}},
      {"Edit5", "Panel1", {72, 120, 57, 21}},
      {"Label7", "Panel1", {72, 104, 57, 13}},
      {"Edit9", "Panel1", {136, 120, 57, 21}},
      {"Label11", "Panel1", {136, 104, 57, 13}},
      {"ComboBox2", "Panel1", {256, 120, 73, 21}},
      {"Label10", "Panel1", {256, 104, 73, 13}},
      {"Edit7", "Panel1", {336, 120, 57, 21}},
      {"Label9", "Panel1", {336, 104, 57, 13}},
      {"Edit11", "Panel1", {8, 160, 57, 21}},
      {"Label13", "Panel1", {8, 144, 57, 13}},
      {"Edit15", "Panel1", {72, 160, 57, 21}},
      {"Label23", "Panel1", {72, 144, 57, 13}},
      {"Edit10", "Panel1", {136, 160, 57, 21}},
      {"Label12", "Panel1", {136, 144, 57, 13}},
      {"CheckBox3", "Panel1", {256, 160, 33, 17}},
      {"CheckBox4", "Panel1", {296, 160, 33, 17}},
      {"Label3", "Panel2", {8, 8, 105, 13}},
      {"CGauge1", "Panel2", {8, 24, 105, 57}},
      {"Label4", "Panel2", {120, 8, 105, 13}},
      {"CGauge2", "Panel2", {120, 24, 105, 57}},
      {"Label18", "Panel2", {360, 8, 30, 13}},
      {"Label2", "Panel2", {8, 96, 57, 13}},
      {"Edit2", "Panel2", {8, 112, 57, 21}},
      {"CheckBox2", "Panel2", {72, 96, 57, 17}},
      {"CheckBox1", "Panel2", {72, 120, 57, 17}},
      {"Button1", "Panel2", {136, 96, 89, 41}},
      {"ProgressBar1", "Panel2", {56, 144, 337, 17}},
      {"ProgressBar2", "Panel2", {56, 168, 337, 17}},
      {"Memo1", "Panel3", {8, 8, 385, 177}},
  };
  for (const Place& place : places) {
    QTest::newRow(place.name) << QString(place.parent) << place.geometry;
  }
}

void MainWindowTest::placesEveryControl() {
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  TForm1 window;
  const auto* control = Find<QWidget>(window, QTest::currentDataTag());
  QVERIFY(control != nullptr);
  QCOMPARE(control->parentWidget()->objectName(), parent);
  QCOMPARE(control->geometry(), geometry);
}

// Three captions of the tests page are as wide as their text, wherever the font puts its end.
void MainWindowTest::sizesCaptionsToTheirText_data() {
  QTest::addColumn<QPoint>("position");
  QTest::newRow("Label17") << QPoint(232, 8);
  QTest::newRow("Label19") << QPoint(8, 144);
  QTest::newRow("Label20") << QPoint(8, 168);
}

void MainWindowTest::sizesCaptionsToTheirText() {
  QFETCH(QPoint, position);
  TForm1 window;
  const auto* label = Find<QLabel>(window, QTest::currentDataTag());
  QCOMPARE(label->pos(), position);
  QCOMPARE(label->height(), 13);
  QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void MainWindowTest::listsAndButtonsShowTheCoreTexts() {
  TForm1 window;
  const auto* materials = FieldList(window, TVehicleParameters::BlockMaterial);
  QCOMPARE(materials->count(), tebus::kBlockMaterialItemCount);
  for (int i = 0; i < tebus::kBlockMaterialItemCount; ++i) {
    QCOMPARE(materials->itemText(i), QString::fromUtf8(tebus::BlockMaterialNames()[i]));
  }
  const auto* bearings = FieldList(window, TVehicleParameters::BearingType);
  QCOMPARE(bearings->count(), 2);
  QCOMPARE(bearings->itemText(1), QString("Ślizgowe"));
  for (const tebus::TVehiclePreset* preset : tebus::VehiclePresets()) {
    QCOMPARE(PresetButton(window, *preset)->text(), QString::fromUtf8(preset->caption));
  }
  const auto* tabs = PageTabs(window);
  QCOMPARE(tabs->count(), 4);
  QCOMPARE(tabs->tabText(3), QString("Różne"));
  QCOMPARE(tabs->tabRect(1).width(), 92);
}

// Typing into a field of the calculator recomputes "Nacisk"; typing anywhere else does not.
void MainWindowTest::recomputesOnlyForWiredFields_data() {
  QTest::addColumn<TFieldId>("field");
  QTest::addColumn<bool>("wired");
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.kind != tebus::TFieldKind::Text || field.id == TVehicleParameters::TotalBlockForce ||
        field.control.empty()) {
      continue;
    }
    QTest::newRow(field.member.data()) << field.id << field.wiredToCalculator;
  }
}

void MainWindowTest::recomputesOnlyForWiredFields() {
  QFETCH(TFieldId, field);
  QFETCH(bool, wired);
  auto window = ShownWindow(0);
  QVERIFY(window);
  auto* result = FieldEdit(*window, TVehicleParameters::TotalBlockForce);
  result->setText("marker");
  auto* edit = FieldEdit(*window, field);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_0);
  QCOMPARE(result->text() != "marker", wired);
}

void MainWindowTest::typedMassRecomputesAndHighlights_data() {
  QTest::addColumn<QString>("mass");
  QTest::addColumn<QString>("force");
  QTest::addColumn<QString>("percentage");
  QTest::addColumn<bool>("highlighted");
  QTest::newRow("58 t") << "58"
                        << "488,8"
                        << "85,9%" << true;
  QTest::newRow("60 t") << "60"
                        << "488,8"
                        << "83,0%" << false;
  // Typed one key at a time: "58" highlights, and a failure leaves the highlight as it was.
  QTest::newRow("not a number after 58") << "58x"
                                         << "0"
                                         << "0%" << true;
}

void MainWindowTest::typedMassRecomputesAndHighlights() {
  QFETCH(QString, mass);
  QFETCH(QString, force);
  QFETCH(QString, percentage);
  QFETCH(bool, highlighted);
  auto window = ShownWindow(0);
  QVERIFY(window);
  TypeInto(FieldEdit(*window, TVehicleParameters::Mass), mass);
  QCOMPARE(FieldEdit(*window, TVehicleParameters::TotalBlockForce)->text(), force);
  const auto* result = FieldEdit(*window, TVehicleParameters::BrakePercentage);
  QCOMPARE(result->text(), percentage);
  const QPalette& system = window->palette();
  QCOMPARE(result->palette().color(QPalette::Base),
           system.color(highlighted ? QPalette::Highlight : QPalette::Base));
  QCOMPARE(result->palette().color(QPalette::Text),
           system.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
}

void MainWindowTest::clickOnAResultFieldOverwritesTypedText_data() {
  QTest::addColumn<TFieldId>("clicked");
  QTest::newRow("Nacisk") << TFieldId(TVehicleParameters::TotalBlockForce);
  QTest::newRow("N/Q") << TFieldId(TVehicleParameters::BrakePercentage);
}

void MainWindowTest::clickOnAResultFieldOverwritesTypedText() {
  QFETCH(TFieldId, clicked);
  auto window = ShownWindow(0);
  QVERIFY(window);
  auto* force = FieldEdit(*window, TVehicleParameters::TotalBlockForce);
  auto* percentage = FieldEdit(*window, TVehicleParameters::BrakePercentage);
  TypeInto(force, "1");
  TypeInto(percentage, "2");
  QCOMPARE(force->text(), QString("1"));  // typing there changes nothing else
  QTest::mouseClick(FieldEdit(*window, clicked), Qt::LeftButton);
  QCOMPARE(force->text(), QString("488,8"));
  QCOMPARE(percentage->text(), QString("62,3%"));
}

void MainWindowTest::writeTextFiresOnlyOnChange() {
  TForm1 window;
  auto* force = FieldEdit(window, TVehicleParameters::TotalBlockForce);
  force->setText("marker");
  window.document().WriteText(TVehicleParameters::Mass, "80");
  QCOMPARE(force->text(), QString("marker"));
  // The same value in another text is a change, and the calculation is done on return.
  window.document().WriteText(TVehicleParameters::RiggingRatio, "12");
  QCOMPARE(force->text(), QString("488,8"));
  QCOMPARE(window.document().ReadText(TVehicleParameters::RiggingRatio), std::string("12"));
}

void MainWindowTest::itemAndFlagWritesFireNothing() {
  TForm1 window;
  auto* force = FieldEdit(window, TVehicleParameters::TotalBlockForce);
  force->setText("marker");
  window.document().WriteItemIndex(TVehicleParameters::BlockMaterial, 2);
  window.document().WriteItemIndex(TVehicleParameters::BearingType, 1);
  window.document().WriteFlag(TVehicleParameters::RegimeR, true);
  QCOMPARE(force->text(), QString("marker"));
  QCOMPARE(FieldList(window, TVehicleParameters::BlockMaterial)->currentIndex(), 2);
  QVERIFY(FieldCheckBox(window, TVehicleParameters::RegimeR)->isChecked());
}

void MainWindowTest::presetButtonsFillTheVehicle_data() {
  QTest::addColumn<const tebus::TVehiclePreset*>("preset");
  QTest::addColumn<QString>("percentage");
  QTest::newRow("412Za P") << &tebus::Preset412ZaP << "64,8%";
  QTest::newRow("412Za L") << &tebus::Preset412ZaL << "60,5%";
  QTest::newRow("111A") << &tebus::Preset111A << "128,6%";
}

void MainWindowTest::presetButtonsFillTheVehicle() {
  QFETCH(const tebus::TVehiclePreset*, preset);
  QFETCH(QString, percentage);
  auto window = ShownWindow(0);
  QVERIFY(window);
  QTest::mouseClick(PresetButton(*window, *preset), Qt::LeftButton);

  tebus::FieldTable expected;
  tebus::ApplyVehiclePreset(expected, *preset);
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.kind == tebus::TFieldKind::Text) {
      QCOMPARE(window->document().ReadText(field.id), expected.ReadText(field.id));
    } else if (field.kind == tebus::TFieldKind::ItemIndex) {
      QCOMPARE(window->document().ReadItemIndex(field.id), expected.ReadItemIndex(field.id));
    } else {
      QCOMPARE(window->document().ReadFlag(field.id), expected.ReadFlag(field.id));
    }
  }
  const QLineEdit* shown = FieldEdit(*window, TVehicleParameters::BrakePercentage);
  QCOMPARE(shown->text(), percentage);
  const bool highlighted = expected.highlighted();
  QCOMPARE(shown->palette().color(QPalette::Base),
           window->palette().color(highlighted ? QPalette::Highlight : QPalette::Base));
}

void MainWindowTest::tabsShowTheirPages_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<int>("visiblePage");
  QTest::newRow("Pojazd") << 0 << 0;
  QTest::newRow("Testy") << 1 << 1;
  QTest::newRow("Wyniki") << 2 << 2;
  QTest::newRow("Różne") << 3 << -1;  // none of the three
}

void MainWindowTest::tabsShowTheirPages() {
  QFETCH(int, tab);
  QFETCH(int, visiblePage);
  auto window = ShownWindow(0);
  QVERIFY(window);
  auto* tabs = PageTabs(*window);
  tabs->setCurrentIndex(tab == 0 ? 3 : 0);  // start elsewhere, so that the click changes the tab
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
  QCOMPARE(tabs->currentIndex(), tab);
  for (int page = 0; page < 3; ++page) {
    QCOMPARE(Page(*window, page)->isVisible(), visiblePage == page);
  }
}

void MainWindowTest::resultsListIsReadOnlyAndUnwrapped() {
  TForm1 window;
  const auto* memo = ResultsList(window);
  QVERIFY(memo->isReadOnly());
  QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
  QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  QVERIFY(!memo->tabChangesFocus());
  QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void MainWindowTest::tabKeyVisitsEachPageInItsOrder_data() {
  QTest::addColumn<QStringList>("order");
  QTest::newRow("Panel1") << QStringList{
      "Edit3",  "Edit4",  "Edit11",    "Edit12",  "Edit13",    "Edit14",    "Edit1",    "Edit5",
      "Edit6",  "Edit7",  "Edit9",     "Edit10",  "ComboBox1", "ComboBox2", "Edit8",    "Edit15",
      "Edit16", "Edit17", "CheckBox3", "Button2", "Button33",  "Button3",   "CheckBox4"};
  QTest::newRow("Panel2") << QStringList{"Button1", "Edit2", "CheckBox1", "CheckBox2"};
  QTest::newRow("Panel3") << QStringList{"Memo1"};
}

// The controls of a page that the Tab key reaches, in the order it reaches them.
void MainWindowTest::tabKeyVisitsEachPageInItsOrder() {
  QFETCH(QStringList, order);
  TForm1 window;
  QStringList visited;
  for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
    const bool onPage = w->parentWidget()->objectName() == QTest::currentDataTag();
    if (onPage && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) visited << w->objectName();
  }
  QCOMPARE(visited, order);
}

// "Nacisk" keeps a selection in view after the focus has moved on.
void MainWindowTest::naciskKeepsItsSelectionWithoutFocus() {
  auto window = ShownWindow(0);
  QVERIFY(window);
  auto* force = FieldEdit(*window, TVehicleParameters::TotalBlockForce);
  force->setFocus();
  force->selectAll();
  FieldEdit(*window, TVehicleParameters::Mass)->setFocus();
  QTRY_VERIFY(!force->hasFocus());
  QCOMPARE(force->selectedText(), QString("488,8"));
}

TEBUS_UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
