// The brake force calculator and a braking run on fuzzed field texts.
//
// Input: Member=Value lines, as tebus-cli takes them, applied to the window's stock fields
// (lines that are no valid assignment are skipped). The calculator must leave a number or "0"
// and "0%" in its two fields. The run is bounded to a few short tests so that every input stays
// fast; it must either end with EndRun or leave with one of the program's errors, and a
// conversion error must name the text of a field that indeed does not convert. The same run with
// every operation checked as it is done must report the same, to the bit, and end the same, as
// must the run with its fields held fixed.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Assignment.h"
#include "core/BrakeForce.h"
#include "core/BrakingRun.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/Version.h"
#include "tests/fuzz/CalculatorCheck.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/NumberText.h"

namespace {

using tebus::fuzz::Require;

// 1.5 s of simulated braking per test and three tests per series keep one input to a few
// thousand steps; the bounds themselves raise their errors often, which is checked too.
constexpr tebus::TRunOptions kBounds{.maxStepsPerStop = 1500, .maxTestsPerSeries = 3};
// The bounds' messages below name whole seconds and the count of tests.
static_assert(kBounds.maxStepsPerStop / 1000 == 1 && kBounds.maxTestsPerSeries == 3);

// Checks the order of the reports and the shape of every result row.
class CheckingObserver : public tebus::TRunObserver {
 public:
  void BeginRun() override {
    Require(!begun_, "BeginRun comes once, first", "");
    begun_ = true;
  }
  void ResetTestProgress(int) override { RequireRunning(); }
  void ClearResultList() override { RequireRunning(); }
  void SetTestProgress(int) override { RequireRunning(); }
  void ShowStatusLine(const std::string& text) override {
    RequireRunning();
    Require(text.starts_with("TEBUS " + std::string(tebus::ShortVersion()) + "  t: "),
            "the status line starts with the caption", text);
  }
  void ShowGauges(int, int) override { RequireRunning(); }
  void ShowIntensity(const std::string& text) override {
    RequireRunning();
    Require(text.ends_with('%'), "the intensity is a percentage", text);
  }
  void AddResult(const tebus::TTestResult& result) override {
    RequireRunning();
    Require(!result_, "a result is followed by its row", "");
    result_ = result;
  }
  void AddResultRow(const std::string& text) override {
    RequireRunning();
    Require(result_ && text == tebus::ResultRow(*result_), "a row shows the result just reported",
            text);
    result_.reset();
    const auto fields = tebus::fuzz::Split(text, '\t');
    Require(fields.size() == 4, "a result row has four fields", text);
    for (const std::string& field : fields) {
      Require(tebus::fuzz::SplitNumberText(field, tebus::DecimalMark()).has_value(),
              "a result row holds number texts", text);
    }
  }
  void SetOverallProgress(int) override { RequireRunning(); }
  void EndRun() override {
    RequireRunning();
    ended_ = true;
  }

  bool ended() const { return ended_; }

 private:
  void RequireRunning() const {
    Require(begun_ && !ended_, "reports come between BeginRun and EndRun", "");
  }

  bool begun_ = false;
  bool ended_ = false;
  std::optional<tebus::TTestResult> result_;  // reported, its row not yet
};

// Every report of a run as text, the results' numbers to the bit.
class TraceRecorder : public tebus::TRunObserver {
 public:
  std::string text;

  void BeginRun() override { text += "BeginRun\n"; }
  void ResetTestProgress(int maximum) override { Line("ResetTestProgress", maximum); }
  void ClearResultList() override { text += "ClearResultList\n"; }
  void SetTestProgress(int position) override { Line("SetTestProgress", position); }
  void ShowStatusLine(const std::string& line) override { text += "ShowStatusLine " + line + "\n"; }
  void ShowGauges(int pipe, int cylinder) override {
    Line("ShowGauges", pipe);
    Line("", cylinder);
  }
  void ShowIntensity(const std::string& intensity) override {
    text += "ShowIntensity " + intensity + "\n";
  }
  void AddResult(const tebus::TTestResult& r) override {
    for (float value : {r.InitialSpeed, r.Distance, r.ElapsedTime, r.BlockForce}) {
      Line("AddResult", static_cast<long long>(std::bit_cast<uint32_t>(value)));
    }
  }
  void AddResultRow(const std::string& row) override { text += "AddResultRow " + row + "\n"; }
  void SetOverallProgress(int position) override { Line("SetOverallProgress", position); }
  void EndRun() override { text += "EndRun\n"; }

