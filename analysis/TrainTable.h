#pragma once

// A train's figures as a person reads them, for tebus-cli train's table and the window's
// "Skład…": the consist in one line, each test's simulated against its declared percentage, and
// every vehicle of the last test with its place, delays, filling time and share of the braking
// force. Numbers with the decimal mark of the moment.

#include <string>
#include <vector>

#include "core/ConsistFile.h"
#include "core/TrainAssessment.h"
#include "core/TrainRun.h"

namespace tebus::analysis {

// `name` names the consist (its file); `withRows`: each test's distance, time, te and ae first.
std::string TrainSummaryText(const TConsist& consist, const TTrain& train, const std::string& name,
                             const std::vector<TTrainTestAssessment>& tests, bool withRows);

// "250" or "inf" (m/s).
std::string PipeSpeedText(double speed, std::string_view mark = {});

// "412Za-L.txt" for a vehicle line, "niehamowana 80 t" for a mass.
std::string GroupName(const TConsistGroup& group);

}  // namespace tebus::analysis
