#pragma once

// Two stops' steps computed side by side, ahead of the stops' own runs, which then take each
// step's state from here instead of computing it (BrakingRun.cpp).
//
// A step is one chain of dependent operations (the speed gives μ, μ the loss of speed, the loss
// the next speed), so a step of one stop takes the time of its chain however little else the
// processor has to do. Two stops' steps in one loop are two chains the processor computes
// at once: on the AVX-512 development machine a pair of steps, stored for the runs, took about
// 0.75 of the time of one step after the other. A stop computed ahead is the same arithmetic on the
// same values (the state at its start, the fields read once) as the stop computed in its run: only
// where it is done differs. Only deferred steps are computed ahead, and only while no fault flag is
// raised: a pair of stops in which an operation faulted is dropped, and their runs compute and
// check their steps themselves.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "core/BrakeStep.h"
#include "core/FaultFlags.h"

namespace tebus::brake_step {

// What a step changes in the state: the members from ElapsedTime to Mu, in their order.
using TMotion = std::array<float, 7>;

static_assert(offsetof(TRunState, Mu) - offsetof(TRunState, ElapsedTime) ==
              sizeof(TMotion) - sizeof(float));
static_assert(offsetof(TDeferredRunState, ElapsedTime) == offsetof(TRunState, ElapsedTime));

// At most this many steps of a stop are computed ahead (7 MB of states, 262 s of braking at 1 ms;
// a stop from 100 km/h takes some 37 000); its run computes any further steps itself.
constexpr std::size_t kMostStepsAhead = std::size_t{1} << 18;

template <class State>
void CopyMotion(const TMotion& motion, State& state) {
  std::memcpy(static_cast<void*>(&state.ElapsedTime), motion.data(), sizeof(TMotion));
}

// Each value is read by a load of its own where its step stored it, and written by a store of its
// own, which the processor forwards from the step's store. Left to the compiler, the values went
// into the buffer through 16-byte loads over values just stored 4 bytes at a time, which wait
// until the stores reach the cache: a pair of steps then took 0.95 instead of 0.74 of the time
// of two steps one after the other.
template <class Value>
float LoadedAlone(const Value& value) {
  float loaded;
  asm("movss %1, %0" : "=x"(loaded) : "m"(value.stored()));
  return loaded;
}

template <class State>
void StoreMotion(const State& state, TMotion& motion) {
  motion[0] = LoadedAlone(state.ElapsedTime);
  motion[1] = LoadedAlone(state.Speed);
  motion[2] = LoadedAlone(state.Distance);
  motion[3] = LoadedAlone(state.PipePressure);
  motion[4] = LoadedAlone(state.CylinderPressure);
  motion[5] = LoadedAlone(state.BlockForce);
  motion[6] = LoadedAlone(state.Mu);
}

// A stop's steps computed ahead: the state after each, from the stop's start `start`.
class TStopAhead {
 public:
  TRunState start;

  // Whether the stop's run has not yet taken every step computed ahead.
  bool HoldsNextStep() const { return taken_ < computed_; }
  // The next step's state, for the stop's run.
  const TMotion& TakeNextStep() { return Motion(taken_++); }
  // The steps from the next one on that the stop's run may pass over: those before the next
  // marked step (MarkLast) and before the last step computed ahead (after which the stop may
  // have ended).
  std::size_t UnmarkedSteps() {
    while (nextMark_ < marks_.size() && marks_[nextMark_] < taken_) ++nextMark_;
    const std::size_t last = computed_ - 1;
    const std::size_t end = nextMark_ < marks_.size() ? std::min(marks_[nextMark_], last) : last;
    return end > taken_ ? end - taken_ : 0;
  }
  void PassOver(std::size_t count) { taken_ += count; }

