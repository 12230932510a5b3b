// The braking run with its faults checked once for the steps between two of its reports, probes
// or errors (TFaultCheck::Deferred, the default) against the same run checked at every
// operation: random vehicles, many of them made to fault, must give the same reports, the same
// step records to the bit, the same assessments and the same error.

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/FieldTable.h"
#include "core/FrictionLaw.h"
#include "core/TrackProfile.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;

// Something done to the fields from outside the run, at one of its reports (the observer's and
// the probe's calls counted together), as a window's user cannot but a listener could.
struct TMeddling {
  long long atCall = -1;     // never
  long long afterStep = -1;  // never; the probe's record of this step
  std::string atReport;      // the `nth` report whose text starts with this
  int nth = 1;
  std::optional<TFieldId> field;
  std::string text;
  std::optional<TFieldId> flag;
  std::optional<int> blockMaterial;
  std::optional<std::string> decimalMark;
  bool raisesOverflow = false;  // the listener's own arithmetic overflows

  bool Meddles() const { return atCall >= 0 || afterStep >= 0 || !atReport.empty(); }

  // After the observer's call number `call`, which shows `report`, or the probe's record of step
  // `step`.
  void After(long long call, const std::string& report, std::optional<long long> step,
             FieldTable& fields) {
    const bool nthReport = !atReport.empty() && report.starts_with(atReport) && --nth == 0;
    if (call != atCall && !(step && *step == afterStep) && !nthReport) return;
    if (field) fields.WriteText(*field, text);
    if (flag) fields.WriteFlag(*flag, !fields.ReadFlag(*flag));
    if (blockMaterial) fields.WriteItemIndex(V::BlockMaterial, *blockMaterial);
    if (decimalMark) SetDecimalMark(*decimalMark);
    if (raisesOverflow) std::feraiseexcept(FE_OVERFLOW);
  }
};

TMeddling AtCall(long long call) {
  TMeddling m;
  m.atCall = call;
  return m;
}

TMeddling AfterStep(long long step) {
  TMeddling m;
  m.afterStep = step;
  return m;
}

TMeddling AtReport(std::string report, int nth = 1) {
  TMeddling m;
  m.atReport = std::move(report);
  m.nth = nth;
  return m;
}

TMeddling Writing(TMeddling m, TFieldId field, std::string text) {
  m.field = field;
  m.text = std::move(text);
  return m;
}

// One random vehicle and how its run goes.
struct TVehicleCase {
  std::array<std::string, kFieldCount> texts;
  std::array<int, kFieldCount> indices{};
  std::array<bool, kFieldCount> flags{};
  bool probe = false;
  // Without the listener as its probe: the assessment's collector, which the run hands steps it
  // has not yet settled (the assessments of the tests it completes must be the same).
  bool collector = false;
  TMeddling meddling;
  TRunOptions options;
};

// Everything a run shows to the outside, the step records bit for bit.
struct TRunTrace {
  std::vector<std::string> calls;
  std::string records;      // the bytes of every step record
  long long steps = 0;      // records
  std::string error;        // the error's type and message; empty when the run completed
  std::string assessments;  // the bytes of every figure of the collector's assessments

  bool operator==(const TRunTrace&) const = default;
};

class TracingListener : public TRunObserver, public TStepProbe {
 public:
  TracingListener(TRunTrace& trace, FieldTable& fields, TMeddling meddling)
      : trace_(trace), fields_(fields), meddling_(meddling) {}

  void BeginRun() override { Call("BeginRun"); }
  void ResetTestProgress(int maximum) override { Call("ResetTestProgress", maximum); }
  void ClearResultList() override { Call("ClearResultList"); }
  void SetTestProgress(int position) override { Call("SetTestProgress", position); }
  void ShowStatusLine(const std::string& text) override { Call("ShowStatusLine " + text); }
  void ShowGauges(int pipe, int cylinder) override {
    Call("ShowGauges " + std::to_string(pipe), cylinder);
  }
  void ShowIntensity(const std::string& text) override { Call("ShowIntensity " + text); }
  void AddResult(const TTestResult& result) override {
    Call("AddResult " + Bytes(result.InitialSpeed) + Bytes(result.Distance) +
         Bytes(result.ElapsedTime) + Bytes(result.BlockForce));
  }
  void AddResultRow(const std::string& text) override { Call("AddResultRow " + text); }
  void SetOverallProgress(int position) override { Call("SetOverallProgress", position); }
  void EndRun() override { Call("EndRun"); }

