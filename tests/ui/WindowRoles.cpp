#include "tests/ui/WindowRoles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "ui/CGauge.h"

namespace {

// A missing control is a broken window, not a failed check: stop with its name.
template <typename Control>
Control* Named(const TForm1& window, std::string_view name) {
  auto* control = window.findChild<Control*>(QString::fromUtf8(name));
  if (control == nullptr) qFatal("the window has no control %s", std::string(name).c_str());
  return control;
}

}  // namespace

QTabBar* PageTabs(const TForm1& window) {
  return Named<QTabBar>(window, "TabControl1");
}

QFrame* Page(const TForm1& window, int tab) {
  static constexpr const char* kPages[] = {"Panel1", "Panel2", "Panel3"};
  return Named<QFrame>(window, kPages[tab]);
}

QWidget* FieldControl(const TForm1& window, tebus::TFieldId field) {
  return Named<QWidget>(window, tebus::DescriptionOf(field).control);
}

QLineEdit* FieldEdit(const TForm1& window, tebus::TFieldId field) {
  return Named<QLineEdit>(window, tebus::DescriptionOf(field).control);
}

QComboBox* FieldList(const TForm1& window, tebus::TFieldId field) {
  return Named<QComboBox>(window, tebus::DescriptionOf(field).control);
}

QCheckBox* FieldCheckBox(const TForm1& window, tebus::TFieldId field) {
  return Named<QCheckBox>(window, tebus::DescriptionOf(field).control);
}

QPushButton* PresetButton(const TForm1& window, const tebus::TVehiclePreset& preset) {
  if (&preset == &tebus::Preset412ZaP) return Named<QPushButton>(window, "Button2");
  if (&preset == &tebus::Preset412ZaL) return Named<QPushButton>(window, "Button3");
  return Named<QPushButton>(window, "Button33");
}

QPushButton* RunButton(const TForm1& window) {
  return Named<QPushButton>(window, "Button1");
}

void ClickRunButton(const TForm1& window) {
  QTest::mouseClick(RunButton(window), Qt::LeftButton);
}

TCGauge* PipeGauge(const TForm1& window) {
  return Named<TCGauge>(window, "CGauge1");
}

TCGauge* CylinderGauge(const TForm1& window) {
  return Named<TCGauge>(window, "CGauge2");
}

QLabel* IntensityLabel(const TForm1& window) {
  return Named<QLabel>(window, "Label18");
}

QProgressBar* TestProgressBar(const TForm1& window) {
  return Named<QProgressBar>(window, "ProgressBar1");
}

QProgressBar* OverallProgressBar(const TForm1& window) {
  return Named<QProgressBar>(window, "ProgressBar2");
}

QPlainTextEdit* ResultsList(const TForm1& window) {
  return Named<QPlainTextEdit>(window, "Memo1");
}

QStringList ResultRows(const TForm1& window) {
  const QString text = ResultsList(window)->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

ControlOf FieldControlOf(tebus::TFieldId field) {
  return [field](TForm1& window) { return FieldControl(window, field); };
}
