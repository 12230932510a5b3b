// Output files written completely or not at all, and streams that tell why a write failed.

#include "core/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

namespace tebus {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A fresh folder per test (TestFolder.h).
class OutputFolder : public TestFolder {
 protected:
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(OutputFolder, CommitPutsTheWholeFileInPlaceAndLeavesNothingElse) {
  Write("h.csv", "old");
  {
    AtomicFile file(Path("h.csv"), "history");
    file.stream() << "new contents\n";
    EXPECT_EQ(ReadAll(Path("h.csv")), "old");  // not yet
    file.Commit();
  }
  EXPECT_EQ(ReadAll(Path("h.csv")), "new contents\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"h.csv"});
}

TEST_F(OutputFolder, WithoutCommitAnExistingFileStaysAndTheTemporaryGoes) {
  Write("h.csv", "old");
  {
    AtomicFile file(Path("h.csv"), "history");
    file.stream() << std::string(200000, 'x');  // past the buffer, so bytes reached the disk
  }
  EXPECT_EQ(ReadAll(Path("h.csv")), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"h.csv"});
}

TEST_F(OutputFolder, PartialOutputIsKeptBesideTheUntouchedFile) {
  Write("keep.csv", "header and rows of a good run\n");
  AtomicFile file(Path("keep.csv"), "history");
  file.stream() << "header\nfirst rows\n";
  EXPECT_EQ(file.KeepAsPartial(), Path("keep.csv") + ".partial");
  EXPECT_EQ(ReadAll(Path("keep.csv")), "header and rows of a good run\n");
  EXPECT_EQ(ReadAll(Path("keep.csv.partial")), "header\nfirst rows\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"keep.csv", "keep.csv.partial"}));
}

TEST_F(OutputFolder, FullDeviceIsAnErrorWithTheSystemsReason) {
  fs::create_symlink("/dev/full", folder_ / "c.svg");
  AtomicFile file(Path("c.svg"), "chart");
  file.stream() << "<svg/>";
  try {
    file.Commit();
    FAIL() << "a write to /dev/full succeeded";
  } catch (const OutputFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write chart '" + Path("c.svg") + "': No space left on device");
  }
  EXPECT_TRUE(fs::is_symlink(folder_ / "c.svg"));
  EXPECT_EQ(Names(), std::vector<std::string>{"c.svg"});
}

TEST_F(OutputFolder, FolderThatDoesNotExistIsAnErrorWithTheSystemsReason) {
  try {
    AtomicFile file(Path("missing/h.csv"), "history");
    FAIL() << "no error";
  } catch (const OutputFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write history '" + Path("missing/h.csv") + "': No such file or directory");
  }
}

// An ordinary user, for the life of the object, in a process that runs as root (which may
// write any file); nothing changes for any other user.
class OrdinaryUser {
 public:
  OrdinaryUser() : changed_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
  ~OrdinaryUser() {
    if (changed_ && ::seteuid(0) != 0) std::abort();
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;
  bool ordinary() const { return ::geteuid() != 0; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool changed_;
};

// A file its owner made read-only is not replaced by the rename; it stays as it was.
TEST_F(OutputFolder, ReadOnlyFileIsRefusedWithTheSystemsReason) {
  Write("ro.csv", "kept\n");
  fs::permissions(folder_, fs::perms::all);
  fs::permissions(folder_ / "ro.csv",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const OrdinaryUser user;
  if (!user.ordinary()) GTEST_SKIP() << "no ordinary user to run as";
  try {
    AtomicFile file(Path("ro.csv"), "history");
    FAIL() << "a read-only file was opened for replacing";
  } catch (const OutputFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write history '" + Path("ro.csv") + "': Permission denied");
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"ro.csv"});
}

TEST_F(OutputFolder, LinkIsWrittenThroughAndStaysALink) {
  Write("real.csv", "old");
  fs::create_symlink(folder_ / "real.csv", folder_ / "link.csv");
  AtomicFile file(Path("link.csv"), "history");
  file.stream() << "new";
  file.Commit();
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.csv"));
  EXPECT_EQ(ReadAll(Path("real.csv")), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

TEST_F(OutputFolder, NewFileGetsTheUsualPermissionsAReplacedOneKeepsItsOwn) {
  const mode_t mask = umask(022);
  {
    AtomicFile file(Path("new.csv"), "history");
    file.Commit();
  }
  Write("old.csv", "x");
  fs::permissions(folder_ / "old.csv", fs::perms(0640));
  {
    AtomicFile file(Path("old.csv"), "history");
    file.Commit();
  }
  umask(mask);
  EXPECT_EQ(static_cast<int>(fs::status(folder_ / "new.csv").permissions()), 0644);
  EXPECT_EQ(static_cast<int>(fs::status(folder_ / "old.csv").permissions()), 0640);
}

// A device cannot be replaced by a rename: it is written straight.
TEST(AtomicFile, ThatIsNoRegularFileIsWrittenStraight) {
  AtomicFile file("/dev/null", "history");
  file.stream() << "complete\n";
  file.Commit();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// What is drawn or composed in memory goes to disk in one piece, every byte of it, or not at all.
TEST_F(OutputFolder, WholeFileIsWrittenOrTheOldOneStays) {
  const std::string bytes = std::string("%PDF\0\n", 6) + std::string(200000, 'x');
  WriteWholeFile(Path("s.pdf"), "sheet", bytes);
  EXPECT_EQ(ReadAll(Path("s.pdf")), bytes);
  {
    const FileSizeLimit limit(1000);  // a full disk, as far as this process can tell
    try {
      WriteWholeFile(Path("s.pdf"), "sheet", "new" + bytes);
      ADD_FAILURE() << "a write beyond the size limit succeeded";
    } catch (const OutputFileError& error) {
      EXPECT_EQ(error.reason(), "File too large");
      EXPECT_EQ(std::string(error.what()),
                "cannot write sheet '" + Path("s.pdf") + "': File too large");
    }
  }
  EXPECT_EQ(ReadAll(Path("s.pdf")), bytes);
  EXPECT_EQ(Names(), std::vector<std::string>{"s.pdf"});
}

TEST(DescriptorStream, RemembersWhyAWriteFailed) {
  const int descriptor = open("/dev/full", O_WRONLY);
  ASSERT_GE(descriptor, 0);
  {
    DescriptorStream stream(descriptor);
    stream << "rows";
    EXPECT_EQ(stream.Flush(), ENOSPC);
    EXPECT_EQ(ErrorText(stream.Flush()), "No space left on device");
  }
  close(descriptor);
}

}  // namespace
}  // namespace tebus
