// tebus-cli as a hostile user runs it: full disks, closed and broken standard output, outputs
// named like inputs, devices and huge files as vehicles, endless series, huge histories,
// interrupts. Each case runs the real program in a folder of its own and checks the exit status,
// both standard streams and every file left in the folder, byte for byte. A full disk is a small
// tmpfs where the test may mount one (as root), and /dev/full otherwise; a case that needs what
// the machine lacks is skipped.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/History.h"
#include "core/BrakingRun.h"
#include "core/FieldTable.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ProgramPaths.h"
#include "tests/support/RunCommand.h"
#include "tests/support/StockRun.h"

namespace tebus::cli {
namespace {

namespace fs = std::filesystem;

// Every file of a folder by name: a regular file's bytes, a symbolic link as "symlink to TARGET".
using Files = std::map<std::string, std::string>;

constexpr std::string_view kSymlink = "symlink to ";
const std::string kNoSpace = "tebus-cli: writing standard output failed: No space left on device\n";
const std::string kStockRowLine = std::string(kStockRow) + "\n";
const std::string kHelp = " (see tebus-cli --help)\n";

// "1/2/…/count".
std::string SlashedNumbers(int count) {
  std::string text = "1";
  for (int i = 2; i <= count; ++i) text += "/" + std::to_string(i);
  return text;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

Files FilesIn(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files[name] = entry.is_symlink() ? std::string(kSymlink) + fs::read_symlink(entry).string()
                                     : ReadAll(entry.path());
  }
  return files;
}

void Create(const fs::path& folder, const Files& files) {
  for (const auto& [name, content] : files) {
    if (content.starts_with(kSymlink)) {
      fs::create_symlink(content.substr(kSymlink.size()), folder / name);
    } else {
      std::ofstream(folder / name, std::ios::binary) << content;
    }
  }
}

// Replaces every "{dir}" in `text` by `folder`.
std::string WithFolder(std::string text, const std::string& folder) {
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
    text.replace(at, 5, folder);
  }
  return text;
}

bool DevFullWorks() {
  const int descriptor = ::open("/dev/full", O_WRONLY);
  if (descriptor < 0) return false;
  const bool full = ::write(descriptor, "x", 1) < 0 && errno == ENOSPC;
  ::close(descriptor);
  return full;
}

// Where a case runs: a fresh folder, on a tmpfs of 16 KiB when the case needs a small disk.
class CaseFolder {
 public:
  explicit CaseFolder(bool smallDisk) {
    std::string pattern = (fs::temp_directory_path() / "tebus-hostile-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    if (smallDisk) {
      mounted_ = ::geteuid() == 0 &&
                 ::mount("tebus-hostile", path_.c_str(), "tmpfs", 0, "size=16k,mode=0755") == 0;
    }
  }
  ~CaseFolder() {
    if (mounted_) ::umount(path_.c_str());
    if (!path_.empty()) fs::remove_all(path_);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const fs::path& path() const { return path_; }
  bool mounted() const { return mounted_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

enum class Needs { Nothing, DevFull, SmallDisk };

struct HostileCase {
  const char* name;
  // Shell text run in the case's folder: {cli} is tebus-cli, {dir} the folder.
  std::string line;
  int status;
  std::string out = {};  // standard output, unless `line` redirects it
  std::string err = {};  // standard error; {dir} is the folder
  Files before = {};     // the folder before
  Files after = {};      // every file in the folder after
  Needs needs = Needs::Nothing;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, StatusMessagesAndEveryFileLeft) {
  const HostileCase& c = GetParam();
  if (c.needs == Needs::DevFull && !DevFullWorks()) GTEST_SKIP() << "no /dev/full";
  const CaseFolder folder(c.needs == Needs::SmallDisk);
  ASSERT_FALSE(folder.path().empty());
  if (c.needs == Needs::SmallDisk && !folder.mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
  Create(folder.path(), c.before);
  const fs::path err = folder.path().string() + ".err";

  std::string line = c.line;
  line.replace(line.find("{cli}"), 5, TebusCli());
  const CommandResult result =
      RunCommand("cd " + folder.path().string() + " && (" +
                 WithFolder(line, folder.path().string()) + ") 2>" + err.string());
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(ReadAll(err), WithFolder(c.err, folder.path().string()));
  fs::remove(err);
  EXPECT_EQ(FilesIn(folder.path()), c.after);
}

std::string HeaderAnd(const std::string& lines) {
  return HistoryHeader() + lines;
}

const std::string kTwoMegabytes(2 << 20, '#');
const std::string kLongValue(100000, 'x');
const std::string kLongValueShown = "'" + std::string(200, 'x') + "\u2026'";
const std::string kVeryLongValue(500000, 'y');
const std::string kVeryLongValueShown = "'" + std::string(200, 'y') + "\u2026'";

INSTANTIATE_TEST_SUITE_P(
    StandardOutput, Hostile,
    ::testing::Values(
        HostileCase{.name = "RowsToAFullDevice",
                    .line = "{cli} run --speed 50 >/dev/full",
                    .status = 1,
                    .err = kNoSpace,
                    .needs = Needs::DevFull},
        HostileCase{.name = "ForceToAFullDevice",
                    .line = "{cli} force >/dev/full",
                    .status = 1,
                    .err = kNoSpace,
                    .needs = Needs::DevFull},
        HostileCase{.name = "TraceToAFullDevice",
                    .line = "{cli} trace >/dev/full",
                    .status = 1,
                    .err = kNoSpace,
                    .needs = Needs::DevFull},
        HostileCase{.name = "HelpToAFullDevice",
                    .line = "{cli} --help >/dev/full",
                    .status = 1,
                    .err = kNoSpace,
                    .needs = Needs::DevFull},
        HostileCase{.name = "ListingToAFullDevice",
                    .line = "{cli} --list-presets >/dev/full",
                    .status = 1,
                    .err = kNoSpace,
                    .needs = Needs::DevFull},
        HostileCase{.name = "JsonToAFullDevice",
                    .line = "{cli} run --sweep --format json >/dev/full",
                    .status = 1,
                    .err = kNoSpace,
                    .needs = Needs::DevFull},
        HostileCase{.name = "ClosedStandardOutput",
                    .line = "{cli} force >&-",
                    .status = 1,
                    .err = "tebus-cli: writing standard output failed: Bad file descriptor\n"},
        // The history file must not take over the closed descriptor and receive the rows.
        HostileCase{.name = "ClosedStandardOutputWithAHistory",
                    .line = "{cli} run --history h.csv >&-",
                    .status = 1,
                    .err = "tebus-cli: writing standard output failed: Bad file descriptor\n"},
        // `| head -1` ends the run quietly with the signal's status and leaves no file.
        HostileCase{.name = "BrokenPipe",
                    .line = "({cli} run --sweep --speed 900 --format tsv --history h.csv; echo "
                            "$? >status.txt) | head -1",
                    .status = 0,
                    .out = "0,00\t0,00\t0,00\t0,00\n",
                    .after = {{"status.txt", "141\n"}}}));

INSTANTIATE_TEST_SUITE_P(
    Files, Hostile,
    ::testing::Values(
        HostileCase{.name = "HistoryToAFullDevice",
                    .line = "{cli} run --format tsv --history /dev/full",
                    .status = 1,
                    .out = kStockRowLine,
                    .err = "tebus-cli: cannot write history '/dev/full': No space left on device\n",
                    .needs = Needs::DevFull},
        HostileCase{.name = "HistoryOnAFullDisk",
                    .line = "{cli} run --format tsv --sample-ms 1 --force-large --history h.csv",
                    .status = 1,
                    .out = kStockRowLine,
                    .err = "tebus-cli: cannot write history 'h.csv': No space left on device\n",
                    .before = {{"h.csv", "old\n"}},
                    .after = {{"h.csv", "old\n"}},
                    .needs = Needs::SmallDisk},
        HostileCase{
            .name = "HistoryBeyondTheFreeSpace",
            .line = "{cli} run --history h.csv --sample-ms 1",
            .status = 2,
            .err =
                "tebus-cli: --history would write about 3 MiB (1 test, a state every 1 ms), more "
                "than the 16 KiB free on its disk; --sample-ms 218 makes it about 16 KiB, or "
                "--force-large writes it anyway" +
                kHelp,
            .needs = Needs::SmallDisk},
        HostileCase{.name = "FailedRunKeepsTheHistoryBesideIt",
                    .line = "{cli} run --format tsv --history keep.csv Mass=abc",
                    .status = 1,
                    .err = "tebus-cli: Mass = 'abc' (command line): 'abc' is not a valid floating "
                           "point value\ntebus-cli: the history of the unfinished run is kept in "
                           "'keep.csv.partial'\n",
                    .before = {{"keep.csv", "old\n"}},
                    .after = {{"keep.csv", "old\n"}, {"keep.csv.partial", HeaderAnd("")}}},
        HostileCase{.name = "RunFailedAtItsFirstStep",
                    .line = "{cli} run --format tsv --history keep.csv RiggingEfficiency=x",
                    .status = 1,
                    .err = "tebus-cli: RiggingEfficiency = 'x' (command line): 'x' is not a valid "
                           "floating point value\ntebus-cli: the history of the unfinished run is "
                           "kept in 'keep.csv.partial'\n",
                    .after = {{"keep.csv.partial", HeaderAnd("100.00,0,100,0,5,0,0,1,0\r\n")}}},
        HostileCase{.name = "FailedTraceKeepsTheHistoryBesideIt",
                    .line = "{cli} trace --history h.csv Mass=abc",
                    .status = 1,
                    .out = "BeginRun\nResetTestProgress 100\nError 'abc' is not a valid floating "
                           "point value\n",
                    .err = "tebus-cli: 'abc' is not a valid floating point value\n"
                           "tebus-cli: the history of the unfinished run is kept in "
                           "'h.csv.partial'\n",
                    .after = {{"h.csv.partial", HeaderAnd("")}}},
        HostileCase{.name = "HistoryThroughALoopOfLinks",
                    .line = "{cli} run --format tsv --history a.csv",
                    .status = 1,
                    .err = "tebus-cli: cannot write history 'a.csv': Too many levels of symbolic "
                           "links\n",
                    .before = {{"a.csv", "symlink to b.csv"}, {"b.csv", "symlink to a.csv"}},
                    .after = {{"a.csv", "symlink to b.csv"}, {"b.csv", "symlink to a.csv"}}},
        HostileCase{.name = "HistoryOverTheVehicleFile",
                    .line = "{cli} run --vehicle wagon.txt --history wagon.txt",
                    .status = 2,
                    .err = "tebus-cli: --vehicle 'wagon.txt' and --history 'wagon.txt' are the "
                           "same file" +
                           kHelp,
                    .before = {{"wagon.txt", "Mass=80\n"}},
                    .after = {{"wagon.txt", "Mass=80\n"}}},
        // Standard input that is a regular file is that file.
        HostileCase{.name = "HistoryOverTheVehicleOnStandardInput",
                    .line = "{cli} run --vehicle - --history wagon.txt < wagon.txt",
                    .status = 2,
                    .err = "tebus-cli: --vehicle '-' and --history 'wagon.txt' are the same "
                           "file" +
                           kHelp,
                    .before = {{"wagon.txt", "Mass=80\n"}},
                    .after = {{"wagon.txt", "Mass=80\n"}}},
        HostileCase{.name = "HistoryThroughALinkToTheVehicleFile",
                    .line = "{cli} run --vehicle wagon.txt --history h.csv",
                    .status = 2,
                    .err = "tebus-cli: --vehicle 'wagon.txt' and --history 'h.csv' are the same "
                           "file" +
                           kHelp,
                    .before = {{"wagon.txt", "Mass=80\n"}, {"h.csv", "symlink to wagon.txt"}},
                    .after = {{"wagon.txt", "Mass=80\n"}, {"h.csv", "symlink to wagon.txt"}}},
        HostileCase{.name = "PartialHistoryOverTheVehicleFile",
                    .line = "{cli} run --vehicle h.csv.partial --history h.csv",
                    .status = 2,
                    .err = "tebus-cli: --vehicle 'h.csv.partial' and the partial history "
                           "'h.csv.partial' are the same file" +
                           kHelp,
                    .before = {{"h.csv.partial", "Mass=80\n"}},
                    .after = {{"h.csv.partial", "Mass=80\n"}}},
        HostileCase{
            .name = "ChartOverTheVehicleFile",
            .line = "{cli} run --vehicle ./w.svg --plot w.svg",
            .status = 2,
            .err = "tebus-cli: --vehicle './w.svg' and --plot 'w.svg' are the same file" + kHelp,
            .before = {{"w.svg", "Mass=80\n"}},
            .after = {{"w.svg", "Mass=80\n"}}},
        HostileCase{
            .name = "SheetOverTheConsist",
            .line = "{cli} train t.pdf --sheet ./t.pdf",
            .status = 2,
            .err = "tebus-cli: --sheet './t.pdf' and the consist 't.pdf' are the same file" + kHelp,
            .before = {{"t.pdf", "vehicle w.txt\n"}},
            .after = {{"t.pdf", "vehicle w.txt\n"}}},
        HostileCase{.name = "ConsistFromDevZero",
                    .line = "{cli} train /dev/zero",
                    .status = 2,
                    .err = "tebus-cli: cannot read consist file '/dev/zero': a device, not a "
                           "consist file" +
                           kHelp},
        HostileCase{.name = "ChartOverTheHistory",
                    .line = "{cli} run --history x.svg --plot sub/../x.svg",
                    .status = 2,
                    .err = "tebus-cli: --history 'x.svg' and --plot 'sub/../x.svg' are the same "
                           "file" +
                           kHelp},
        HostileCase{.name = "CalibratedVehicleOverTheVehicleFile",
                    .line = "{cli} measured r.csv --vehicle w.txt --fit FrictionScale "
                            "--write-vehicle ./w.txt",
                    .status = 2,
                    .err = "tebus-cli: --vehicle 'w.txt' and --write-vehicle './w.txt' are the "
                           "same file" +
                           kHelp,
                    .before = {{"w.txt", "Mass=80\n"}, {"r.csv", "t;v\n0;1\n1;0\n"}},
                    .after = {{"w.txt", "Mass=80\n"}, {"r.csv", "t;v\n0;1\n1;0\n"}}},
        HostileCase{.name = "CalibratedVehicleThroughALinkToARecord",
                    .line = "{cli} measured r.csv --fit FrictionScale --write-vehicle v.txt",
                    .status = 2,
                    .err = "tebus-cli: a record 'r.csv' and --write-vehicle 'v.txt' are the same "
                           "file" +
                           kHelp,
                    .before = {{"r.csv", "t;v\n0;1\n1;0\n"}, {"v.txt", "symlink to r.csv"}},
                    .after = {{"r.csv", "t;v\n0;1\n1;0\n"}, {"v.txt", "symlink to r.csv"}}}));

INSTANTIATE_TEST_SUITE_P(
    Inputs, Hostile,
    ::testing::Values(
        HostileCase{.name = "VehicleFromDevZero",
                    .line = "{cli} run --vehicle /dev/zero",
                    .status = 2,
                    .err = "tebus-cli: cannot read vehicle file '/dev/zero': a device, not a "
                           "vehicle file" +
                           kHelp},
        HostileCase{.name = "VehicleFromDevUrandom",
                    .line = "{cli} run --vehicle /dev/urandom",
                    .status = 2,
                    .err = "tebus-cli: cannot read vehicle file '/dev/urandom': a device, not a "
                           "vehicle file" +
                           kHelp},
        HostileCase{.name = "VehicleFolder",
                    .line = "{cli} run --vehicle .",
                    .status = 2,
                    .err = "tebus-cli: cannot read vehicle file '.': Is a directory" + kHelp},
        HostileCase{.name = "HugeVehicleFile",
                    .line = "{cli} run --vehicle big.txt",
                    .status = 2,
                    .err = "tebus-cli: big.txt: larger than 1 MiB, not a vehicle file" + kHelp,
                    .before = {{"big.txt", kTwoMegabytes}},
                    .after = {{"big.txt", kTwoMegabytes}}},
        HostileCase{
            .name = "HugeVehicleOnStandardInput",
            .line = "head -c 3000000 /dev/zero | {cli} run --vehicle -",
            .status = 2,
            .err = "tebus-cli: standard input: larger than 1 MiB, not a vehicle file" + kHelp},
        HostileCase{.name = "Utf16VehicleFile",
                    .line = "{cli} run --vehicle u16.txt",
                    .status = 2,
                    .err = "tebus-cli: u16.txt: UTF-16 text; save it as UTF-8" + kHelp,
                    .before = {{"u16.txt", std::string("\xFF\xFEM\0a\0", 6)}},
                    .after = {{"u16.txt", std::string("\xFF\xFEM\0a\0", 6)}}},
        HostileCase{.name = "Utf32VehicleFile",
                    .line = "{cli} run --vehicle u32.txt",
                    .status = 2,
                    .err = "tebus-cli: u32.txt: UTF-32 text; save it as UTF-8" + kHelp,
                    .before = {{"u32.txt", std::string("\xFF\xFE\0\0M\0\0\0", 8)}},
                    .after = {{"u32.txt", std::string("\xFF\xFE\0\0M\0\0\0", 8)}}},
        // After "--" nothing is an option: here a text that would be one is an assignment.
        HostileCase{
            .name = "OptionsEndAtTwoDashes",
            .line = "{cli} run --format tsv -- --strict",
            .status = 2,
            .err = "tebus-cli: malformed assignment '--strict' (expected Member=Value)" + kHelp},
        // Below -0,36 km/h the run runs no test: it says why there is no row.
        HostileCase{.name = "NegativeSpeedSaysWhyThereAreNoRows",
                    .line = "{cli} run --format tsv --speed=-5",
                    .status = 0,
                    .err = "tebus-cli: warning: TestSpeed = '-5' (command line): a negative speed; "
                           "from below -0.36 km/h no test runs and no row is shown\n"},
        HostileCase{.name = "NulInAVehicleFile",
                    .line = "{cli} run --vehicle nul.txt",
                    .status = 2,
                    .err = "tebus-cli: nul.txt:2: a NUL byte, which no text holds; not a vehicle "
                           "file" +
                           kHelp,
                    .before = {{"nul.txt", std::string("Mass=1\nMa\0ss=2\n", 15)}},
                    .after = {{"nul.txt", std::string("Mass=1\nMa\0ss=2\n", 15)}}},
        HostileCase{.name = "LongBadValueOnTheCommandLine",
                    .line = "{cli} run --format tsv Mass=" + kLongValue,
                    .status = 1,
                    .err = "tebus-cli: Mass = " + kLongValueShown + " (command line): " +
                           kLongValueShown + " is not a valid floating point value\n"},
        HostileCase{.name = "LongBadValueInAVehicleFile",
                    .line = "{cli} run --format tsv --vehicle v.txt",
                    .status = 1,
                    .err = "tebus-cli: Mass = " + kVeryLongValueShown + " (v.txt:2): " +
                           kVeryLongValueShown + " is not a valid floating point value\n",
                    .before = {{"v.txt", "# long\nMass=" + kVeryLongValue + "\n"}},
                    .after = {{"v.txt", "# long\nMass=" + kVeryLongValue + "\n"}}},
        HostileCase{.name = "LongUnknownMember",
                    .line = "{cli} force " + kLongValue + "=1",
                    .status = 2,
                    .err = "tebus-cli: unknown member " + kLongValueShown + kHelp},
        HostileCase{.name = "SeriesBeyondTheBoundBeforeItsFirstTest",
                    .line = "{cli} run --format tsv --sweep --speed 2000 --history h.csv",
                    .status = 1,
                    .err = "tebus-cli: Braking test series exceeds 200 tests\n"},
        // About 180 bytes a sample: ten million samples are more than the bound of 1 GiB.
        HostileCase{.name = "SamplesOfGigabytes",
                    .line = "{cli} study --samples 10000000 --vary Mass=normal:58:1 "
                            "--samples-csv s.csv",
                    .status = 2,
                    .err = "tebus-cli: --samples-csv would write about 1.7 GiB (10000000 "
                           "samples); fewer --samples, or --force-large writes it anyway" +
                           kHelp},
        // compare is held to run's rules: warnings, --strict, standard input read once, a bound.
        HostileCase{.name = "CompareWarnsUnderStrict",
                    .line = "{cli} compare --format csv --strict a.txt b.txt",
                    .status = 2,
                    .err = "tebus-cli: warning: Mass = '-5' (a.txt:1): a negative mass\n"
                           "tebus-cli: --strict makes the warning above an error" +
                           kHelp,
                    .before = {{"a.txt", "Mass = -5\n"}, {"b.txt", ""}},
                    .after = {{"a.txt", "Mass = -5\n"}, {"b.txt", ""}}},
        HostileCase{.name = "CompareNamesTheFieldThatDidNotConvert",
                    .line = "{cli} compare --format csv a.txt b.txt >/dev/null",
                    .status = 1,
                    .err = "tebus-cli: a.txt: Mass = 'abc' (a.txt:1): 'abc' is not a valid "
                           "floating point value\n",
                    .before = {{"a.txt", "Mass = abc\n"}, {"b.txt", ""}},
                    .after = {{"a.txt", "Mass = abc\n"}, {"b.txt", ""}}},
        HostileCase{.name = "CompareReadsStandardInputOnce",
                    .line = "{cli} compare - - < a.txt",
                    .status = 2,
                    .err = "tebus-cli: compare reads standard input ('-') once, but it is named "
                           "twice" +
                           kHelp,
                    .before = {{"a.txt", ""}},
                    .after = {{"a.txt", ""}}},
        HostileCase{.name = "CompareOfTooManyVehicles",
                    .line = "{cli} compare --vary Mass=" + SlashedNumbers(65),
                    .status = 2,
                    .err = "tebus-cli: compare takes at most 64 vehicles, not 65" + kHelp},
        HostileCase{.name = "HistoryOfGigabytes",
                    .line = "{cli} run --sweep --speed 900 --history h.csv --sample-ms 1",
                    .status = 2,
                    .err = "tebus-cli: --history would write about 2.5 GiB (181 tests, a state "
                           "every 1 ms); --sample-ms 3 makes it about 844 MiB, or --force-large "
                           "writes it anyway" +
                           kHelp}));

INSTANTIATE_TEST_SUITE_P(
    Messages, Hostile,
    ::testing::Values(
        HostileCase{.name = "StockTextUnderAFullStop",
                    .line = "{cli} --decimal-mark . run --format tsv",
                    .status = 1,
                    .err = "tebus-cli: MaxCylinderPressure = '3,8' (stock text): '3,8' is not a "
                           "valid floating point value\n"},
        HostileCase{.name = "ValueOfAVehicleFileLine",
                    .line = "{cli} run --format tsv --vehicle {dir}/v2.txt",
                    .status = 1,
                    .err = "tebus-cli: Mass = 'abc' ({dir}/v2.txt:3): 'abc' is not a valid "
                           "floating point value\n",
                    .before = {{"v2.txt", "# loaded\nOwnMass=20\nMass=abc\n"}},
                    .after = {{"v2.txt", "# loaded\nOwnMass=20\nMass=abc\n"}}},
        HostileCase{.name = "ItemOutsideItsList",
                    .line = "{cli} force BlockMaterial=99",
                    .status = 0,
                    .out = "Nacisk 488,8\nN/Q 62,3%\nHighlight off\n",
                    .err = "tebus-cli: warning: BlockMaterial = 99 (command line): not an item of "
                           "its list, 0 to 10 (see --list-materials)\n"},
        HostileCase{.name = "StrictStopsAtAWarning",
                    .line = "{cli} force --strict CylinderSize=16",
                    .status = 2,
                    .err = "tebus-cli: warning: CylinderSize = '16' (command line): not one of "
                           "16\", 14\", 12\", 10\", 9\", 8\": the cylinder area is 0\ntebus-cli: "
                           "--strict makes the warning above an error" +
                           kHelp},
        HostileCase{.name = "NegativeCountFromAVehicleFileUnderStrict",
                    .line = "{cli} run --strict --format tsv --vehicle v.txt",
                    .status = 2,
                    .err = "tebus-cli: warning: AxleCount = '-4' (v.txt:2): a negative count\n"
                           "tebus-cli: --strict makes the warning above an error" +
                           kHelp,
                    .before = {{"v.txt", "Mass=80\nAxleCount=-4\n"}},
                    .after = {{"v.txt", "Mass=80\nAxleCount=-4\n"}}},
        HostileCase{.name = "NegativeMass",
                    .line = "{cli} run --format tsv --preset 111A Mass=-1 --strict",
                    .status = 2,
                    .err = "tebus-cli: warning: Mass = '-1' (command line): a negative mass\n"
                           "tebus-cli: --strict makes the warning above an error" +
                           kHelp},
        HostileCase{.name = "RepeatedOption",
                    .line = "{cli} run --format csv --format tsv",
                    .status = 0,
                    .out = kStockRowLine,
                    .err = "tebus-cli: warning: --format is given 2 times; only the last, 'tsv', "
                           "counts\n"},
        HostileCase{.name = "SamplePeriodWithoutAHistory",
                    .line = "{cli} run --format tsv --sample-ms 10",
                    .status = 0,
                    .out = kStockRowLine,
                    .err = "tebus-cli: warning: --sample-ms sets the period of --history, which "
                           "is not given\n"},
        HostileCase{.name = "HistoryToStandardOutput",
                    .line = "{cli} run --history -",
                    .status = 2,
                    .err = "tebus-cli: --history needs a file: standard output ('-') carries the "
                           "command's own output" +
                           kHelp},
        // A value echoed in a message is cut at 200 bytes, whatever option or output it is.
        HostileCase{.name = "LongSeedEchoedShort",
                    .line = "{cli} study --seed " + std::string(700, '7'),
                    .status = 2,
                    .err = "tebus-cli: --seed needs a whole number from 0 to "
                           "18446744073709551615, not '" +
                           std::string(200, '7') + "\u2026'" + kHelp},
        HostileCase{.name = "LongVariationEchoedShort",
                    .line = "{cli} study --vary Mass=" + std::string(700, 'x'),
                    .status = 2,
                    .err = "tebus-cli: --vary Mass=" + std::string(195, 'x') +
                           "\u2026: expected normal:MEAN:SD or uniform:LOW:HIGH after '='" + kHelp},
        HostileCase{
            .name = "LongOutputPathEchoedShort",
            .line = "{cli} run --format tsv --history missing/" + std::string(300, 'h') + ".csv",
            .status = 1,
            .err = "tebus-cli: cannot write history 'missing/" + std::string(192, 'h') +
                   "\u2026': No such file or directory\n"},
        // Control characters from a file never reach the terminal raw.
        HostileCase{.name = "EscapeSequenceInAWarning",
                    .line = "{cli} run --format tsv --vehicle v.txt",
                    .status = 0,
                    .out = "100,00\t14307,00\t1298,30\t-2,72\n",
                    .err = "tebus-cli: warning: CylinderSize = '\\x1b[31mRED' (v.txt:1): not one "
                           "of 16\", 14\", 12\", 10\", 9\", 8\": the cylinder area is 0\n",
                    .before = {{"v.txt", "CylinderSize = \"\\x1b[31mRED\"\n"}},
                    .after = {{"v.txt", "CylinderSize = \"\\x1b[31mRED\"\n"}}},
        HostileCase{.name = "EscapeSequenceInAnError",
                    .line = "{cli} run --format tsv --vehicle w.txt",
                    .status = 1,
                    .err = "tebus-cli: Mass = '5\\x1b[31m8' (w.txt:1): '5\\x1b[31m8' is not a "
                           "valid floating point value\n",
                    .before = {{"w.txt", "Mass = 5\x1b[31m8\n"}},
                    .after = {{"w.txt", "Mass = 5\x1b[31m8\n"}}}));

// What an interrupted tebus-cli left: its exit status and both standard streams.
struct InterruptedRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts tebus-cli with `arguments` in `folder`, standard output to `out` and standard error to
// `err` (when not -1), SIGINT ignored when asked for (as a shell starting a background job does).
pid_t StartCli(const fs::path& folder, const std::vector<std::string>& arguments, int out, int err,
               bool ignoringInterrupts = false) {
  const std::string& cli = TebusCli();
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (ignoringInterrupts) ::signal(SIGINT, SIG_IGN);
  ::dup2(out, STDOUT_FILENO);
  if (err >= 0) ::dup2(err, STDERR_FILENO);
  if (::chdir(folder.c_str()) != 0) ::_exit(127);
  std::vector<char*> argv = {const_cast<char*>(cli.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(cli.c_str(), argv.data());
  ::_exit(127);
}

// Runs tebus-cli with `arguments` in `folder`, standard output into a pipe, and sends it SIGINT
// once `underWay` (handed standard output so far and the process) says the run has started;
// reads to the end.
template <typename Condition>
InterruptedRun InterruptWhen(const fs::path& folder, const std::vector<std::string>& arguments,
                             Condition underWay) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const fs::path err = folder.string() + ".err";
  const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t child = StartCli(folder, arguments, pipeEnds[1], errFile);
  ::close(errFile);
  ::close(pipeEnds[1]);
  InterruptedRun run;
  bool sent = false;
  for (;;) {
    if (!sent && underWay(run.out, child)) sent = ::kill(child, SIGINT) == 0;
    pollfd ready = {pipeEnds[0], POLLIN, 0};
    // Until the signal is sent, look at the condition again every few milliseconds.
    if (::poll(&ready, 1, sent ? -1 : 5) == 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.out.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadAll(err);
  fs::remove(err);
  return run;
}

std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t at = text.find(end, start);
    if (at == std::string::npos) {
      lines.push_back(text.substr(start));  // no end: a cut line
      break;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  return lines;
}

// What the core itself reports for the stock vehicle's series up to `speed` km/h: its first
// `rows` rows and its first `lines` history lines at 100 ms (the run is left once both are in).
struct Reference {
  std::vector<std::string> rows;
  std::vector<std::string> history;
};

Reference CoreSeries(const char* speed, size_t rows, size_t lines) {
  struct Enough {};
  struct RowObserver : TRunObserver {
    Reference* reference;
    size_t rows;
    size_t lines;
    void AddResultRow(const std::string& row) override {
      reference->rows.push_back(row);
      if (reference->rows.size() >= rows && reference->history.size() >= lines) throw Enough();
    }
  };
  const DecimalMarkScope comma(",");
  Reference reference;
  FieldTable fields;
  fields.WriteText(TTestSettings::TestSpeed, speed);
  fields.WriteFlag(TTestSettings::SpeedSweep, true);
  SampledHistory sampled(100, [&](const TStepRecord& record) {
    const std::string line = HistoryLine(record);
    if (reference.history.size() < lines)
      reference.history.push_back(line.substr(0, line.size() - 2));
  });
  RowObserver observer;
  observer.reference = &reference;
  observer.rows = rows;
  observer.lines = lines;
  TRunOptions options;
  options.probe = &sampled;
  try {
    RunBrakingTest(fields, observer, options);
  } catch (const Enough&) {
  }
  return reference;
}

// Ctrl+C during a long series: the rows already printed stay, the run ends with exit status 130,
// and its history so far is kept beside an existing file, which stays as it was.
TEST(HostileInterrupt, EndsTheRowsAndKeepsTheHistoryBesideTheFile) {
  const CaseFolder folder(false);
  Create(folder.path(), {{"h.csv", "old\n"}});
  const InterruptedRun run = InterruptWhen(
      folder.path(), {"run", "--sweep", "--speed", "995", "--format", "tsv", "--history", "h.csv"},
      [](const std::string& out, pid_t) { return out.find('\n') != std::string::npos; });
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.err,
            "tebus-cli: interrupted\ntebus-cli: the history of the unfinished run is kept in "
            "'h.csv.partial'\n");

  // Whole rows, the core's own.
  ASSERT_TRUE(run.out.ends_with("\n")) << run.out;
  const std::vector<std::string> rows = Split(run.out, "\n");
  ASSERT_LT(rows.size(), 200u);
  const Files files = FilesIn(folder.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("h.csv"), "old\n");
  const std::string partial = files.at("h.csv.partial");
  ASSERT_TRUE(partial.starts_with(HistoryHeader()));
  ASSERT_TRUE(partial.ends_with("\r\n"));
  const std::vector<std::string> lines = Split(partial.substr(HistoryHeader().size()), "\r\n");
  ASSERT_GE(lines.size(), 1u);
  const Reference reference = CoreSeries("995", rows.size(), lines.size());
  EXPECT_EQ(rows,
            std::vector<std::string>(reference.rows.begin(), reference.rows.begin() + rows.size()));
  // Every sample the run took, and last the step at which the interrupt came when it fell
  // between two samples.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1),
            std::vector<std::string>(reference.history.begin(), reference.history.end() - 1));
  EXPECT_EQ(Split(lines.back(), ",").size(), 9u) << lines.back();
}

// JSON prints its document at the end: an interrupt finishes it with the tests computed so far.
// The run is under way once the history's temporary file has reached the disk.
TEST(HostileInterrupt, FinishesTheJsonDocument) {
  const CaseFolder folder(false);
  const fs::path path = folder.path();
  const InterruptedRun run = InterruptWhen(
      path, {"run", "--sweep", "--speed", "995", "--format", "json", "--history", "h.csv"},
      [&path](const std::string&, pid_t) {
        for (const auto& entry : fs::directory_iterator(path)) {
          if (entry.is_regular_file() && fs::file_size(entry.path()) > 0) return true;
        }
        return false;
      });
  EXPECT_EQ(run.status, 130);
  EXPECT_TRUE(run.out.starts_with("{\n  \"decimal_mark\": \",\",\n")) << run.out;
  EXPECT_NE(run.out.find("\"row\": \"0,00\\t"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n  ],\n  \"error\": \"interrupted\"\n}\n")) << run.out;
  EXPECT_EQ(run.err,
            "tebus-cli: interrupted\ntebus-cli: the history of the unfinished run is kept in "
            "'h.csv.partial'\n");
  const Files files = FilesIn(path);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files.begin()->first == "h.csv.partial");
}

// The threads a process runs (1 before a study or a comparison starts its own).
size_t ThreadsOf(pid_t process) {
  std::error_code error;
  size_t threads = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(process) + "/task", error), end;
       !error && it != end; it.increment(error)) {
    ++threads;
  }
  return threads;
}

// The lines of `text` that end in CR LF, and whether nothing follows the last.
std::vector<std::string> CsvLines(const std::string& text) {
  std::vector<std::string> lines = Split(text, "\r\n");
  if (!text.ends_with("\r\n")) lines.push_back("(cut)");
  return lines;
}

// Ctrl+C during a study: the samples done are summed up and said to be so many, in index order
// from the first (what a study of that many samples gives), the samples file keeps them as
// .partial, and no temporary file is left. The study is under way once its threads run.
TEST(HostileInterrupt, StudyEndsWithTheSamplesDone) {
  const CaseFolder folder(false);
  const InterruptedRun run =
      InterruptWhen(folder.path(),
                    {"study", "--samples", "1000000", "--threads", "2", "--seed", "7", "--vary",
                     "Mass=normal:58:1", "--format", "json", "--samples-csv", "s.csv"},
                    [](const std::string&, pid_t process) { return ThreadsOf(process) > 1; });
  EXPECT_EQ(run.status, 130) << run.err;
  const size_t at = run.out.find("\"samples\": ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string done = run.out.substr(at + 11, run.out.find(',', at) - at - 11);
  EXPECT_NE(run.out.find("\"samples\": " + done + ",\n  \"interrupted\": true,\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("}\n")) << run.out;
  EXPECT_EQ(run.err, "tebus-cli: interrupted after " + done +
                         " of 1000000 samples\ntebus-cli: the samples done are kept in "
                         "'s.csv.partial'\n");

  const Files files = FilesIn(folder.path());
  ASSERT_EQ(files.size(), 1u) << files.begin()->first;
  const std::vector<std::string> lines = CsvLines(files.at("s.csv.partial"));
  ASSERT_EQ(lines.size(), std::stoul(done) + 1) << lines.back();
  for (size_t i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].starts_with(std::to_string(i - 1) + ",")) << lines[i];
  }
}

// Ctrl+C during a comparison: the document is finished with what the vehicles gave, those the
// interrupt ended saying so; exit status 130, and no chart.
TEST(HostileInterrupt, CompareShowsWhatTheVehiclesGave) {
  const CaseFolder folder(false);
  const InterruptedRun run =
      InterruptWhen(folder.path(),
                    {"compare", "--vary", "Mass=40/50/60/70/80/90/100/110", "--sweep", "--speed",
                     "995", "--format", "json", "--plot", "c.svg"},
                    [](const std::string&, pid_t process) { return ThreadsOf(process) > 1; });
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_TRUE(run.out.starts_with("{\n  \"decimal_mark\": ")) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n  ]\n}\n")) << run.out;
  EXPECT_NE(run.out.find("{\"name\": \"Mass=110\", \"tests\": [], \"error\": \"interrupted\"}"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "tebus-cli: interrupted\n");
  EXPECT_TRUE(FilesIn(folder.path()).empty());
}

// A second Ctrl+C while the rows cannot be written (a reader that reads no more) ends the
// program at once, as the signal always would; the history written so far is kept as .partial
// and no temporary file is left.
TEST(HostileInterrupt, SecondInterruptWhileBlockedKeepsThePartialHistory) {
  const CaseFolder folder(false);
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  // The smallest pipe the system gives, filled but for room for about twenty rows of the series
  // (up to 100 km/h): the rows fill it after a fiftieth of the steps they would need alone.
  ::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);
  const std::string filler(4096 - 20 * 28, '#');
  ASSERT_EQ(::write(pipeEnds[1], filler.data(), filler.size()),
            static_cast<ssize_t>(filler.size()));
  const pid_t child = StartCli(
      folder.path(), {"run", "--sweep", "--speed", "995", "--format", "tsv", "--history", "h.csv"},
      pipeEnds[1], -1);
  ::close(pipeEnds[1]);
  // Blocked when its system call is a write to standard output (/proc/PID/syscall: "1 0x1 …").
  const std::string syscall = "/proc/" + std::to_string(child) + "/syscall";
  bool blocked = false;
  for (int tries = 0; tries < 6000 && !blocked; ++tries) {
    ::usleep(10000);
    blocked = ReadAll(syscall).starts_with("1 0x1 ");
  }
  ASSERT_TRUE(blocked) << ReadAll(syscall);
  ::kill(child, SIGINT);
  ::usleep(200000);
  ::kill(child, SIGINT);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeEnds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  const Files files = FilesIn(folder.path());
  ASSERT_EQ(files.size(), 1u) << files.begin()->first;
  EXPECT_TRUE(files.at("h.csv.partial").starts_with(HistoryHeader()));
  EXPECT_GT(files.at("h.csv.partial").size(), 100000u);
}

