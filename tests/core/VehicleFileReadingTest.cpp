// Vehicle files read from disk: the Member=Value lines in file order, each naming its line; a bad
// line, a file beyond the bound, a device or a folder refused with the reason, in the words of
// the program that reads.

#include "core/VehicleFileReading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ErrorMessage.h"
#include "tests/support/TestFolder.h"

namespace tebus {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// Each part of a message shows which of the reader's texts it came from.
const TVehicleFileReadTexts kTexts{
    .standardInput = "stdin",
    .unreadable = [](const std::string& name) { return "unreadable(" + name + ")"; },
    .oversized = [](const std::string& name) { return "oversized(" + name + ")"; },
    .deviceReason = "device",
    .oversizedReason = "too large",
    .systemReason = [](int error) { return "errno " + std::to_string(error); },
};

// A fresh folder per test (TestFolder.h).
class VehicleFileOnDisk : public TestFolder {
 protected:
  std::string Write(const std::string& text, const std::string& name = "wagon.txt") const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return (folder_ / name).string();
  }
};

// Standard input taken from `path` for the life of the object.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(const std::string& path) : saved_(dup(STDIN_FILENO)) {
    const int descriptor = open(path.c_str(), O_RDONLY);
    dup2(descriptor, STDIN_FILENO);
    close(descriptor);
  }
  ~StandardInputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

struct GoodFile {
  const char* name;
  std::string content;
  Lines assignments;
};

void PrintTo(const GoodFile& c, std::ostream* os) {
  *os << c.name;
}

class VehicleFileReads : public VehicleFileOnDisk,
                         public ::testing::WithParamInterface<GoodFile> {};

TEST_P(VehicleFileReads, TheAssignmentsInFileOrder) {
  std::vector<TAssignment> expected;
  for (const std::string& line : GetParam().assignments) expected.push_back(ParseAssignment(line));
  const std::string path = Write(GetParam().content);
  std::vector<TAssignment> read = ReadVehicleFile(path, kTexts);
  for (TAssignment& assignment : read) {
    EXPECT_TRUE(assignment.source.starts_with(path + ":")) << assignment.source;
    assignment.source.clear();
  }
  EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VehicleFileReads,
    ::testing::Values(
        GoodFile{"Empty", "", {}},
        GoodFile{"OnlyCommentsAndBlanks", "# 412Za\n\n   \n\t# loaded\n", {}},
        GoodFile{"PlainLines",
                 "Mass=80\nCylinderSize=16\"\nRegimeR=1",
                 {"Mass=80", "CylinderSize=16\"", "RegimeR=1"}},
        GoodFile{"BlanksAroundMemberAndValue",
                 "  Mass = 80,5  \n\tBlockMaterial\t=\t9\n",
                 {"Mass=80,5", "BlockMaterial=9"}},
        GoodFile{"CommentAfterValue", "BlockMaterial = 8   # PKP yBg\n", {"BlockMaterial=8"}},
        GoodFile{"WindowsLineEnds", "Mass=80\r\nOwnMass=20\r\n", {"Mass=80", "OwnMass=20"}},
        GoodFile{"ByteOrderMark", "\xEF\xBB\xBFMass=21\n", {"Mass=21"}},
        // A text member takes any text, as its field would; whether it is a number is the
        // run's business.
        GoodFile{"TextNotANumber", "Mass=heavy\nTestSpeed=\n", {"Mass=heavy", "TestSpeed="}},
        GoodFile{"EqualsInTheValue", "TotalBlockForce=a=b\n", {"TotalBlockForce=a=b"}},
        GoodFile{"LaterLineWins", "Mass=21\nMass=80\n", {"Mass=21", "Mass=80"}}));

// Each assignment names its line, for a message about its value once the run reads it.
TEST_F(VehicleFileOnDisk, SourcesAreTheFileAndTheLineNumber) {
  const std::string path = Write("\xEF\xBB\xBF# 111A\r\nMass=40\r\n\r\nRegimeR = 1 # R\n");
  const std::vector<TAssignment> read = ReadVehicleFile(path, kTexts);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].source, path + ":2");
  EXPECT_EQ(read[1].source, path + ":4");
}

