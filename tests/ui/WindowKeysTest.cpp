// The window's keys beyond F1: F5 and Ctrl+Enter run the test from anywhere, Ctrl+Tab and
// Ctrl+Shift+Tab go through the pages; and the results list's "Kopiuj wszystko".

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>

#include "tests/ui/UiTestSupport.h"

using tebus::TTestSettings;
using tebus::TVehicleParameters;

class WindowKeysTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { mark_ = std::make_unique<tebus::DecimalMarkScope>(","); }
  void cleanup() { mark_.reset(); }

  void runKeyStartsOneRunFromAnyPage_data();
  void runKeyStartsOneRunFromAnyPage();
  void ctrlTabGoesThroughThePages_data();
  void ctrlTabGoesThroughThePages();
  void resultsListCopiesEveryRow();

 private:
  std::unique_ptr<tebus::DecimalMarkScope> mark_;
};

void WindowKeysTest::runKeyStartsOneRunFromAnyPage_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<ControlOf>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  const ControlOf resultsList = [](TForm1& window) -> QWidget* { return ResultsList(window); };
  const ControlOf choice = [](TForm1& window) -> QWidget* {
    return window.findChild<QComboBox*>("DecimalMarkList");
  };
  const Qt::KeyboardModifiers none;
  const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
  QTest::newRow("F5, results list") << 2 << resultsList << int(Qt::Key_F5) << none;
  QTest::newRow("F5, Masa") << 0 << FieldControlOf(TVehicleParameters::Mass) << int(Qt::Key_F5)
                            << none;
  QTest::newRow("Ctrl+Enter, Prędkość")
      << 1 << FieldControlOf(TTestSettings::TestSpeed) << int(Qt::Key_Return) << ctrl;
  QTest::newRow("Ctrl+Enter, Materiał list")
      << 0 << FieldControlOf(TVehicleParameters::BlockMaterial) << int(Qt::Key_Return) << ctrl;
  QTest::newRow("Ctrl+Enter of the keypad, Różne")
      << 3 << choice << int(Qt::Key_Enter) << Qt::KeyboardModifiers(ctrl | Qt::KeypadModifier);
}

// With "Czyść" off a run adds one row to the earlier one: the core's row for the vehicle.
void WindowKeysTest::runKeyStartsOneRunFromAnyPage() {
  QFETCH(int, tab);
  QFETCH(ControlOf, focus);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  auto window = ShownWindow(tab);
  QVERIFY(window);
  window->document().WriteFlag(TTestSettings::ClearResults, false);
  ResultsList(*window)->setPlainText("earlier row");
  tebus::FieldTable fields = CopyOfFields(*window);
  const CoreRun expected = RunOnCore(fields);
  QWidget* control = focus(*window);
  control->setFocus();
  QTRY_COMPARE(window->focusWidget(), control);

  ErrorRecorder errors;
  QTest::keyClick(control, Qt::Key(key), modifiers);
  QVERIFY(errors.errors().empty());
  QCOMPARE(ResultRows(*window), QStringList("earlier row") + expected.rows);
  QCOMPARE(PageTabs(*window)->currentIndex(), tab);
}

void WindowKeysTest::ctrlTabGoesThroughThePages_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<ControlOf>("focus");
  QTest::addColumn<QList<int>>("forward");
  QTest::newRow("from Masa") << 0 << FieldControlOf(TVehicleParameters::Mass)
                             << QList<int>{1, 2, 3, 0};
  QTest::newRow("from the results list")
      << 2 << ControlOf([](TForm1& window) -> QWidget* { return ResultsList(window); })
      << QList<int>{3, 0, 1, 2};
}

// Forward round the four pages, then back; the results list, which takes the Tab key itself,
// lets Ctrl+Tab through.
void WindowKeysTest::ctrlTabGoesThroughThePages() {
  QFETCH(int, start);
  QFETCH(ControlOf, focus);
  QFETCH(QList<int>, forward);
  auto window = ShownWindow(start);
  QVERIFY(window);
  QWidget* control = focus(*window);
  control->setFocus();
  QTRY_COMPARE(window->focusWidget(), control);
  QTabBar* tabs = PageTabs(*window);

  QList<int> visited;
  QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
  visited << tabs->currentIndex();
  for (int i = 1; i < 4; ++i) {
    QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
    visited << tabs->currentIndex();
  }
  QCOMPARE(visited, forward);

  // Ctrl+Shift+Tab arrives as Backtab with Shift, as X11 sends it.
  QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(tabs->currentIndex(), (start + 3) % 4);
}

// The entry is found in the list's own context menu and copies the rows as the list holds them.
void WindowKeysTest::resultsListCopiesEveryRow() {
  auto window = ShownWindow(2);
  QVERIFY(window);
  QPlainTextEdit* list = ResultsList(*window);
  list->setPlainText("0,00\t0,00\t0,00\t0,00\n100,00\t651,69\t37,35\t30,56");
  QGuiApplication::clipboard()->clear();

  QStringList entries;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    for (QAction* action : menu->actions()) entries << action->text();
    menu->actions().last()->trigger();
    menu->close();
  });
  const QPoint where = list->viewport()->rect().center();
  QContextMenuEvent request(QContextMenuEvent::Mouse, where, list->viewport()->mapToGlobal(where));
  QCoreApplication::sendEvent(list->viewport(), &request);

  QVERIFY(!entries.isEmpty());
  QCOMPARE(entries.last(), QString("Kopiuj wszystko"));
  QVERIFY(entries.size() > 1);  // the usual entries stay
  QCOMPARE(QGuiApplication::clipboard()->text(), list->toPlainText());
}

TEBUS_UI_TEST_MAIN(WindowKeysTest)
#include "WindowKeysTest.moc"
