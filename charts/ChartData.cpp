#include "charts/ChartData.h"

#include <algorithm>
#include <cctype>

namespace tebus::charts {

bool IsChartFileName(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".svg" || extension == ".png" || extension == ".pdf";
}

}  // namespace tebus::charts
