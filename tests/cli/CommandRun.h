#pragma once

// Runs a command of tebus-cli in the test's process, keeping what it prints and the charts it
// would draw, and what the core itself gives for a vehicle, to compare the two.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "core/AssessmentCollector.h"

namespace tebus::cli {

struct CommandOutcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<ChartData> charts;
};

// `command` (CompareCommand, StudyCommand…) with the command line `line`; a chart is kept in
// `charts` and its file written as a stub.
template <typename Command>
CommandOutcome RunInProcess(Command command, const std::vector<std::string>& line) {
  FieldTable fields;
  std::ostringstream out;
  std::ostringstream err;
  CommandOutcome outcome;
  RunEnvironment environment{out,
                             err,
                             false,
                             [&outcome](const ChartData& chart, const std::string& path) {
                               outcome.charts.push_back(chart);
                               std::ofstream(path) << "chart";
                             },
                             std::chrono::steady_clock::now,
                             {}};
  outcome.status = command(fields, ParseCommandLine(line), environment);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

// The core's own assessment of every test of the vehicle the request `line` describes (its
// preset, files and assignments), run alone.
inline std::vector<TTestAssessment> CoreAssessments(const std::vector<std::string>& line) {
  FieldTable fields;
  TrackedFields tracked(fields);
  PrepareFields(tracked, ParseCommandLine(line));
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  TRunObserver nothing;
  TAssessingObserver observer(nothing, collector);
  RunBrakingTest(fields, observer, {.probe = &collector});
  return collector.assessments();
}

}  // namespace tebus::cli
