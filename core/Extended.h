#pragma once

// Checked 80-bit extended arithmetic.
//
// The brake computations are defined in x87 extended precision (64-bit significand, rounding to
// nearest) with single-precision storage of the braking test state. On x86-64 only `long double`
// is computed in extended precision: `float * float` and `double * double` run in SSE at their
// own precision. `Ext` therefore wraps a `long double`, and `Single` (a stored single-precision
// value) only ever enters arithmetic by widening to `Ext`, so no expression of the core can slip
// into a narrower precision by accident.
//
// Invalid operations, divisions of a nonzero value by zero and overflows raise their errors at
// the operation where they arise. Operands are always finite (field texts beyond the extended
// range do not parse), so a non-finite result can only come from the operation just done.
// Underflow and inexact results pass silently, as on the processor.

#include <cmath>

#include "Errors.h"

namespace tebus {

class Ext {
 public:
  constexpr Ext() = default;
  constexpr Ext(long double value) : value_(value) {}
  constexpr Ext(double value) : value_(value) {}
  constexpr Ext(float value) : value_(value) {}
  constexpr Ext(int value) : value_(value) {}
  constexpr long double value() const { return value_; }

 private:
  long double value_ = 0;
};

// Raises the fault a just-computed result reveals.
inline Ext Checked(long double result) {
  if (std::isnan(result)) throw EInvalidOp();
  if (std::isinf(result)) throw EOverflow();
  return Ext(result);
}

inline Ext operator+(Ext a, Ext b) {
  return Checked(a.value() + b.value());
}
inline Ext operator-(Ext a, Ext b) {
  return Checked(a.value() - b.value());
}
inline Ext operator*(Ext a, Ext b) {
  return Checked(a.value() * b.value());
}
inline Ext operator-(Ext a) {
  return Ext(-a.value());
}

inline Ext operator/(Ext a, Ext b) {
  if (b.value() == 0) {
    if (a.value() == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return Checked(a.value() / b.value());
}

inline bool operator<(Ext a, Ext b) {
  return a.value() < b.value();
}
inline bool operator>(Ext a, Ext b) {
  return a.value() > b.value();
}
inline bool operator<=(Ext a, Ext b) {
  return a.value() <= b.value();
}
inline bool operator>=(Ext a, Ext b) {
  return a.value() >= b.value();
}
inline bool operator==(Ext a, Ext b) {
  return a.value() == b.value();
}

// Rounds to single precision; a value beyond the single range is an overflow, as a store is.
inline float ToSingle(Ext x) {
  const float rounded = static_cast<float>(x.value());
  if (std::isinf(rounded)) throw EOverflow();
  return rounded;
}

// Rounds to double precision, with the same overflow rule.
inline double ToDouble(Ext x) {
  const double rounded = static_cast<double>(x.value());
  if (std::isinf(rounded)) throw EOverflow();
  return rounded;
}

// The standard library's exponential on double precision: the argument is rounded to double
// first, the result continues in extended precision.
inline Ext ExpOfDouble(Ext x) {
  return Checked(std::exp(ToDouble(x)));
}

// A value stored in single precision. Reading it widens exactly to extended precision;
// assigning an extended result rounds it to single precision.
class Single {
 public:
  constexpr Single() = default;
  constexpr Single(float value) : value_(value) {}
  Single(Ext value) : value_(ToSingle(value)) {}
  constexpr operator Ext() const { return Ext(value_); }
  constexpr float value() const { return value_; }

 private:
  float value_ = 0;
};

}  // namespace tebus
