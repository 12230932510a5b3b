// Output files with writes that fail at any byte.
//
// Input: a header of four bytes, then the file's content. The header says whether a file of the
// target's name exists already, whether the writer commits, keeps what it wrote as PATH.partial
// or gives up, in which chunks it writes, and at which byte the disk ends: a file size limit
// (RLIMIT_FSIZE) makes every write past that byte fail with EFBIG, as a full disk would. Rules:
// the target's name holds either the old file or the whole content, never a cut one; the
// partial name either the whole content or nothing; no temporary file is left; a failure is an
// OutputFileError with the system's reason; and the writer succeeds exactly when the content fits.

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "core/AtomicFile.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;
using tebus::fuzz::Require;

enum class Ending { Commit, KeepAsPartial, GiveUp };

struct Plan {
  bool oldFileExists;
  Ending ending;
  size_t chunk;    // bytes per write
  bool flushEach;  // a flush after every chunk
  size_t limit;    // the byte at which writes start to fail
};

constexpr size_t kHeader = 4;
const std::string kOld = "old contents\n";

Plan ReadPlan(const uint8_t* header, size_t contentSize) {
  return {(header[0] & 1) != 0, static_cast<Ending>((header[0] >> 1) % 3),
          static_cast<size_t>(header[1] % 64) + 1, (header[0] & 8) != 0,
          (static_cast<size_t>(header[2]) << 8 | header[3]) % (2 * contentSize + 2)};
}

fs::path MakeFolder() {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path path = base / ("tebus-fuzz-output-" + std::to_string(getpid()));
  fs::create_directories(path);
  // Writes past the limit must fail with EFBIG rather than end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return path;
}

void RemoveFolder();

// A folder of its own on a memory file system, where fsync costs nothing, removed at the end.
const fs::path& Folder() {
  static const fs::path folder = MakeFolder();
  // Registered once the folder exists, so it runs before the folder's name is destroyed.
  [[maybe_unused]] static const bool removed = std::atexit(RemoveFolder) == 0;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
}

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    files[entry.path().filename().string()] = text.str();
  }
  return files;
}

// The file size limit for as long as it lives (libFuzzer writes its own files outside it).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

 private:
  rlimit previous_;
};

// Writes as the plan says; the message of the OutputFileError, empty after success.
std::string Write(const std::string& path, std::string_view content, const Plan& plan) {
  const FileSizeLimit limit(plan.limit);
  try {
    tebus::AtomicFile file(path, "history");
    for (size_t at = 0; at < content.size(); at += plan.chunk) {
      file.stream() << content.substr(at, plan.chunk);
      if (plan.flushEach) file.stream().flush();
    }
    if (plan.ending == Ending::Commit) file.Commit();
    if (plan.ending == Ending::KeepAsPartial) {
      Require(file.KeepAsPartial() == path + ".partial", "the partial name is PATH.partial", path);
    }
  } catch (const tebus::OutputFileError& error) {
    return error.what();
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const std::string_view content(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const Plan plan = ReadPlan(data, content.size());
  const fs::path& folder = Folder();
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  const std::string path = (folder / "out.csv").string();
  if (plan.oldFileExists) std::ofstream(path, std::ios::binary) << kOld;

  const std::string message = Write(path, content, plan);

  const bool fits = content.size() <= plan.limit;
  const bool writes = plan.ending != Ending::GiveUp;
  Require(message.empty() == (fits || !writes),
          "the writer fails exactly when the content does not fit", message);
  if (!message.empty()) {
    Require(message == "cannot write history '" + path + "': File too large",
            "a failure names the file and the system's reason", message);
  }
  std::map<std::string, std::string> expected;
  if (plan.oldFileExists) expected["out.csv"] = kOld;
  if (fits && plan.ending == Ending::Commit) expected["out.csv"] = std::string(content);
  if (fits && plan.ending == Ending::KeepAsPartial)
    expected["out.csv.partial"] = std::string(content);
  Require(FilesIn(folder) == expected,
          "the old file or the whole content under each name, and no temporary file", content);
  return 0;
}
