#pragma once

#include "core/Errors.h"

namespace tebus::cli {

// A malformed command line: reported on standard error with exit status 2, as the core's
// EAssignmentError and EVehicleFileError are (main.cpp). Its message keeps every byte of what was
// typed.
class UsageError : public Exception {
  using Exception::Exception;
};

}  // namespace tebus::cli
