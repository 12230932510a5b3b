#include "core/Version.h"

namespace tebus {

// Both come from the build (core/CMakeLists.txt), which takes them from the project's version.
const char* FullVersion() {
  return TEBUS_FULL_VERSION;
}

const char* ShortVersion() {
  return TEBUS_SHORT_VERSION;
}

}  // namespace tebus