  void Record(const TStepRecord& r) override {
    for (float value : {r.InitialSpeed, r.ElapsedTime, r.SpeedBeforeStep, r.Speed, r.Distance,
                        r.PipePressure, r.CylinderPressure, r.BlockForce, r.Mu}) {
      trace_.records += Bytes(value);
    }
    trace_.records += Bytes(r.Step);
    ++trace_.steps;
    meddling_.After(calls_++, {}, r.Step, fields_);
  }

 private:
  template <class Number>
  static std::string Bytes(Number value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  }

  void Call(const std::string& text, std::optional<int> number = std::nullopt) {
    trace_.calls.push_back(number ? text + " " + std::to_string(*number) : text);
    meddling_.After(calls_++, trace_.calls.back(), std::nullopt, fields_);
  }

  TRunTrace& trace_;
  FieldTable& fields_;
  TMeddling meddling_;
  long long calls_ = 0;
};

// The window's stock vehicle, every field at its default.
TVehicleCase StockVehicle() {
  TVehicleCase v;
  for (const TFieldDescription& field : FieldDescriptions()) {
    v.texts[field.id.index()] = field.defaultText;
    v.indices[field.id.index()] = field.defaultIndex;
    v.flags[field.id.index()] = field.defaultFlag;
  }
  return v;
}

// Every figure of `assessments`, bit for bit, a figure that is absent as a byte of its own.
std::string AssessmentBytes(const std::vector<TTestAssessment>& assessments) {
  std::string bytes;
  const auto add = [&bytes](const auto& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  const auto addOptional = [&](const auto& value) {
    bytes += value.has_value() ? '+' : '-';
    if (value) add(*value);
  };
  const auto addTerms = [&](const std::optional<TAdhesionTerms>& terms) {
    bytes += terms.has_value() ? '+' : '-';
    if (!terms) return;
    for (double term : {terms->Mu, terms->BlockForce, terms->BlockCount, terms->Mass,
                        terms->RotatingMass, terms->Deceleration}) {
      add(term);
    }
  };
  for (const TTestAssessment& a : assessments) {
    for (float value :
         {a.Result.InitialSpeed, a.Result.Distance, a.Result.ElapsedTime, a.Result.BlockForce}) {
      add(value);
    }
    for (const std::optional<double>* figure :
         {&a.Delay, &a.FillingTime, &a.ResponseTime, &a.Deceleration, &a.LambdaVehicle,
          &a.LambdaTrain, &a.PeakAdhesion, &a.PeakAdhesionSpeed, &a.PeakAdhesionAboveFloor,
          &a.PeakAdhesionAboveFloorSpeed, &a.FilledPercent, &a.MeanGradient, &a.LevelDistance,
          &a.GradientShare}) {
      addOptional(*figure);
    }
    addTerms(a.PeakAdhesionTerms);
    addTerms(a.PeakAdhesionAboveFloorTerms);
    addOptional(a.LambdaInRange);
  }
  return bytes;
}

TRunTrace RunCase(const TVehicleCase& vehicle, TFaultCheck check) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  for (const TFieldDescription& field : FieldDescriptions()) {
    const int i = field.id.index();
    if (field.kind == TFieldKind::Text) fields.WriteText(field.id, vehicle.texts[i]);
    if (field.kind == TFieldKind::ItemIndex) fields.WriteItemIndex(field.id, vehicle.indices[i]);
    if (field.kind == TFieldKind::Flag) fields.WriteFlag(field.id, vehicle.flags[i]);
  }
  TRunTrace trace;
  TracingListener listener(trace, fields, vehicle.meddling);
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  TAssessingObserver assessing(listener, collector);
  TRunOptions options = vehicle.options;
  options.probe = nullptr;
  if (vehicle.probe) options.probe = &listener;
  if (vehicle.collector) options.probe = &collector;
  options.faultCheck = check;
  try {
    RunBrakingTest(fields, assessing, options);
  } catch (const Exception& error) {
    trace.error = std::string(typeid(error).name()) + " " + error.message();
  }
  if (vehicle.collector) trace.assessments = AssessmentBytes(collector.assessments());
  return trace;
}

bool EndsInFloatingPointFault(const TRunTrace& trace) {
  return trace.error.find("loating point") != std::string::npos;
}

// The numbers a step reads.
const std::array<TFieldId, 5> kStepNumbers = {V::RiggingEfficiency, V::CylinderCount,
                                              V::SpringForce, V::RiggingRatio, V::AdjusterForce};

