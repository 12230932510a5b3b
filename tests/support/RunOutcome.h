#pragma once

#include <string>

#include "core/BrakingRun.h"

namespace tebus {

// Runs the braking test; returns the message of the error that ended it, empty after a completed
// run.
inline std::string RunError(TParameterFields& fields, TRunObserver& observer,
                            const TRunOptions& options = {}) {
  try {
    RunBrakingTest(fields, observer, options);
  } catch (const Exception& error) {
    return error.message();
  }
  return {};
}

}  // namespace tebus