struct BadFile {
  const char* name;
  std::string content;
  std::string message;  // after the file's path
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class VehicleFileRejects : public VehicleFileOnDisk,
                           public ::testing::WithParamInterface<BadFile> {};

TEST_P(VehicleFileRejects, ABadLineNamingFileAndLine) {
  const std::string path = Write(GetParam().content);
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadVehicleFile(path, kTexts); }),
            path + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VehicleFileRejects,
    ::testing::Values(
        BadFile{"NoEquals", "Mass=80\n\nMass 80\n", ":3: expected Member=Value, not 'Mass 80'"},
        BadFile{"NoMember", "# x\n = 80\n", ":2: no member before '=' in '= 80'"},
        BadFile{"UnknownMember", "Masa=80\n", ":1: unknown member 'Masa'"},
        BadFile{"MemberCaseMatters", "mass=80\n", ":1: unknown member 'mass'"},
        BadFile{"ItemIndexNotAnInteger", "Mass=80\r\nBlockMaterial=PKP yBg\r\n",
                ":2: BlockMaterial needs an integer, not 'PKP yBg'"},
        BadFile{"FlagNotZeroOrOne", "\n\n\n\nRegimeG=yes # G\n",
                ":5: RegimeG takes 0 or 1, not 'yes'"},
        BadFile{"LineNumbersCountTheByteOrderMarkLine", "\xEF\xBB\xBFoops\n",
                ":1: expected Member=Value, not 'oops'"},
        BadFile{"StopsAtTheFirstBadLine", "x\ny\n", ":1: expected Member=Value, not 'x'"},
        BadFile{"NulByte", std::string("Mass=80\n#\nOwn\0Mass=20\n", 21),
                ":3: a NUL byte, which no text holds; not a vehicle file"},
        BadFile{"NulByteInAComment", std::string("Mass=80 # \0\n", 12),
                ":1: a NUL byte, which no text holds; not a vehicle file"},
        BadFile{"Utf16LittleEndian", std::string("\xFF\xFEM\0a\0", 6),
                ": UTF-16 text; save it as UTF-8"},
        BadFile{"Utf16BigEndian", std::string("\xFE\xFF\0M\0a", 6),
                ": UTF-16 text; save it as UTF-8"},
        BadFile{"LongLineAbbreviated", "Mass 8" + std::string(300, '0') + "\n",
                ":1: expected Member=Value, not 'Mass 8" + std::string(194, '0') + "…'"}));

// The index check is the caller's: the window's lists cannot select an item they lack.
TEST_F(VehicleFileOnDisk, ChecksListIndicesWhenAsked) {
  const std::string path = Write("BlockMaterial=11\n");
  EXPECT_EQ(ReadVehicleFile(path, kTexts).at(0).index, 11);
  EXPECT_EQ(
      MessageOf<EVehicleFileError>([&] { ReadVehicleFile(path, kTexts, TItemIndexCheck::InList); }),
      path + ":1: BlockMaterial has no item 11");
}

// What is read at all: a vehicle is some twenty-five lines, so a file beyond the bound, a device
// that never ends, or a folder is refused with the reason before any of it is parsed.
TEST_F(VehicleFileOnDisk, ReadsAFileOfExactlyTheBound) {
  const std::string text = "Mass=80\n#" + std::string(kMaxVehicleFileBytes - 10, 'x') + "\n";
  ASSERT_EQ(text.size(), kMaxVehicleFileBytes);
  const std::vector<TAssignment> read = ReadVehicleFile(Write(text), kTexts);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].text, "80");
}

TEST_F(VehicleFileOnDisk, RefusesWhatIsNoVehicleFileWithItsReason) {
  const std::string big = Write(std::string(kMaxVehicleFileBytes + 1, '#'), "big.txt");
  const std::string missing = (folder_ / "missing.txt").string();
  struct Case {
    std::string path;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {big, "oversized(" + big + "): too large"},
           {"/dev/zero", "unreadable(/dev/zero): device"},
           {"/dev/null", "unreadable(/dev/null): device"},
           {folder_.string(),
            "unreadable(" + folder_.string() + "): errno " + std::to_string(EISDIR)},
           {missing, "unreadable(" + missing + "): errno " + std::to_string(ENOENT)},
       }) {
    EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadVehicleFile(c.path, kTexts); }), c.message);
  }
}

// "-" is standard input by the name the program gives it, which may be a device (a terminal)
// but is still bounded; a program that names no standard input reads a file called "-".
TEST_F(VehicleFileOnDisk, DashIsStandardInputWhenTheProgramReadsIt) {
  {
    const StandardInputFrom input(Write("\nMass=58\n"));
    const std::vector<TAssignment> read = ReadVehicleFile("-", kTexts);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].source, "stdin:2");
  }
  {
    const StandardInputFrom input("/dev/null");
    EXPECT_TRUE(ReadVehicleFile("-", kTexts).empty());
  }
  {
    const StandardInputFrom input("/dev/zero");
    EXPECT_EQ(MessageOf<EVehicleFileError>([] { ReadVehicleFile("-", kTexts); }),
              "oversized(stdin): too large");
  }
  TVehicleFileReadTexts noStandardInput = kTexts;
  noStandardInput.standardInput.clear();
  const StandardInputFrom input(Write("Mass=58\n"));
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadVehicleFile("-", noStandardInput); }),
            "unreadable(-): errno " + std::to_string(ENOENT));
}

}  // namespace
}  // namespace tebus