// Random vehicles: the window's stock vehicle with its numbers scaled, at low speeds so that a
// run stays short, with now and then an extreme or unreadable text and a meddling listener.
// Every fourth vehicle is given one of the faults a step can meet.
class VehicleGenerator {
 public:
  explicit VehicleGenerator(unsigned seed) : random_(seed) {}

  TVehicleCase Next(int index) {
    TVehicleCase v = StockVehicle();
    for (const TFieldDescription& field : FieldDescriptions()) {
      const bool number = HoldsNumber(field.id) && field.id.index() < kVehicleFieldCount &&
                          !(field.id == V::TotalBlockForce) && !(field.id == V::BrakePercentage);
      if (number && Chance(0.3)) {
        v.texts[field.id.index()] = SomeNumber(field.defaultText);
      }
    }
    Text(v, T::TestSpeed) = FormatGeneral(Uniform(0, 40), ",");
    const long long material = Integer(-1, 11);
    v.indices[TFieldId(V::BlockMaterial).index()] = static_cast<int>(material);
    // The user's friction law: two that hold, one with a pole in the forces of most vehicles, one
    // that goes negative above 30 km/h, and none.
    if (material == kOwnFrictionLaw && Chance(0.7)) {
      Text(v, V::FrictionLaw) =
          Pick<std::string>({"karwatzki:0,6:100:150:100:150", "table:0:0,4/40:0,25/200:0,15",
                             "karwatzki:0,3:10:-12:5:50", "table:0:0,2/30:0/60:-0,1", ""});
    }
    v.indices[TFieldId(V::BearingType).index()] = Integer(0, 3);
    for (TFieldId flag : {TFieldId(V::RegimeR), TFieldId(V::RegimeG), TFieldId(T::SpeedSweep),
                          TFieldId(T::ClearResults)}) {
      v.flags[flag.index()] = Chance(0.3);
    }
    if (Chance(0.1)) Text(v, V::CylinderSize) = Pick<std::string>({"14\"", "8\"", "15\""});
    v.probe = Chance(0.5);
    v.options.maxStepsPerStop = Chance(0.1) ? Integer(4200, 6000) : Integer(1, 1500);
    v.options.maxTestsPerSeries = Integer(1, 4);
    if (Chance(0.3)) v.meddling = SomeMeddling(v);
    if (index % 4 == 0) GiveAFault(v);
    if (!v.probe && index % 2 == 0) v.collector = true;
    // Half the vehicles nothing meddles with, faulted or not, are run with their fields held
    // fixed: the deferred run then reads a step's fields once, the checked one at every use.
    if (index % 8 < 4 && !v.meddling.Meddles()) v.options.fieldsFixed = true;
    return v;
  }

