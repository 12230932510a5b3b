#include "cli/SameFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tebus::cli {

namespace {

// "-" is standard input: a regular file behind it (`< wagon.txt`) is that file.
bool Exists(const std::string& path, struct stat& status) {
  if (path == "-") return ::fstat(STDIN_FILENO, &status) == 0;
  return ::stat(path.c_str(), &status) == 0;
}

std::filesystem::path Normalised(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path).lexically_normal() : resolved;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  if (a == "-" && b == "-") return false;  // standard input read once
  struct stat first, second;
  const bool firstExists = Exists(a, first);
  const bool secondExists = Exists(b, second);
  if (firstExists && !S_ISREG(first.st_mode)) return false;
  if (secondExists && !S_ISREG(second.st_mode)) return false;
  if (firstExists && secondExists) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  if (a == "-" || b == "-") return false;  // standard input is no file yet to be made
  return Normalised(a) == Normalised(b);
}

std::optional<std::pair<std::size_t, std::size_t>> FirstSameFile(
    const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = i + 1; j < paths.size(); ++j) {
      if (SameFile(paths[i], paths[j])) return std::make_pair(i, j);
    }
  }
  return std::nullopt;
}

}  // namespace tebus::cli
