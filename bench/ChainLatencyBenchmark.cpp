// What one operation of a step's chain costs when the next waits for it: each benchmark is a
// loop of 64 such operations, each taking the one before as its operand, and reports the time of
// one ("per_operation", ns). A step of the stock vehicle is one such chain from the speed to the
// next step's speed (README, "Deferred against checked, in pairs"), so the sum of its
// operations' times is the least a step can take on this machine however it is written.
//
// The operations are written in assembly where the compiler would otherwise choose others: the
// x87 instructions are those the braking run's step is compiled to.

#include <benchmark/benchmark.h>

#include <cmath>

namespace tebus::bench {
namespace {

constexpr int kChain = 64;

// Runs `operation` kChain times a loop, each on the value the one before returned.
template <class Value, class Operation>
void TimeChain(benchmark::State& state, Value start, Operation operation) {
  Value v = start;
  for (auto _ : state) {
    for (int i = 0; i < kChain; ++i) v = operation(v);
  }
  benchmark::DoNotOptimize(v);
  state.counters["per_operation"] = benchmark::Counter(
      static_cast<double>(kChain),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr long double kNearOne = 1.0000001L;

// An extended multiplication (fmul).
void ChainOfExtendedMultiplications(benchmark::State& state) {
  TimeChain(state, 1.0L, [](long double v) {
    asm("fmul %%st(1), %%st(0)" : "+t"(v) : "u"(kNearOne));
    return v;
  });
}

// An extended addition (fadd).
void ChainOfExtendedAdditions(benchmark::State& state) {
  TimeChain(state, 1.0L, [](long double v) {
    asm("fadd %%st(1), %%st(0)" : "+t"(v) : "u"(kNearOne));
    return v;
  });
}

// An extended division (fdiv).
void ChainOfExtendedDivisions(benchmark::State& state) {
  TimeChain(state, 1.0L, [](long double v) {
    asm("fdiv %%st(1), %%st(0)" : "+t"(v) : "u"(kNearOne));
    return v;
  });
}

// A rounding to single precision as the step stores a value and reads it back (fstps, flds).
void ChainOfSingleRoundings(benchmark::State& state) {
  float slot = 0;
  TimeChain(state, 1.0L, [&](long double v) {
    asm volatile("fstps %0\n\tflds %0" : "=m"(slot), "+t"(v));
    return v;
  });
}

// A rounding to double precision the same way (fstpl, fldl).
void ChainOfDoubleRoundings(benchmark::State& state) {
  double slot = 0;
  TimeChain(state, 1.0L, [&](long double v) {
    asm volatile("fstpl %0\n\tfldl %0" : "=m"(slot), "+t"(v));
    return v;
  });
}

// An extended value handed to the library as a double and its double result taken back: the
// way to and from std::exp without the call (fstpl, movsd to a register, movsd back, fldl).
void ChainOfTripsThroughAnSseRegister(benchmark::State& state) {
  double slot = 0;
  TimeChain(state, 1.0L, [&](long double v) {
    asm volatile("fstpl %1\n\tmovsd %1, %%xmm0\n\tmovsd %%xmm0, %1\n\tfldl %1"
                 : "+t"(v), "=m"(slot)
                 :
                 : "xmm0");
    return v;
  });
}

// The library's exponential on double precision, with a multiplication and an addition that
// keep its argument near 1 (time them apart with ChainOfDoubleMultiplyAdds).
void ChainOfExponentials(benchmark::State& state) {
  TimeChain(state, 0.5, [](double v) {
    v = std::exp(v);
    asm("" : "+x"(v));
    return v * 1e-300 + 0.5;
  });
}

void ChainOfDoubleMultiplyAdds(benchmark::State& state) {
  TimeChain(state, 0.5, [](double v) {
    asm("" : "+x"(v));
    return v * 1e-300 + 0.5;
  });
}

BENCHMARK(ChainOfExtendedMultiplications);
BENCHMARK(ChainOfExtendedAdditions);
BENCHMARK(ChainOfExtendedDivisions);
BENCHMARK(ChainOfSingleRoundings);
BENCHMARK(ChainOfDoubleRoundings);
BENCHMARK(ChainOfTripsThroughAnSseRegister);
BENCHMARK(ChainOfExponentials);
BENCHMARK(ChainOfDoubleMultiplyAdds);

}  // namespace
}  // namespace tebus::bench
