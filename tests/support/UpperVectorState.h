#pragma once

// The state of the upper halves of the vector registers 0 to 15, as the processor reports it
// (XGETBV with ECX = 1: bit 2 the upper halves of the 256-bit registers, bit 6 those of the
// 512-bit ones), and a way to leave them in use as code compiled for AVX without VZEROUPPER does.

#include <cpuid.h>

#include <cstdint>

namespace tebus::test {

// Whether the processor has AVX and reports which of its register states are in use.
inline bool UpperVectorStateVisible() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool avx = (ecx & bit_AVX) != 0 && (ecx & bit_OSXSAVE) != 0;
  if (!avx || !__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx)) return false;
  return (eax & (1u << 2)) != 0;  // XGETBV with ECX = 1
}

// Whether the upper halves are in use; only where UpperVectorStateVisible.
inline bool UpperVectorStateInUse() {
  std::uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & ((1u << 2) | (1u << 6))) != 0;
}

// Sets the upper half of ymm15 to ones; only where UpperVectorStateVisible.
inline void LeaveUpperVectorStateInUse() {
  asm volatile("vcmpeqps %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}

}  // namespace tebus::test
