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
//
// `DeferredExt` is the same arithmetic without the tests: every result is exactly the one `Ext`
// computes, and a fault leaves only its trace in the processor's sticky exception flags (see
// FaultFlags.h). It serves code that tests those flags after a stretch of work and, when one is
// raised, repeats that stretch with `Ext` to raise the first fault at its own operation.

#include <cmath>
#include <limits>

#include "core/Errors.h"

namespace tebus {

// The configure step refuses other platforms (see CMakeLists.txt); this keeps the core from
// being built on one without it.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the core computes in the x87 80-bit extended format");

enum class TFaultCheck {
  AtEachOperation,  // the error is raised by the operation that faults
  Deferred,         // the fault is only recorded in the processor's exception flags
};

// The errors of a checked operation, apart from it: each operation keeps only its test in line.
// (Left to the compiler, the operations with their throws became calls in the larger files, and
// a checked step cost twice as much.)
[[noreturn, gnu::cold, gnu::noinline]] inline void RaiseNotFinite(long double result) {
  if (std::isnan(result)) throw EInvalidOp();
  throw EOverflow();
}
[[noreturn, gnu::cold, gnu::noinline]] inline void RaiseDivisionByZero(long double dividend) {
  if (dividend == 0) throw EInvalidOp();
  throw EZeroDivide();
}

template <TFaultCheck Check>
class BasicExt {
 public:
  static constexpr TFaultCheck kFaultCheck = Check;

  constexpr BasicExt() = default;
  constexpr BasicExt(long double value) : value_(value) {}
  constexpr BasicExt(double value) : value_(value) {}
  constexpr BasicExt(float value) : value_(value) {}
  constexpr BasicExt(int value) : value_(value) {}
  constexpr long double value() const { return value_; }

  // A result just computed in `long double`; at each operation, the fault it reveals is raised.
  static BasicExt Computed(long double result) {
    if constexpr (Check == TFaultCheck::AtEachOperation) {
      if (!std::isfinite(result)) [[unlikely]]
        RaiseNotFinite(result);
    }
    return BasicExt(result);
  }

  friend BasicExt operator+(BasicExt a, BasicExt b) { return Computed(a.value_ + b.value_); }
  friend BasicExt operator-(BasicExt a, BasicExt b) { return Computed(a.value_ - b.value_); }
  friend BasicExt operator*(BasicExt a, BasicExt b) { return Computed(a.value_ * b.value_); }
  friend BasicExt operator-(BasicExt a) { return BasicExt(-a.value_); }

  friend BasicExt operator/(BasicExt a, BasicExt b) {
    if constexpr (Check == TFaultCheck::AtEachOperation) {
      if (b.value_ == 0) [[unlikely]]
        RaiseDivisionByZero(a.value_);
    }
    return Computed(a.value_ / b.value_);
  }

  friend bool operator<(BasicExt a, BasicExt b) { return a.value_ < b.value_; }
  friend bool operator>(BasicExt a, BasicExt b) { return a.value_ > b.value_; }
  friend bool operator<=(BasicExt a, BasicExt b) { return a.value_ <= b.value_; }
  friend bool operator>=(BasicExt a, BasicExt b) { return a.value_ >= b.value_; }
  friend bool operator==(BasicExt a, BasicExt b) { return a.value_ == b.value_; }

 private:
  long double value_ = 0;
};

using Ext = BasicExt<TFaultCheck::AtEachOperation>;
using DeferredExt = BasicExt<TFaultCheck::Deferred>;

// Rounds to single precision; a value beyond the single range is an overflow, as a store is.
template <TFaultCheck Check>
float ToSingle(BasicExt<Check> x) {
  const float rounded = static_cast<float>(x.value());
  if constexpr (Check == TFaultCheck::AtEachOperation) {
    if (std::isinf(rounded)) throw EOverflow();
  }
  return rounded;
}

// Rounds to double precision, with the same overflow rule.
template <TFaultCheck Check>
double ToDouble(BasicExt<Check> x) {
  const double rounded = static_cast<double>(x.value());
  if constexpr (Check == TFaultCheck::AtEachOperation) {
    if (std::isinf(rounded)) throw EOverflow();
  }
  return rounded;
}

// The standard library's exponential on double precision: the argument is rounded to double
// first, the result continues in extended precision. An argument beyond about 709.78 overflows.
template <TFaultCheck Check>
BasicExt<Check> ExpOfDouble(BasicExt<Check> x) {
  return BasicExt<Check>::Computed(std::exp(ToDouble(x)));
}

// A value stored in single precision. Reading it widens exactly to extended precision;
// assigning an extended result rounds it to single precision.
//
// In DeferredExt the rounding is the x87 store (`fstps`) into the value itself and the reading
// the x87 load (`flds`) from it: one store and one load, which the processor forwards. Left to
// the compiler, a float went from the x87 unit to an SSE register through a stack slot and back
// the same way, two more stores and loads each time, and a step is one chain of such values:
// the speed gives μ, μ the speed, the speed the next step's μ. Both instructions are what the
// compiler's conversions do (a store beyond the single range raises the overflow flag as
// ToSingle's does; the store is `volatile` so that it stays, with its flag, even where its value
// would be stored again before it is read); Ext keeps the conversions and their tests.
template <class Number>
class SingleOf {
  static constexpr bool kInX87 = Number::kFaultCheck == TFaultCheck::Deferred;

 public:
  constexpr SingleOf() = default;
  constexpr SingleOf(float value) : value_(value) {}
  SingleOf(Number value) : value_(ToSingle(value)) {}
  SingleOf& operator=(float value) {
    value_ = value;
    return *this;
  }
  SingleOf& operator=(Number value) {
    if constexpr (kInX87) {
      asm volatile("fstps %0" : "=m"(value_) : "t"(value.value()) : "st");
    } else {
      value_ = ToSingle(value);
    }
    return *this;
  }
  operator Number() const {
    if constexpr (kInX87) {
      long double widened;
      asm("flds %1" : "=t"(widened) : "m"(value_));
      return Number(widened);
    } else {
      return Number(value_);
    }
  }
  constexpr float value() const { return value_; }
  // The stored value itself, for a callee that reads it or stores into it in place.
  const float& stored() const { return value_; }
  float& stored() { return value_; }

 private:
  float value_ = 0;
};

using Single = SingleOf<Ext>;

}  // namespace tebus