 private:
  void Line(const char* report, long long number) {
    text += std::string(report) + " " + std::to_string(number) + "\n";
  }
};

std::string TraceOfRun(tebus::FieldTable& fields, tebus::TFaultCheck check, bool fieldsFixed) {
  TraceRecorder recorder;
  tebus::TRunOptions options = kBounds;
  options.faultCheck = check;
  options.fieldsFixed = fieldsFixed;
  try {
    tebus::RunBrakingTest(fields, recorder, options);
  } catch (const tebus::Exception& error) {
    recorder.text += "Error " + error.message() + "\n";
  }
  return recorder.text;
}

bool Converts(const std::string& text) {
  try {
    tebus::ParseDecimal(text);
    return true;
  } catch (const tebus::EConvertError&) {
    return false;
  }
}

// The conversion error names the whole text of a field that does not convert:
// "'<text>' is not a valid floating point value".
bool NamesFieldThatDoesNotConvert(tebus::FieldTable& fields, const std::string& message) {
  for (const tebus::TFieldDescription& field : tebus::FieldDescriptions()) {
    if (field.kind != tebus::TFieldKind::Text) continue;
    const std::string text = fields.ReadText(field.id);
    if (message == "'" + text + "' is not a valid floating point value" && !Converts(text)) {
      return true;
    }
  }
  return false;
}

// The floating-point faults, the two bounds of kBounds, a descent the brake cannot hold and an own
// friction law the run cannot use, word for word as the user reads them.
bool IsRunError(const std::string& message) {
  if (message.starts_with("FrictionLaw '")) return true;
  return message == "Invalid floating point operation" ||
         message == "Floating point division by zero" || message == "Floating point overflow" ||
         message == "Braking test did not stop within 1 s" ||
         message == "Braking test series exceeds 3 tests" ||
         (message.starts_with("the vehicle does not stop on a ") &&
          message.ends_with(" \u2030 gradient"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  tebus::SetDecimalMark(",");
  tebus::FieldTable fields;
  for (const std::string& line : tebus::fuzz::Split(input, '\n')) {
    try {
      tebus::ApplyAssignment(fields, tebus::ParseAssignment(line));
    } catch (const tebus::EAssignmentError&) {
    }
  }
  tebus::ComputeBrakeForce(fields);
  tebus::fuzz::CheckCalculatorResults(fields);

  CheckingObserver observer;
  try {
    tebus::RunBrakingTest(fields, observer, kBounds);
    Require(observer.ended(), "a run that returns has ended with EndRun", "");
  } catch (const tebus::EConvertError& error) {
    Require(!observer.ended(), "no report after an error", error.message());
    Require(NamesFieldThatDoesNotConvert(fields, error.message()),
            "a conversion error names a field text that does not convert", error.message());
  } catch (const tebus::Exception& error) {
    Require(!observer.ended(), "no report after an error", error.message());
    Require(IsRunError(error.message()), "a run leaves with one of the program's errors",
            error.message());
  }
  const std::string checked = TraceOfRun(fields, tebus::TFaultCheck::AtEachOperation, false);
  Require(TraceOfRun(fields, tebus::TFaultCheck::Deferred, false) == checked,
          "a run with its faults checked between reports is the checked run", "");
  // Held fixed, the fields are read once, and a series is computed two stops at a time.
  Require(TraceOfRun(fields, tebus::TFaultCheck::Deferred, true) == checked,
          "a run with its fields held fixed is the checked run", "");
  return 0;
}
