#include "core/Quoted.h"

namespace tebus {

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string Abbreviated(std::string_view text) {
  if (text.size() <= kMostQuotedBytes) return std::string(text);
  std::size_t end = kMostQuotedBytes;
  // Back to the start of the character the cut would split (at most three bytes back).
  for (int back = 0; back < 3 && end > 0 && IsContinuationByte(text[end]); ++back) --end;
  return std::string(text.substr(0, end)) + "\u2026";
}

std::string Quoted(std::string_view text) {
  return "'" + Abbreviated(text) + "'";
}

}  // namespace tebus
