#pragma once

// The upper halves of the vector registers, which the core never uses: it is compiled for SSE2,
// and the library's exp, the one SSE arithmetic of a step, is entered with SSE instructions.
// Code compiled for AVX that leaves those halves in use (the window's libraries do, from their
// start-up on) makes every later SSE instruction wait to merge them: on a processor with
// AVX-512 a step of the braking run then took 230 ns instead of 72 ns, exp alone 128 ns instead
// of 12 ns (`build/tebus-bench`, "ChainOfExponentials", with the window's application created
// before it). VZEROUPPER marks the halves unused; it changes no value the core holds, in no
// register it uses, and no floating-point flag.

namespace tebus {

// Marks the upper halves of the vector registers unused, on a processor that has them.
// Called where the braking run gets control back from its observer's reports, and when a stop's
// steps start.
inline void ClearUpperVectorState() {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__AVX__)
  // Code compiled for AVX places its own VZEROUPPER; on a processor without AVX the instruction
  // does not exist.
  if (__builtin_cpu_supports("avx")) asm volatile("vzeroupper");
#endif
}

}  // namespace tebus