  // Whether `state` is the start of this stop. A step stores the block force before it reads it,
  // and μ too when `stepStoresMu`; the start's values of those do not enter the steps.
  bool StartsAt(const TRunState& state, bool stepStoresMu) const {
    TRunState expected = start;
    expected.BlockForce = state.BlockForce;
    if (stepStoresMu) expected.Mu = state.Mu;
    return std::memcmp(&expected, &state, sizeof(TRunState)) == 0;
  }
  // The state after the last step computed ahead, or the start.
  TRunState Last() const {
    TRunState state = start;
    if (computed_ > 0) CopyMotion(Motion(computed_ - 1), state);
    return state;
  }
  // How many more steps of the stop may be computed ahead: none once it has stopped.
  long long StepsLeft(long long maxSteps) const {
    if (!(Last().Speed > 0)) return 0;
    const long long bound = std::min(maxSteps, static_cast<long long>(kMostStepsAhead));
    return std::max(bound - static_cast<long long>(computed_), 0LL);
  }
  std::size_t Computed() const { return computed_; }
  // Room for the next step's state, to be filled before the step after it is computed.
  TMotion& NextSlot() {
    if (computed_ == kChunkSteps * chunks_.size()) {
      chunks_.push_back(std::make_unique_for_overwrite<TMotion[]>(kChunkSteps));
    }
    return Motion(computed_++);
  }
  // Marks the last step computed: its run must look at it (a report is due after it, say).
  void MarkLast() { marks_.push_back(computed_ - 1); }
  // Forgets the steps computed after the first `count`.
  void KeepFirst(std::size_t count) {
    computed_ = std::min(computed_, count);
    while (!marks_.empty() && marks_.back() >= computed_) marks_.pop_back();
  }
  void Clear() {
    computed_ = taken_ = nextMark_ = 0;
    marks_.clear();
  }

 private:
  // The steps in chunks below the size the allocator maps afresh from the system (128 KiB), which
  // it takes again from what a run before left (a vector grown by doubling was mapped, faulted in
  // page by page and zeroed anew in every run). Kept from stop to stop.
  static constexpr std::size_t kChunkSteps = 4096;
  TMotion& Motion(std::size_t step) { return chunks_[step / kChunkSteps][step % kChunkSteps]; }
  const TMotion& Motion(std::size_t step) const {
    return chunks_[step / kChunkSteps][step % kChunkSteps];
  }

  std::vector<std::unique_ptr<TMotion[]>> chunks_;  // the first `computed_` steps
  std::size_t computed_ = 0;
  std::size_t taken_ = 0;
  std::vector<std::size_t> marks_;  // the marked steps, in order
  std::size_t nextMark_ = 0;        // the first mark not before the next step to take
};

// One stop of a pair: where its steps go, what they read (the fields' values and what a run adds
// to a step, as the stop's run hands them to its own steps) and the run's bound on its steps.
template <class Inputs, class Additions>
struct TStopLane {
  TStopAhead& stop;
  Inputs& inputs;
  Additions& additions;
  long long maxSteps;
};

// Computes the steps of two stops side by side, each from its last state computed ahead, until
// one of them stops or reaches its bound; `step(state, inputs, memory, additions)` is one
// deferred step, and a step after which `marked(state)` holds is marked. A fault flag raised by any
// of their operations drops the steps computed here (those from before stay: they were computed
// without a fault). The flags are lowered before and after, as a run's deferred steps do
// (FaultFlags.h), naming everything the steps read.
template <class Inputs, class Additions, class StepFunction, class Marked>
void ComputeSideBySide(TStopLane<Inputs, Additions> a, TStopLane<Inputs, Additions> b,
                       const StepFunction& step, const Marked& marked) {
  const std::size_t aBefore = a.stop.Computed();
  const std::size_t bBefore = b.stop.Computed();
  const long long pairs = std::min(a.stop.StepsLeft(a.maxSteps), b.stop.StepsLeft(b.maxSteps));
  TDeferredRunState sa = std::bit_cast<TDeferredRunState>(a.stop.Last());
  TDeferredRunState sb = std::bit_cast<TDeferredRunState>(b.stop.Last());
  TFrictionMemory memoryA, memoryB;
  ClearFaultFlags(sa, sb, a.inputs, b.inputs, a.additions, b.additions, memoryA, memoryB);
  for (long long i = 0; i < pairs && sa.Speed.value() > 0 && sb.Speed.value() > 0; ++i) {
    step(sa, a.inputs, memoryA, a.additions);
    step(sb, b.inputs, memoryB, b.additions);
    StoreMotion(sa, a.stop.NextSlot());
    StoreMotion(sb, b.stop.NextSlot());
    if (marked(sa)) [[unlikely]]
      a.stop.MarkLast();
    if (marked(sb)) [[unlikely]]
      b.stop.MarkLast();
  }
  if (FaultFlagsRaised(sa, sb, a.inputs, b.inputs, a.additions, b.additions, memoryA, memoryB)) {
    a.stop.KeepFirst(aBefore);
    b.stop.KeepFirst(bBefore);
    ClearFaultFlags(sa, sb, a.inputs, b.inputs, a.additions, b.additions, memoryA, memoryB);
  }
}

}  // namespace tebus::brake_step
