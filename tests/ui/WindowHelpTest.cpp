// What the window tells a user who does not know it yet: a tooltip on every field that names
// what the field is.

#include <QAbstractButton>
#include <QLabel>

#include "tests/ui/UiTestSupport.h"
#include "ui/ToolTips.h"

using tebus::TFieldId;

class WindowHelpTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyFieldNamesItselfInItsToolTip_data();
  void everyFieldNamesItselfInItsToolTip();
};

void WindowHelpTest::everyFieldNamesItselfInItsToolTip_data() {
  QTest::addColumn<TFieldId>("field");
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.control.empty()) continue;  // not on the window's pages
    QTest::newRow(field.member.data()) << field.id;
  }
}

// The tooltip begins with the caption the user sees: the label over the field, or the check
// box's own text; the caption label shows the same tooltip.
void WindowHelpTest::everyFieldNamesItselfInItsToolTip() {
  QFETCH(TFieldId, field);
  TForm1 window;
  const QWidget* control = FieldControl(window, field);
  const QString tip = control->toolTip();
  QVERIFY(!tip.isEmpty());

  QString caption;
  if (const auto* box = qobject_cast<const QAbstractButton*>(control)) caption = box->text();
  for (const TToolTip& entry : ToolTips()) {
    if (control->objectName() != entry.control || *entry.caption == '\0') continue;
    const auto* label = window.findChild<QLabel*>(entry.caption);
    QVERIFY(label != nullptr);
    QCOMPARE(label->toolTip(), tip);
    caption = label->text();
  }
  QVERIFY(!caption.isEmpty());
  QVERIFY2(tip.startsWith(caption + " "), qPrintable(tip));
}

TEBUS_UI_TEST_MAIN(WindowHelpTest)
#include "WindowHelpTest.moc"