// A Ctrl+C the starting shell told the program to ignore (a job started with `&` from a script)
// stays ignored: the run goes on to its end and puts its history in place.
TEST(HostileInterrupt, AnIgnoredInterruptStaysIgnored) {
  const CaseFolder folder(false);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = StartCli(
      folder.path(), {"run", "--sweep", "--speed", "300", "--format", "tsv", "--history", "h.csv"},
      quiet, -1, true);
  ::close(quiet);
  // Under way once the history's temporary file is there.
  bool started = false;
  for (int tries = 0; tries < 6000 && !started; ++tries) {
    ::usleep(10000);
    std::error_code error;
    for (fs::directory_iterator it(folder.path(), error), end; !error && it != end;
         it.increment(error)) {
      started = true;
    }
  }
  ASSERT_TRUE(started);
  ::kill(child, SIGINT);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const Files files = FilesIn(folder.path());
  ASSERT_EQ(files.size(), 1u) << files.begin()->first;
  EXPECT_TRUE(files.at("h.csv").starts_with(HistoryHeader()));
}

// Without a font every glyph would be a box: no chart or sheet is written, and the message names
// the package to install. The fonts are hidden by an empty file system mounted over them in a
// mount namespace of the command's own.
TEST(HostileFonts, NothingIsDrawnWithoutAFont) {
  const CaseFolder folder(false);
  const std::string hide = "unshare -m sh -c 'mount -t tmpfs none /usr/share/fonts && cd \"" +
                           folder.path().string() + "\" && ";
  if (RunCommand(hide + "true' 2>&1").status != 0) GTEST_SKIP() << "cannot hide the fonts";
  for (const auto& [option, what] : {std::pair{"--plot c.png", "chart 'c.png'"},
                                     {"--plot c.svg", "chart 'c.svg'"},
                                     {"--sheet c.pdf", "sheet 'c.pdf'"}}) {
    const CommandResult result =
        RunCommand(hide + TebusCli() + " run --format tsv " + option + " 2>&1'");
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.out, kStockRowLine + "tebus-cli: cannot write " + what +
                              ": no font is installed to write its texts with (install the "
                              "package fonts-dejavu-core)\n");
    EXPECT_TRUE(FilesIn(folder.path()).empty()) << option;
  }
}

