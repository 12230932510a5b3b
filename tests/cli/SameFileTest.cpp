// The check that an output is not one of the inputs: one file by any of its names.

#include "cli/SameFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

namespace tebus::cli {
namespace {

namespace fs = std::filesystem;

using Folder = TestFolder;

TEST_F(Folder, SameFileByInodePathOrLink) {
  Write("wagon.txt", "Mass=80\n");
  Write("other.txt", "Mass=80\n");
  fs::create_hard_link(folder_ / "wagon.txt", folder_ / "hard.txt");
  fs::create_symlink(folder_ / "wagon.txt", folder_ / "soft.txt");
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {Path("wagon.txt"), Path("wagon.txt"), true},
      {Path("wagon.txt"), Path("../") + folder_.filename().string() + "/wagon.txt", true},
      {Path("wagon.txt"), Path("hard.txt"), true},
      {Path("wagon.txt"), Path("soft.txt"), true},
      {Path("wagon.txt"), Path("other.txt"), false},
      {Path("new.csv"), Path("./new.csv"), true},  // neither exists yet
      {Path("new.csv"), Path("new.svg"), false},
      {"-", "-", false},
      {"/dev/null", "/dev/null", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
  }
  EXPECT_EQ(FirstSameFile({Path("wagon.txt"), Path("h.csv"), Path("hard.txt")}),
            std::make_pair(std::size_t{0}, std::size_t{2}));
  EXPECT_FALSE(FirstSameFile({Path("wagon.txt"), Path("h.csv")}).has_value());
}

}  // namespace
}  // namespace tebus::cli
