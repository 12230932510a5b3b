// The 21-test series to 100 km/h run by the window's "Test" button, on Qt's offscreen platform:
// hidden, where every report updates its control but nothing is painted (what the window's own
// reporting costs), and shown on its tests page, where every report is painted before the run
// goes on, as on the screen.

#include <QCoreApplication>
#include <QTabBar>
#include <QWindow>

#include "bench/BenchSupport.h"
#include "ui/Unit1.h"

namespace tebus::bench {
namespace {

void TimeSeriesInWindow(benchmark::State& state, TForm1& window) {
  window.document().WriteFlag(TTestSettings::SpeedSweep, true);
  TimeRuns(state, window.document(), [&] { window.Button1Click(); });
}

void SeriesInHiddenWindow(benchmark::State& state) {
  TForm1 window;
  TimeSeriesInWindow(state, window);
}

void SeriesInShownWindow(benchmark::State& state) {
  TForm1 window;
  window.findChild<QTabBar*>("TabControl1")->setCurrentIndex(1);  // the tests page
  window.show();
  for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
    QCoreApplication::processEvents();
  }
  if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
    state.SkipWithError("the window is not shown");
    return;
  }
  TimeSeriesInWindow(state, window);
}

BENCHMARK(SeriesInHiddenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesInShownWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tebus::bench
