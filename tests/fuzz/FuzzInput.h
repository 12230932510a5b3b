#pragma once

// How the fuzz targets cut their input into texts.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tebus::fuzz {

// The pieces between separators, empty ones included: "a\n\nb" gives "a", "", "b".
inline std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace tebus::fuzz
