// Qt's own texts in Polish: with the translations installed (qt6-translations-l10n) the edit
// fields' context menus and the standard buttons speak Polish; without them the window starts
// all the same, with Qt's English texts.
//
// Built twice: PolishQtTextsTest with the system's translations, WithoutQtTranslationsTest with
// an empty folder in their place (TEBUS_NO_QT_TRANSLATIONS).

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "tests/ui/UiTestSupport.h"

namespace {

QString FirstContextMenuEntry(QLineEdit& field) {
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  return menu->actions().first()->text();
}

#ifdef TEBUS_NO_QT_TRANSLATIONS
constexpr bool kPolish = false;
#else
constexpr bool kPolish = true;
#endif

}  // namespace

class PolishQtTextsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void contextMenuAndStandardButtons();
};

void PolishQtTextsTest::contextMenuAndStandardButtons() {
  auto window = ShownWindow(0);
  QVERIFY(window);
  const QString undo = FirstContextMenuEntry(*FieldEdit(*window, tebus::TVehicleParameters::Mass));
  QVERIFY2(undo.startsWith(kPolish ? "&Cofnij" : "&Undo"), qPrintable(undo));
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(),
           QString(kPolish ? "Anuluj" : "Cancel"));
}

#ifdef TEBUS_NO_QT_TRANSLATIONS
int main(int argc, char** argv) {
  IsolatedUserSettings settings;
  QTemporaryDir emptyFolder;
  TApplication application(argc, argv, emptyFolder.path());
  PolishQtTextsTest tests;
  return QTest::qExec(&tests, argc, argv);
}
#else
TEBUS_UI_TEST_MAIN(PolishQtTextsTest)
#endif
#include "PolishQtTextsTest.moc"
