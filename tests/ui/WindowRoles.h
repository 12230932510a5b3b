#pragma once

// The main window's controls by what they are, for the window tests. The control names are the
// window's own (see the role table at the top of Unit1.h); a field's control is the one the
// core's field table names for it.

#include <QMetaType>
#include <QStringList>
#include <functional>

#include "core/Fields.h"
#include "core/Presets.h"
#include "ui/Unit1.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class TCGauge;

QTabBar* PageTabs(const TForm1& window);
// The page a tab shows: 0 "Pojazd", 1 "Testy", 2 "Wyniki".
QFrame* Page(const TForm1& window, int tab);

QWidget* FieldControl(const TForm1& window, tebus::TFieldId field);
QLineEdit* FieldEdit(const TForm1& window, tebus::TFieldId field);
QComboBox* FieldList(const TForm1& window, tebus::TFieldId field);
QCheckBox* FieldCheckBox(const TForm1& window, tebus::TFieldId field);

QPushButton* PresetButton(const TForm1& window, const tebus::TVehiclePreset& preset);
// "Test", which starts a run.
QPushButton* RunButton(const TForm1& window);
void ClickRunButton(const TForm1& window);

TCGauge* PipeGauge(const TForm1& window);
TCGauge* CylinderGauge(const TForm1& window);
QLabel* IntensityLabel(const TForm1& window);
QProgressBar* TestProgressBar(const TForm1& window);
QProgressBar* OverallProgressBar(const TForm1& window);
QPlainTextEdit* ResultsList(const TForm1& window);

// The rows of the results list.
QStringList ResultRows(const TForm1& window);

// One of the controls above (or the window itself), chosen in a test's data table before the
// window exists.
using ControlOf = std::function<QWidget*(TForm1& window)>;
ControlOf FieldControlOf(tebus::TFieldId field);

Q_DECLARE_METATYPE(ControlOf)
Q_DECLARE_METATYPE(tebus::TFieldId)
