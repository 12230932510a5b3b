// The benchmarks' entry. With the window built, the program's application object runs on Qt's
// offscreen platform for the window's benchmarks.

#include <benchmark/benchmark.h>

#include "core/UpperVectorState.h"

#ifdef TEBUS_BENCH_WINDOW
#include "ui/Application.h"
#endif

int main(int argc, char** argv) {
#ifdef TEBUS_BENCH_WINDOW
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
#endif
  // Qt's start-up leaves the vector registers' upper halves in use, which would slow the SSE
  // instructions of the chains timed here (the braking run clears them itself).
  tebus::ClearUpperVectorState();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
