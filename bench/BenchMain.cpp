// The benchmarks' entry. With the window built, the program's application object runs on Qt's
// offscreen platform for the window's benchmarks.

#include <benchmark/benchmark.h>

#ifdef TEBUS_BENCH_WINDOW
#include "ui/Application.h"
#endif

int main(int argc, char** argv) {
#ifdef TEBUS_BENCH_WINDOW
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
