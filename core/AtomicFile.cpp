#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace tebus {

namespace {

// mkstemp creates the file with mode 0600; a finished output should have the usual permissions
// a newly created file gets (0666 less the umask), or those of the file it replaces.
void GiveUsualPermissions(int descriptor, const std::string& target) {
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) {
    ::fchmod(descriptor, existing.st_mode & 07777);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
}

// The file `path` names once every symbolic link is followed (the path itself otherwise).
std::string FollowLinks(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path : resolved.string();
}

bool IsSpecialFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, std::string what)
    : path_(std::move(path)), what_(std::move(what)), target_(FollowLinks(path_)) {
  if (IsSpecialFile(target_)) {
    descriptor_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor_ < 0) {
      throw OutputFileError(what_, path_, ErrorText(errno));
    }
    stream_ = std::make_unique<DescriptorStream>(descriptor_);
    return;
  }
  // The rename that puts the file in place would replace a file its owner made read-only.
  if (::access(target_.c_str(), F_OK) == 0 &&
      ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    throw OutputFileError(what_, path_, ErrorText(errno));
  }
  std::vector<char> name(target_.begin(), target_.end());
  const std::string suffix = ".tmp-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  descriptor_ = ::mkstemp(name.data());
  if (descriptor_ < 0) {
    throw OutputFileError(what_, path_, ErrorText(errno));
  }
  temporaryPath_ = name.data();
  GiveUsualPermissions(descriptor_, target_);
  stream_ = std::make_unique<DescriptorStream>(descriptor_);
}

AtomicFile::~AtomicFile() {
  stream_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

void AtomicFile::Fail(int error) {
  stream_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  throw OutputFileError(what_, path_, ErrorText(error));
}

void AtomicFile::CloseAndRename(const std::string& destination) {
  if (const int error = stream_->Flush(); error != 0) Fail(error);
  const bool direct = temporaryPath_.empty();
  // A device or pipe cannot be synced; a regular file must reach the disk before it replaces
  // the old one.
  if (!direct && ::fsync(descriptor_) != 0) Fail(errno);
  stream_.reset();
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) Fail(errno);
  if (direct) return;
  if (::rename(temporaryPath_.c_str(), destination.c_str()) != 0) Fail(errno);
  temporaryPath_.clear();
}

void AtomicFile::Commit() {
  CloseAndRename(target_);
}

std::string AtomicFile::KeepAsPartial() {
  if (temporaryPath_.empty()) {
    CloseAndRename(target_);
    return path_;
  }
  const std::string partial = path_ + ".partial";
  CloseAndRename(FollowLinks(partial));
  return partial;
}

void WriteWholeFile(const std::string& path, const std::string& what, std::string_view bytes) {
  AtomicFile file(path, what);
  file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.Commit();
}

}  // namespace tebus
