#include "core/VehicleFileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace tebus {

namespace {

// The file being read: its descriptor (closed at the end unless it is standard input) and its
// name in messages.
class OpenVehicleFile {
 public:
  OpenVehicleFile(const std::string& path, const TVehicleFileReadTexts& texts,
                  std::size_t maxBytes = kMaxVehicleFileBytes)
      : texts_(texts), maxBytes_(maxBytes) {
    if (!texts.standardInput.empty() && path == "-") {
      name_ = texts.standardInput;
      descriptor_ = STDIN_FILENO;
      return;
    }
    name_ = path;
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) CannotRead(texts.systemReason(errno));
    owned_ = true;
  }
  ~OpenVehicleFile() {
    if (owned_) ::close(descriptor_);  // read only: nothing a failed close could lose
  }
  OpenVehicleFile(const OpenVehicleFile&) = delete;
  OpenVehicleFile& operator=(const OpenVehicleFile&) = delete;

  const std::string& name() const { return name_; }

  // A folder cannot be read as text; a device (/dev/zero, /dev/urandom, a disk) never ends or is
  // no vehicle. A pipe may carry one (process substitution), within the size bound, and standard
  // input may be a terminal.
  void RefuseWhatIsNoFile() const {
    struct stat status;
    if (::fstat(descriptor_, &status) != 0) CannotRead(texts_.systemReason(errno));
    if (S_ISDIR(status.st_mode)) CannotRead(texts_.systemReason(EISDIR));
    if ((S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) && owned_) {
      CannotRead(texts_.deviceReason);
    }
    if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) >
                                       static_cast<unsigned long long>(maxBytes_)) {
      TooLarge();
    }
  }

  // Up to one byte beyond the bound, so that a larger file is told from one of exactly the bound.
  // Read a piece at a time: a vehicle file takes a few hundred bytes, and clearing a buffer of the
  // whole bound cost about a tenth of a braking test (callgrind, a `compare` of vehicle files).
  std::string ReadBounded() const {
    std::string text;
    std::array<char, 4096> piece;
    while (text.size() <= maxBytes_) {
      const std::size_t wanted = std::min(piece.size(), maxBytes_ + 1 - text.size());
      const ssize_t got = ::read(descriptor_, piece.data(), wanted);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) CannotRead(texts_.systemReason(errno));
      if (got == 0) break;
      text.append(piece.data(), static_cast<std::size_t>(got));
    }
    if (text.size() > maxBytes_) TooLarge();
    return text;
  }

 private:
  [[noreturn]] void CannotRead(const std::string& reason) const {
    throw EVehicleFileError(texts_.unreadable(name_), 0, reason);
  }
  [[noreturn]] void TooLarge() const {
    throw EVehicleFileError(texts_.oversized(name_), 0, texts_.oversizedReason);
  }

  const TVehicleFileReadTexts& texts_;
  std::size_t maxBytes_;
  std::string name_;
  int descriptor_ = -1;
  bool owned_ = false;
};

}  // namespace

TBoundedText ReadBoundedText(const std::string& path, const TVehicleFileReadTexts& texts,
                             std::size_t maxBytes) {
  const OpenVehicleFile file(path, texts, maxBytes);
  file.RefuseWhatIsNoFile();
  return {.name = file.name(), .bytes = file.ReadBounded()};
}

TVehicleFileContent ReadVehicleFileContent(const std::string& path,
                                           const TVehicleFileReadTexts& texts,
                                           TItemIndexCheck check) {
  TBoundedText file = ReadBoundedText(path, texts);
  TVehicleFileContent content{.bytes = std::move(file.bytes), .assignments = {}};
  content.assignments = ParseVehicleFile(content.bytes, file.name, check);
  return content;
}

std::vector<TAssignment> ReadVehicleFile(const std::string& path,
                                         const TVehicleFileReadTexts& texts,
                                         TItemIndexCheck check) {
  return ReadVehicleFileContent(path, texts, check).assignments;
}

}  // namespace tebus