// A drawing module cut short (a copy or a build that broke off) is refused with a message and the
// usage status, not loaded until a bus error ends the program; no chart is written.
TEST(HostileModule, ACutModuleIsRefused) {
  const CaseFolder folder(false);
  const fs::path cli = TebusCli();
  const fs::path module = cli.parent_path() / "tebus-charts.so";
  if (!fs::exists(module)) GTEST_SKIP() << "this build has no drawing module";
  fs::copy_file(cli, folder.path() / "tebus-cli");
  const std::string whole = ReadAll(module);
  std::ofstream(folder.path() / "tebus-charts.so", std::ios::binary)
      << whole.substr(0, whole.size() / 2);
  const CommandResult result = RunCommand("cd '" + folder.path().string() +
                                          "' && ./tebus-cli run --plot c.svg 2>&1 >/dev/null");
  EXPECT_EQ(result.status, 2) << result.out;
  EXPECT_NE(
      result.out.find("tebus-charts.so is cut short (" + std::to_string(whole.size() / 2) + " of "),
      std::string::npos)
      << result.out;
  EXPECT_FALSE(fs::exists(folder.path() / "c.svg"));
}

// The progress line takes itself back with escape sequences, which a terminal that declares it
// understands none (TERM=dumb) would print raw: there it is not drawn. The study runs on a
// pseudo-terminal (script(1)), long enough for its progress line to show elsewhere.
TEST(HostileTerminal, NoEscapesOnADumbTerminal) {
  if (RunCommand("command -v script >/dev/null").status != 0) GTEST_SKIP() << "no script(1)";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const char* samples = "250";
#else
  const char* samples = "1000";
#endif
  // Either count outlasts the bar's quiet first second: a sample costs about five times as much
  // under the sanitizers.
  const std::string study =
      TebusCli() + " study --samples " + samples + " --threads 2 --vary Mass=normal:58:1";
  const auto onTerminal = [&](const char* terminal) {
    return RunCommand("TERM=" + std::string(terminal) + " script -qec '" + study +
                      " >/dev/null' /dev/null")
        .out;
  };
  EXPECT_EQ(onTerminal("dumb").find('\x1b'), std::string::npos);
  // The same study draws its line on another terminal, or the check above shows nothing.
  EXPECT_NE(onTerminal("xterm").find("\r\x1b[K"), std::string::npos);
}