 private:
  std::string& Text(TVehicleCase& v, TFieldId field) { return v.texts[field.index()]; }

  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  long long Integer(long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random_);
  }
  template <class Item>
  Item Pick(std::initializer_list<Item> items) {
    return items.begin()[Integer(0, static_cast<long long>(items.size()) - 1)];
  }

  // A number near the stock one, or now and then one the run cannot take.
  std::string SomeNumber(std::string_view stock) {
    if (Chance(0.03)) {
      return Pick<std::string>(
          {"0", "-0", "1e4000", "-1e4000", "1e-4000", "3,5e38", "1e39", "", "zero", "1.5"});
    }
    const long double value = ParseDecimal(stock).value();
    return FormatGeneral(Ext(value * Uniform(0.25, 4) + (value == 0 ? Uniform(0, 2) : 0)), ",");
  }

  TMeddling SomeMeddling(const TVehicleCase& v) {
    TMeddling m;
    if (Chance(0.5)) {
      m.atCall = Integer(0, v.probe ? 2000 : 12);
    } else {
      m.atReport = Pick<std::string>({"SetTestProgress", "ShowStatusLine", "ShowGauges",
                                      "ShowIntensity", "AddResultRow", "ResetTestProgress"});
      m.nth = static_cast<int>(Integer(1, 3));
    }
    switch (Integer(0, 4)) {
      case 0:
        m.field = kStepNumbers[Integer(0, kStepNumbers.size() - 1)];
        m.text = Pick<std::string>({"1,5", "0", "-1e4000", "ósma", "7e3000"});
        break;
      case 1:
        m.flag = Pick<TFieldId>({V::RegimeR, V::RegimeG});
        break;
      case 2:
        m.blockMaterial = Integer(-1, 10);
        break;
      case 3:
        m.decimalMark = ".";
        break;
      default:
        m.field = V::Mass;
        m.text = "0";
        break;
    }
    return m;
  }

  void GiveAFault(TVehicleCase& v) {
    switch (Integer(0, 8)) {
      case 0:  // nothing to brake: a division by zero in the first step
        Text(v, V::Mass) = "0";
        Text(v, V::OwnMass) = "0";
        break;
      case 1:  // no axles: the same
        Text(v, V::AxleCount) = "0";
        break;
      case 2:  // no blocks and no force either: 0 / 0
        Text(v, V::BlocksPerAxle) = "0";
        Text(v, V::SpringForce) = "0";
        break;
      case 3:  // a block force beyond the single range when stored
        Text(v, V::SpringForce) = Pick<std::string>({"-1e4000", "1e39", "-4e38"});
        break;
      case 4:  // beyond even the extended range in the block force's product
        Text(v, V::RiggingRatio) = "1e3000";
        Text(v, V::CylinderCount) = "1e3000";
        break;
      case 5:  // an absurd speed: the running resistance overflows when stored
        Text(v, T::TestSpeed) = Pick<std::string>({"1e38", "5e37", "1e39", "2e39"});
        break;
      case 6:  // an absurd speed and mass: the distance overflows after some 1 200 steps
        Text(v, T::TestSpeed) = "1e39";
        Text(v, V::Mass) = "3e38";
        v.options.maxStepsPerStop = 2000;
        if (Chance(0.5)) {  // a step field spoiled about then: a conversion error or the fault
          v.probe = true;
          v.meddling = Writing(AfterStep(Integer(1150, 1300)), V::RiggingEfficiency, "zły");
        }
        break;
      case 7:  // the force term of a composite formula beyond exp's range
        v.indices[TFieldId(V::BlockMaterial).index()] = Pick<int>({6, 7, 8, 9});
        Text(v, V::SpringForce) = "60000";
        break;
      default:  // a step field spoiled during the run
        v.probe = true;
        v.options.maxStepsPerStop = 1500;
        v.meddling = Writing(AtCall(Integer(1, 400)),
                             kStepNumbers[Integer(0, kStepNumbers.size() - 1)], "-1e4900");
        Text(v, V::RiggingEfficiency) = "0,9";
        Text(v, V::CylinderCount) = "1";
        Text(v, V::RiggingRatio) = "12";
        break;
    }
  }

  std::mt19937 random_;
};

TEST(DeferredFaultCheck, RandomVehiclesRunAsWithEveryOperationChecked) {
  constexpr int kVehicles = 2000;
  DecimalMarkScope comma(",");
  VehicleGenerator vehicles(20240611);
  int faulted = 0, faultedAssessed = 0, assessed = 0;
  for (int i = 0; i < kVehicles; ++i) {
    const TVehicleCase vehicle = vehicles.Next(i);
    const TRunTrace checked = RunCase(vehicle, TFaultCheck::AtEachOperation);
    const TRunTrace deferred = RunCase(vehicle, TFaultCheck::Deferred);
    ASSERT_EQ(deferred.error, checked.error) << "vehicle " << i;
    ASSERT_EQ(deferred.calls, checked.calls) << "vehicle " << i;
    ASSERT_TRUE(deferred.records == checked.records) << "vehicle " << i;
    ASSERT_TRUE(deferred.assessments == checked.assessments) << "vehicle " << i;
    faulted += EndsInFloatingPointFault(checked);
    faultedAssessed += vehicle.collector && EndsInFloatingPointFault(checked);
    assessed += vehicle.collector && !checked.assessments.empty();
  }
  // The generator must make the runs meet their faults, not only describe them, also where the
  // collector is given steps not yet settled, and have the collector assess tests.
  EXPECT_GE(faulted, kVehicles / 4);
  EXPECT_GE(faultedAssessed, kVehicles / 10);
  EXPECT_GE(assessed, kVehicles / 16);
  RecordProperty("faulted", faulted);
}

