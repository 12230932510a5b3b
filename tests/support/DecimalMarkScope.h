#pragma once

#include <string>

#include "core/DecimalText.h"

namespace tebus {

// Sets the decimal mark of the calling thread for one test and restores the previous one
// afterwards.
class DecimalMarkScope {
 public:
  explicit DecimalMarkScope(const std::string& mark) : previous_(DecimalMark()) {
    SetDecimalMark(mark);
  }
  ~DecimalMarkScope() { SetDecimalMark(previous_); }
  DecimalMarkScope(const DecimalMarkScope&) = delete;
  DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;

 private:
  std::string previous_;
};

}  // namespace tebus