// A study asked for more threads than the system gives (here an address-space limit leaves room
// for a few thread stacks only) runs on those it got and says so; the samples are the same. The
// sanitizers reserve more address space than any such limit leaves.
TEST(HostileThreads, AStudyRunsOnTheThreadsTheSystemGives) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit stops a sanitized program at its start";
#endif
  const std::string study =
      TebusCli() + " study --samples 100 --vary Mass=normal:58:1 --format csv --threads ";
  const CommandResult limited = RunCommand("ulimit -v 300000 && " + study + "64 2>&1");
  const CommandResult one = RunCommand(study + "1");
  ASSERT_EQ(limited.status, 0) << limited.out;
  ASSERT_EQ(one.status, 0) << one.out;
  const std::string warning = "tebus-cli: warning: the system started ";
  const size_t at = limited.out.find(warning);
  ASSERT_NE(at, std::string::npos) << limited.out;
  EXPECT_NE(limited.out.find(" of 64 threads; the samples are the same, only slower\n", at),
            std::string::npos)
      << limited.out;
  const size_t lineEnd = limited.out.find('\n', at);
  EXPECT_EQ(limited.out.substr(0, at) + limited.out.substr(lineEnd + 1), one.out);
}

// An output through a link to a file not yet there is written where the link points, as through
// a live link: the link stays and the file it names holds what a plain output would.
TEST(HostileLinks, DanglingLinkIsWrittenThrough) {
  const CaseFolder folder(false);
  ASSERT_FALSE(folder.path().empty());
  fs::create_symlink("target.csv", folder.path() / "link.csv");
  const std::string run =
      "cd '" + folder.path().string() + "' && " + TebusCli() + " run --format tsv --history ";
  ASSERT_EQ(RunCommand(run + "plain.csv").status, 0);
  ASSERT_EQ(RunCommand(run + "link.csv").status, 0);
  EXPECT_TRUE(fs::is_symlink(folder.path() / "link.csv"));
  EXPECT_EQ(ReadAll(folder.path() / "target.csv"), ReadAll(folder.path() / "plain.csv"));
  EXPECT_GT(ReadAll(folder.path() / "plain.csv").size(), 1000u);
}

// On a full disk the rows a shell sends there are cut where the disk ended (the shell made that
// file, not tebus-cli), but the run says so and fails.
TEST(HostileFullDisk, StandardOutputOnAFullDiskIsAFailure) {
  const CaseFolder folder(true);
  if (!folder.mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
  // A field text the run never reads makes the document larger than the disk.
  const std::string command =
      TebusCli() + " run --format json LatchValue=" + std::string(20000, 'x');
  const CommandResult whole = RunCommand(command);
  ASSERT_EQ(whole.status, 0);
  const fs::path out = folder.path() / "out.json";
  const fs::path err = folder.path().string() + ".err";
  const CommandResult cut = RunCommand(command + " >" + out.string() + " 2>" + err.string());
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(ReadAll(err), kNoSpace);
  fs::remove(err);
  const std::string written = ReadAll(out);
  EXPECT_LT(written.size(), whole.out.size());
  EXPECT_EQ(written, whole.out.substr(0, written.size()));
  EXPECT_EQ(FilesIn(folder.path()).size(), 1u);
}

}  // namespace
}  // namespace tebus::cli