// The same on gradients, on tracks and with a scaled friction coefficient: the steps that compute
// them, the endless descent they may end in, and the faults of their own (a gradient beyond the
// single range, a weight along the track that overflows the speed).
TEST(DeferredFaultCheck, RandomVehiclesOnTracksRunAsWithEveryOperationChecked) {
  constexpr int kVehicles = 600;
  DecimalMarkScope comma(",");
  VehicleGenerator vehicles(20250214);
  std::mt19937 random(7);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
  std::vector<TTrackProfile> tracks;
  tracks.reserve(kVehicles);
  int endless = 0, faulted = 0;
  for (int i = 0; i < kVehicles; ++i) {
    TVehicleCase vehicle = vehicles.Next(i);
    std::string& gradient = vehicle.texts[TFieldId(T::Gradient).index()];
    if (chance(0.3)) {
      std::string lines;
      for (double start = 0; start < 60; start += uniform(1, 30)) {
        lines += FormatGeneral(start, ",") + " " + FormatGeneral(uniform(-120, 40), ",") + "\n";
      }
      tracks.push_back(ParseTrackFile(lines, "t.txt"));
      vehicle.options.track = &tracks.back();
    } else {
      gradient = FormatGeneral(uniform(-150, 40), ",");
    }
    if (chance(0.3)) {
      vehicle.texts[TFieldId(V::FrictionScale).index()] = FormatGeneral(uniform(0.5, 1.5), ",");
    }
    if (i % 4 == 1) {  // long enough to fill the cylinder, on a descent it may not hold
      vehicle.options.maxStepsPerStop = 7000;
      gradient = FormatGeneral(uniform(-150, -40), ",");
    }
    if (i % 8 == 0) {
      // A weight along the track a million times the mass to brake overflows the speed.
      vehicle.options.track = nullptr;
      gradient = chance(0.5) ? "-1e38" : "1e39";
      vehicle.texts[TFieldId(V::Mass).index()] = "1e30";
      vehicle.texts[TFieldId(V::OwnMass).index()] = "9,99999e29";
      vehicle.texts[TFieldId(V::RotatingMassPercent).index()] = "0";
    }
    const TRunTrace checked = RunCase(vehicle, TFaultCheck::AtEachOperation);
    const TRunTrace deferred = RunCase(vehicle, TFaultCheck::Deferred);
    ASSERT_EQ(deferred.error, checked.error) << "vehicle " << i;
    ASSERT_EQ(deferred.calls, checked.calls) << "vehicle " << i;
    ASSERT_TRUE(deferred.records == checked.records) << "vehicle " << i;
    ASSERT_TRUE(deferred.assessments == checked.assessments) << "vehicle " << i;
    endless += checked.error.find("does not stop on a") != std::string::npos;
    faulted += EndsInFloatingPointFault(checked);
  }
  EXPECT_GE(endless, kVehicles / 50);
  EXPECT_GE(faulted, kVehicles / 8);
  RecordProperty("endless", endless);
  RecordProperty("faulted", faulted);
}

struct TReportCase {
  const char* name;
  TMeddling meddling;
};

void PrintTo(const TReportCase& report, std::ostream* out) {
  *out << report.name;
}

class ChangeAtAReport : public ::testing::TestWithParam<TReportCase> {};

// A series up to 30 km/h whose slack adjuster force is changed at one of its reports: both
// checks see the change from the next step on, as the field is read by every step.
TEST_P(ChangeAtAReport, IsSeenByTheNextStep) {
  TVehicleCase v = StockVehicle();
  v.texts[TFieldId(T::TestSpeed).index()] = "30";
  v.flags[TFieldId(T::SpeedSweep).index()] = true;
  v.probe = GetParam().meddling.afterStep >= 0;
  const TRunTrace unchanged = RunCase(v, TFaultCheck::AtEachOperation);
  v.meddling = GetParam().meddling;
  v.meddling.field = V::AdjusterForce;
  v.meddling.text = "12,5";
  const TRunTrace checked = RunCase(v, TFaultCheck::AtEachOperation);
  const TRunTrace deferred = RunCase(v, TFaultCheck::Deferred);
  ASSERT_NE(checked.calls, unchanged.calls) << "the change shows in the reports";
  EXPECT_EQ(deferred.calls, checked.calls);
  EXPECT_TRUE(deferred.records == checked.records);
  EXPECT_EQ(deferred.error, checked.error);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ChangeAtAReport,
    ::testing::Values(TReportCase{"TestProgress", AtReport("SetTestProgress", 3)},
                      TReportCase{"StatusLine", AtReport("ShowStatusLine")},
                      TReportCase{"Gauges", AtReport("ShowGauges")},
                      TReportCase{"Intensity", AtReport("ShowIntensity")},
                      TReportCase{"Result", AtReport("AddResult ", 3)},
                      TReportCase{"ResultRow", AtReport("AddResultRow", 3)},
                      TReportCase{"OverallProgress", AtReport("SetOverallProgress", 3)},
                      TReportCase{"TestStart", AtReport("ResetTestProgress", 4)},
                      TReportCase{"ProbeRecord", AfterStep(1234)}),
    [](const auto& info) { return std::string(info.param.name); });

