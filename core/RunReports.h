#pragma once

// What a braking test run shows: the observer interface the window implements, the texts of the
// status line, the result rows and the braking intensity, the gauge and progress integers and
// the two cadence rules that decide after which time steps the run reports.

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "core/Extended.h"

namespace tebus {

// The run state a snapshot shows, as the run holds it (single precision).
struct TRunSnapshot {
  float ElapsedTime = 0;       // s since the current test started
  float Speed = 0;             // m/s
  float Distance = 0;          // m since the current test started
  float PipePressure = 0;      // bar
  float CylinderPressure = 0;  // bar
};

// The result of one test (one braking from one initial speed), in the single precision the run
// holds it. Machine formats, charts and assessments take these numbers; the window's row is
// written from the same numbers by ResultRow.
struct TTestResult {
  float InitialSpeed = 0;  // m/s
  float Distance = 0;      // m, the braking distance
  float ElapsedTime = 0;   // s, the braking time
  float BlockForce = 0;    // kN on one block, at the last step
};

// Receives every report of a run, in the order the run makes them. An error raised here aborts
// the run like any other. Every report has an empty body, so a listener overrides only the ones
// it shows.
class TRunObserver {
 public:
  virtual ~TRunObserver() = default;
  virtual void BeginRun() {}
  virtual void ResetTestProgress(int /*maximum*/) {}
  virtual void ClearResultList() {}
  virtual void SetTestProgress(int /*position*/) {}
  virtual void ShowStatusLine(const std::string& /*text*/) {}
  // Pipe and cylinder pressure in hundredths of a bar.
  virtual void ShowGauges(int /*pipe*/, int /*cylinder*/) {}
  virtual void ShowIntensity(const std::string& /*text*/) {}
  // The numbers of a test's result, just before its row.
  virtual void AddResult(const TTestResult& /*result*/) {}
  virtual void AddResultRow(const std::string& /*text*/) {}
  virtual void SetOverallProgress(int /*position*/) {}
  virtual void EndRun() {}

  // Whether the status line and the braking intensity are shown. For an observer that says no,
  // a run writes neither text nor reports it (the texts of a test's snapshots cost about 150 000
  // instructions, a hundredth of the test); it still computes the intensity, whose faults end
  // the run whether it is shown or not.
  virtual bool ShowsSnapshotTexts() const { return true; }
};

// Captions of the "Test" button while a run lasts (ending in the ellipsis character) and after.
inline constexpr const char* kBusyCaption = "W toku\u2026";
inline constexpr const char* kIdleCaption = "Test";

// "TEBUS 0.1  t: 4,17; v: 95,58; l: 114,12; p: 0,08; s: 3,67", the speed in km/h; the version
// after the program's name is the build's major and minor.
std::string StatusLine(const TRunSnapshot& snapshot);

// The four numbers of a result as its row shows them, five significant digits and two decimals:
// initial speed (km/h), braking distance (m), braking time (s) and last block force (kN), with
// `mark` (empty: the shared DecimalMark(); outputs that programs read ask for a full stop).
std::array<std::string, 4> ResultTexts(const TTestResult& result, std::string_view mark = {});

// The four ResultTexts under the shared decimal mark, separated by tabs.
std::string ResultRow(const TTestResult& result);

// The total block force as a percentage of the weight Mass × 9.81 (Mass, not the effective
// mass), evaluated left to right.
Ext BrakingIntensity(float blockForce, float blocksPerAxle, float axleCount, Ext mass);
// "60%": the intensity rounded to whole percent.
std::string IntensityText(Ext intensity);

// Truncation toward zero; values beyond the 32-bit range give its nearer limit instead of
// undefined behaviour.
int TruncToInt(Ext value);

// A pressure in hundredths of a bar, for the needle gauges.
int GaugeValue(float pressure);
// The test progress maximum: the initial speed in whole km/h.
int TestProgressMaximum(float initialSpeed);
// km/h lost since the test began.
int TestProgressPosition(int maximum, float speed);
// The share of the series done, in percent of the test speed (km/h).
int OverallProgress(float initialSpeed, Ext testSpeed);

// Both rules take the elapsed time after a step's advance. Their windows are narrower than a
// time step, and the elapsed time is a single-precision sum that drifts from whole milliseconds,
// so they hold at some but not all half seconds and multiples of 4.17 s. They are asked after
// every step, so they are inline and compute without fault checks: a finite single-precision
// time doubled, or divided by 4.17, cannot fault.
inline bool TestProgressDue(float elapsedTime) {
  const long double x = 2.0L * elapsedTime;
  const long double n = std::trunc(x);
  return x < n + 0.001;
}

// Dividing by 4.17 s is a multiplication by the extended reciprocal of the double 4.17.
constexpr long double kReciprocalOfSnapshotPeriod = 1.0L / 4.17;

inline bool SnapshotDue(float elapsedTime) {
  const long double y = elapsedTime * kReciprocalOfSnapshotPeriod;
  const long double m = std::trunc(y + 0.0001);
  return y < m;
}

// False only where neither rule holds, found without the x87 unit's truncation (which changes
// its rounding mode twice, and holds back the operations after it): the fraction of 2t is below
// 0.001 where TestProgressDue holds, and that of t / 4.17 within 0.0001 below a whole number where
// SnapshotDue holds. In double precision 2t and its fraction are exact, and t / 4.17 is off by
// less than 1e-9 for any time below 10^6 s, so wider windows take every time either rule holds at.
// For a step loop that has more to do than wait for its chain (StepsAhead.h).
inline bool ReportMayBeDue(float elapsedTime) {
  if (!(elapsedTime >= 0 && elapsedTime < 1e6f)) return true;
  const double x = 2.0 * elapsedTime;
  const double progressFraction = x - static_cast<double>(static_cast<long long>(x));
  const double y = elapsedTime * (1.0 / 4.17);
  const double snapshotFraction = y - static_cast<double>(static_cast<long long>(y));
  return progressFraction < 0.0011 || snapshotFraction > 0.9998 || snapshotFraction < 0.0001;
}

}  // namespace tebus
