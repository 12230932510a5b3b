// The consist file parser on arbitrary file contents.
//
// Input: the file's bytes. The parser either gives a consist or raises EConsistFileError naming
// the file and, for a bad line, a line the file has; nothing else may escape. A consist it gives
// holds a braked group, counts from 1 up, lengths and masses above 0, at most 500 vehicles and
// 1 500 m, and its text (ConsistFileText) reads back to the same consist.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ConsistFile.h"
#include "core/TextLines.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using tebus::fuzz::Require;

const std::string kFileName = "consist.txt";

size_t LineCount(std::string_view content) {
  size_t lines = 1;
  for (size_t at = 0; at < content.size();) {
    const tebus::TTextLine line = tebus::LineAt(content, at);
    if (!line.end.empty()) ++lines;
    at += line.text.size() + line.end.size();
  }
  return lines;
}

void CheckConsist(const tebus::TConsist& consist) {
  bool braked = false;
  for (const tebus::TConsistGroup& group : consist.groups) {
    braked = braked || group.braked;
    Require(group.count >= 1, "a count is from 1 up", group.source);
    Require(std::isfinite(group.length) && group.length > 0, "a length is above 0", group.source);
    Require(group.braked || (std::isfinite(group.mass) && group.mass > 0), "a mass is above 0",
            group.source);
  }
  Require(braked, "a consist holds a braked group", "");
  Require(tebus::VehicleCount(consist) <= tebus::kMostTrainVehicles, "at most 500 vehicles", "");
  Require(tebus::TrainLength(consist) <= tebus::kLongestTrain, "at most 1 500 m", "");
  Require(consist.brakePipeSpeed > 0, "the pipe speed is above 0", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  tebus::TConsist consist;
  try {
    consist = tebus::ParseConsistFile(content, kFileName);
  } catch (const tebus::EConsistFileError& error) {
    const std::string& message = error.message();
    Require(message.starts_with(kFileName + ":"), "an error names the file", message);
    Require(error.line() >= 0 && static_cast<size_t>(error.line()) <= LineCount(content),
            "an error names a line the file has", message);
    return 0;
  }
  CheckConsist(consist);
  const std::string text = tebus::ConsistFileText(consist);
  tebus::TConsist again;
  try {
    again = tebus::ParseConsistFile(text, kFileName);
  } catch (const tebus::EConsistFileError& error) {
    Require(false, "the consist's text reads back", error.message() + "\n" + text);
  }
  Require(again.groups.size() == consist.groups.size(), "the groups read back", text);
  for (size_t i = 0; i < consist.groups.size(); ++i) {
    const tebus::TConsistGroup& a = consist.groups[i];
    const tebus::TConsistGroup& b = again.groups[i];
    Require(a.braked == b.braked && a.path == b.path && a.count == b.count &&
                a.length == b.length && a.mass == b.mass,
            "each group reads back", text);
  }
  Require(again.brakePipeSpeed == consist.brakePipeSpeed, "the pipe speed reads back", text);
  Require(again.trackPath == consist.trackPath, "the track reads back", text);
  Require(again.settings.size() == consist.settings.size(), "the settings read back", text);
  return 0;
}
