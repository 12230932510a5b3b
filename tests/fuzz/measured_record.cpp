// The test record reader and the evaluation of its stop on arbitrary file contents.
//
// Input: the file's bytes. The reader either gives a record (a time and a speed column, at least
// two samples, the time rising, every value a finite number) or raises ERecordError naming the
// file; the evaluation of a record either gives a stop or raises ERecordError. Nothing else may
// escape, and no message runs on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/MeasuredStop.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using tebus::fuzz::Require;

const std::string kFileName = "record.csv";

void CheckMessage(const std::string& message) {
  Require(message.starts_with(kFileName + ":"), "an error names the file", message);
  Require(message.size() <= 1000, "a message echoes its values briefly", message);
}

void CheckRecord(const tebus::analysis::TMeasuredRecord& record) {
  using tebus::analysis::TChannel;
  Require(record.has(TChannel::Time) && record.has(TChannel::Speed),
          "a record has a time and a speed", record.name);
  Require(record.samples.size() >= 2 && record.samples.size() == record.lines.size(),
          "a record has two samples or more, each with its line", record.name);
  for (std::size_t i = 0; i < record.samples.size(); ++i) {
    const tebus::analysis::TMeasuredSample& s = record.samples[i];
    Require(std::isfinite(s.time) && std::isfinite(s.speed) && std::isfinite(s.distance) &&
                std::isfinite(s.cylinder) && std::isfinite(s.pipe),
            "every value is a finite number", std::to_string(record.lines[i]));
    Require(i == 0 || s.time > record.samples[i - 1].time, "the time rises",
            std::to_string(record.lines[i]));
    Require(i == 0 || record.lines[i] > record.lines[i - 1], "the lines follow the file",
            std::to_string(record.lines[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  tebus::analysis::TMeasuredRecord record;
  try {
    record = tebus::analysis::ParseMeasuredRecord(content, kFileName);
  } catch (const tebus::analysis::ERecordError& error) {
    CheckMessage(error.message());
    return 0;
  }
  CheckRecord(record);
  for (const bool nominal : {false, true}) {
    tebus::analysis::TEvaluationOptions options;
    if (nominal) {
      options.nominalSpeed = 100;
      options.gradient = -5;
    }
    try {
      const tebus::analysis::TStopEvaluation stop = tebus::analysis::EvaluateStop(record, options);
      Require(stop.startTime >= record.samples.front().time &&
                  stop.startTime <= record.samples.back().time,
              "the braking start lies within the record", kFileName);
    } catch (const tebus::analysis::ERecordError& error) {
      CheckMessage(error.message());
    }
  }
  return 0;
}
