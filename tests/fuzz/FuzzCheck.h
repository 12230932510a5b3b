#pragma once

// How a fuzz target reports a broken rule: it prints what went wrong with the offending text and
// aborts, which libFuzzer records as a crash and saves the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tebus::fuzz {

// Shows control bytes and non-ASCII bytes as \xNN, so that the report is readable whatever the
// fuzzer produced.
inline void PrintEscaped(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      std::fputc(byte, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
}

[[noreturn]] inline void Fail(std::string_view rule, std::string_view detail) {
  std::fprintf(stderr, "\n*** broken rule: %.*s\n*** with: ", static_cast<int>(rule.size()),
               rule.data());
  PrintEscaped(detail);
  std::fputc('\n', stderr);
  std::abort();
}

inline void Require(bool holds, std::string_view rule, std::string_view detail) {
  if (!holds) Fail(rule, detail);
}

}  // namespace tebus::fuzz