struct TOverflowCase {
  const char* name;
  TMeddling meddling;
  bool fieldsFixed;
};

void PrintTo(const TOverflowCase& overflow, std::ostream* out) {
  *out << overflow.name;
}

class OverflowInAListener : public ::testing::TestWithParam<TOverflowCase> {};

// A listener whose own arithmetic overflows at a report leaves the processor's overflow flag
// raised when the run goes on. That is not a fault of the run: the series runs to its end as
// without it, step for step, whether the fields are held fixed or read again after the report.
TEST_P(OverflowInAListener, IsNotAFaultOfTheRun) {
  TVehicleCase v = StockVehicle();
  v.texts[TFieldId(T::TestSpeed).index()] = "30";
  v.flags[TFieldId(T::SpeedSweep).index()] = true;
  v.probe = true;
  v.options.fieldsFixed = GetParam().fieldsFixed;
  const TRunTrace unmeddled = RunCase(v, TFaultCheck::AtEachOperation);
  ASSERT_EQ(unmeddled.error, "");
  v.meddling = GetParam().meddling;
  v.meddling.raisesOverflow = true;
  for (TFaultCheck check : {TFaultCheck::AtEachOperation, TFaultCheck::Deferred}) {
    const TRunTrace meddled = RunCase(v, check);
    EXPECT_EQ(meddled.error, "");
    EXPECT_EQ(meddled.calls, unmeddled.calls);
    EXPECT_TRUE(meddled.records == unmeddled.records);
  }
  std::feclearexcept(FE_OVERFLOW);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, OverflowInAListener,
    ::testing::Values(
        TOverflowCase{"TestProgress", AtReport("SetTestProgress", 3), false},
        TOverflowCase{"TestProgressFieldsFixed", AtReport("SetTestProgress", 3), true},
        TOverflowCase{"ProbeRecord", AfterStep(1234), false},
        TOverflowCase{"ProbeRecordFieldsFixed", AfterStep(1234), true},
        TOverflowCase{"TestStartFieldsFixed", AtReport("ResetTestProgress", 4), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A vehicle so fast and heavy that its distance, the first value a step stores, overflows in
// one step of its first test; its rigging efficiency, read later in each step, is spoiled by
// the probe after step `spoiledAfter`.
TRunTrace RunSpoiledAfter(std::optional<long long> spoiledAfter, TFaultCheck check) {
  TVehicleCase v = StockVehicle();
  v.texts[TFieldId(T::TestSpeed).index()] = "1e39";
  v.texts[TFieldId(V::Mass).index()] = "3e38";
  v.probe = true;
  if (spoiledAfter) {
    v.meddling = Writing(AfterStep(*spoiledAfter), V::RiggingEfficiency, "zły");
  }
  return RunCase(v, check);
}

TEST(DeferredFaultCheck, FaultBeforeAConversionErrorInTheSameStepWins) {
  const TRunTrace unspoiled = RunSpoiledAfter(std::nullopt, TFaultCheck::AtEachOperation);
  ASSERT_TRUE(EndsInFloatingPointFault(unspoiled));
  const long long faultingStep = unspoiled.steps;  // records of steps 0 to n - 1
  for (TFaultCheck check : {TFaultCheck::AtEachOperation, TFaultCheck::Deferred}) {
    // Spoiled just before the faulting step: the fault comes first in that step.
    const TRunTrace sameStep = RunSpoiledAfter(faultingStep - 1, check);
    EXPECT_EQ(sameStep.error, unspoiled.error);
    EXPECT_EQ(sameStep.steps, unspoiled.steps);
    EXPECT_TRUE(sameStep.records == unspoiled.records);
    // One step earlier: the step before it stops at the conversion.
    const TRunTrace stepBefore = RunSpoiledAfter(faultingStep - 2, check);
    EXPECT_NE(stepBefore.error.find("'zły' is not a valid floating point value"), std::string::npos)
        << stepBefore.error;
  }
}

}  // namespace
}  // namespace tebus
