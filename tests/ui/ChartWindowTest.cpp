// The chart window: an empty chart says so and saves nothing, kept series are named by their
// file or as variants and keep their places (and so their colours), and the window stays within
// its screen however many series it holds and at any scale factor (this suite also runs with
// QT_SCALE_FACTOR=2).

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "core/Errors.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ChartWindow.h"

using tebus::charts::ChartData;
using tebus::charts::ChartKind;
using tebus::charts::NamedSeries;

namespace {

ChartData SeriesOf(const std::string& name, double distance) {
  ChartData chart;
  chart.kind = ChartKind::Series;
  chart.title = "Droga i czas hamowania — " + name;
  chart.series = {{name, {{0, 0, 0}, {50, distance / 4, 14}, {100, distance, 37}}}};
  return chart;
}

QPushButton* Button(TChartWindow& window, const QString& caption) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->text() == caption) return button;
  }
  return nullptr;
}

std::vector<std::string> Names(const ChartData& chart) {
  std::vector<std::string> names;
  for (const NamedSeries& series : chart.series) names.push_back(series.name);
  return names;
}

}  // namespace

class ChartWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void emptyChartSaysSoAndSavesNothing_data();
  void emptyChartSaysSoAndSavesNothing();
  void keptSeriesAreNamedAndKeepTheirPlaces();
  void manySeriesKeepTheWindowWithinTheScreen();
};

void ChartWindowTest::emptyChartSaysSoAndSavesNothing_data() {
  QTest::addColumn<ChartData>("chart");
  QTest::newRow("before any run") << ChartData{};
  ChartData failed = SeriesOf("wagon.txt", 650);
  failed.series.front().tests.clear();
  QTest::newRow("a series without tests") << failed;
  ChartData history;
  history.kind = ChartKind::History;
  QTest::newRow("a test without history") << history;
}

void ChartWindowTest::emptyChartSaysSoAndSavesNothing() {
  QFETCH(ChartData, chart);
  TChartWindow window;
  window.ShowRun(chart);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(!window.HasData());
  auto* empty = window.findChild<QLabel*>("EmptyChart");
  QVERIFY(empty != nullptr);
  QVERIFY(empty->isVisible());
  QCOMPARE(empty->text(), QStringLiteral("Brak danych — uruchom test"));
  QVERIFY(!Button(window, QStringLiteral("Zapisz…"))->isEnabled());
  QVERIFY(!Button(window, QStringLiteral("Zachowaj serię"))->isEnabled());
  QTemporaryDir folder;
  const QString path = folder.filePath("chart.png");
  QVERIFY_THROWS_EXCEPTION(tebus::Exception, window.SaveAs(path));
  QVERIFY(!QFile::exists(path));

  // A run with data replaces the notice with the chart.
  window.ShowRun(SeriesOf("wagon.txt", 650));
  QVERIFY(window.HasData());
  QVERIFY(!empty->isVisible());
  QVERIFY(Button(window, QStringLiteral("Zapisz…"))->isEnabled());
  window.SaveAs(path);
  QVERIFY(QFile(path).size() > 0);
}

// The last run first, in a lone series' colour; the kept ones after it in the order kept, named
// by the file they were read from, else (or when the name is taken) "wariant N".
void ChartWindowTest::keptSeriesAreNamedAndKeepTheirPlaces() {
  TChartWindow window;
  window.ShowRun(SeriesOf("wagon.txt", 650), true);
  window.KeepSeries();
  QCOMPARE(Names(window.chart()), (std::vector<std::string>{"wagon.txt (bieżąca)", "wagon.txt"}));
  window.ShowRun(SeriesOf("wagon.txt (zmieniony)", 600), false);
  window.KeepSeries();
  window.ShowRun(SeriesOf("wagon.txt", 700), true);  // the file again: its name is taken
  window.KeepSeries();
  window.ShowRun(SeriesOf("Masa 80 t, N/Q 62,3%", 550), false);
  const ChartData& chart = window.chart();
  QCOMPARE(Names(chart), (std::vector<std::string>{"Masa 80 t, N/Q 62,3% (bieżąca)", "wagon.txt",
                                                   "wariant 2", "wariant 3"}));
  // Each series holds its own run's tests.
  const std::vector<double> lastDistances = {550, 650, 600, 700};
  for (size_t i = 0; i < chart.series.size(); ++i) {
    QCOMPARE(chart.series[i].tests.back().distance, lastDistances[i]);
  }
  window.DropKeptSeries();
  QCOMPARE(Names(window.chart()), (std::vector<std::string>{"Masa 80 t, N/Q 62,3%"}));
}

// Ten kept series with long names: the legend grows downwards, the window and its least width
// stay as they were, within the screen's free area.
void ChartWindowTest::manySeriesKeepTheWindowWithinTheScreen() {
  TChartWindow window;
  window.ShowRun(SeriesOf("wagon.txt", 650), true);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QRect free = window.screen()->availableGeometry();
  QVERIFY2(free.contains(window.frameGeometry()),
           qPrintable(QStringLiteral("%1x%2 in %3x%4")
                          .arg(window.frameGeometry().width())
                          .arg(window.frameGeometry().height())
                          .arg(free.width())
                          .arg(free.height())));
  const int leastWidth = window.minimumSizeHint().width();
  for (int i = 0; i < 10; ++i) {
    window.ShowRun(
        SeriesOf("bardzo-długa-nazwa-pliku-pojazdu-wariant-" + std::to_string(i) + ".txt", 600 + i),
        true);
    window.KeepSeries();
    QCoreApplication::processEvents();
  }
  QCOMPARE(window.chart().series.size(), size_t{11});
  QVERIFY(free.contains(window.frameGeometry()));
  QVERIFY(window.minimumSizeHint().width() <= std::max(leastWidth, 300));
  QVERIFY(window.minimumSizeHint().width() <= free.width());
}

TEBUS_UI_TEST_MAIN(ChartWindowTest)
#include "ChartWindowTest.moc"
