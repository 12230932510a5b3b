#include "cli/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/DescriptorStream.h"

namespace tebus::cli {

StandardOutputError::StandardOutputError(int error, std::string note)
    : std::runtime_error(StandardOutputMessage(error)), error_(error), note_(std::move(note)) {}

void CheckWritten(std::ostream& out) {
  if (out.good()) return;
  auto* stream = dynamic_cast<DescriptorStream*>(&out);
  const int error = stream != nullptr ? stream->Flush() : 0;
  throw StandardOutputError(error != 0 ? error : EIO);
}

std::string StandardOutputMessage(int error) {
  return "writing standard output failed: " + ErrorText(error);
}

void OccupyClosedStandardDescriptors() {
  // Standard input opened for writing, standard output and error for reading.
  const int wrongWay[] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", wrongWay[descriptor]);
    // open takes the lowest free descriptor, which is this one, as the lower ones are open.
    if (opened >= 0 && opened != descriptor) ::close(opened);
  }
}

}  // namespace tebus::cli
