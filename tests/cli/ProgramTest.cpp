// tebus-cli as a script sees it: what goes to standard output and standard error, and the exit
// status, for run and the listing options.

#include <gtest/gtest.h>

#include <string>

#include "core/Version.h"
#include "tests/cli/TemporaryFile.h"
#include "tests/support/RunCommand.h"
#include "tests/support/StockRun.h"

namespace tebus::cli {
namespace {

// Runs tebus-cli with `arguments`; standard error goes to `err`, the platform variables are
// cleared so that a chart must be drawn with no display at all.
CommandResult Program(const std::string& arguments, const TemporaryFile& err) {
  return RunCommand("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " +
                    std::string(TEBUS_CLI) + " " + arguments + " 2>" + err.path());
}

const std::string kStockRowLine = std::string(kStockRow) + "\n";

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

TEST(Program, ListingOptionsPrintOnlyWhatTheyList) {
  const TemporaryFile err("err.txt");
  EXPECT_EQ(Program("--version", err).out, "tebus-cli " + std::string(FullVersion()) + "\n");
  EXPECT_EQ(Program("--list-presets", err).out,
            "412Za-P\t412Za — P\n412Za-L\t412Za — Ł\n111A\t111A\n");
  const CommandResult materials = Program("--list-materials", err);
  EXPECT_EQ(materials.status, 0);
  EXPECT_TRUE(materials.out.starts_with("0\tP10 Bg\n1\tP10 Bgu\n")) << materials.out;
  EXPECT_TRUE(materials.out.ends_with("8\tPKP yBg\n9\tPKP yBgu\n")) << materials.out;
  EXPECT_EQ(err.Text(), "");
  const CommandResult help = Program("--help", err);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("tebus-cli run --preset 111A --sweep --format csv"), std::string::npos);
}

TEST(Program, CsvSeriesIsAHeaderAndTwentyOneRows) {
  const TemporaryFile err("err.txt");
  // Above every demand of the 111A, so no warning comes.
  const CommandResult csv =
      Program("run --preset 111A --sweep --format csv --adhesion-limit 1", err);
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(LineCount(csv.out), 22u);
  EXPECT_NE(csv.out.find("\r\n100.00,"), std::string::npos) << csv.out;
  EXPECT_EQ(err.Text(), "");
  // The preset may come before the command as well.
  EXPECT_EQ(Program("--preset 111A run --sweep --format csv --adhesion-limit 1", err).out, csv.out);
}

TEST(Program, ChartsWithoutADisplayAndWithoutNoise) {
  const TemporaryFile err("err.txt");
  for (const char* extension : {".svg", ".png", ".pdf"}) {
    const TemporaryFile chart(std::string("chart") + extension);
    const CommandResult run =
        Program("run --sweep --format tsv --adhesion-limit 1 --plot " + chart.path(), err);
    EXPECT_EQ(run.status, 0) << extension << ": " << err.Text();
    EXPECT_EQ(LineCount(run.out), 21u) << extension;
    EXPECT_EQ(err.Text(), "") << extension;
    EXPECT_GT(chart.Text().size(), 1000u) << extension;
  }
}

// The calculation sheet holds every row the run printed and the SHA-256 of the vehicle's text.
TEST(Program, CalculationSheetOfASeries) {
  if (RunCommand("command -v pdftotext >/dev/null").status != 0) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  const TemporaryFile err("err.txt");
  const TemporaryFile sheet("sheet.pdf");
  const CommandResult run =
      Program("run --preset 111A --sweep --format tsv --sheet " + sheet.path(), err);
  ASSERT_EQ(run.status, 0) << err.Text();
  const std::string text = RunCommand("pdftotext -raw " + sheet.path() + " -").out;
  size_t rows = 0;
  for (size_t start = 0; start < run.out.size(); ++rows) {
    const size_t end = run.out.find('\n', start);
    std::string row = run.out.substr(start, end - start);
    for (char& c : row) c = c == '\t' ? ' ' : c;
    EXPECT_NE(text.find(row), std::string::npos) << row;
    start = end + 1;
  }
  EXPECT_EQ(rows, 21u);
  EXPECT_NE(text.find("Skrót SHA-256 tekstu pojazdu: "), std::string::npos) << text;
  EXPECT_NE(text.find("111A"), std::string::npos);
  EXPECT_EQ(Program("run --sheet " + sheet.path() + ".png", err).status, 2);
}

TEST(Program, VehicleFromStandardInput) {
  const TemporaryFile err("err.txt");
  const CommandResult run = RunCommand("printf 'Mass = 21 # empty\\n' | " + std::string(TEBUS_CLI) +
                                       " run --vehicle - --format json 2>" + err.path());
  EXPECT_EQ(run.status, 0) << err.Text();
  EXPECT_NE(run.out.find("\"Mass\": \"21\""), std::string::npos) << run.out;
}

struct StatusCase {
  const char* arguments;
  int status;
  std::string out;
  const char* err;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.arguments;
}

class ProgramStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ProgramStatus, SeparatesRowsFromMessages) {
  const TemporaryFile err("err.txt");
  const CommandResult result = Program(GetParam().arguments, err);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(err.Text(), GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramStatus,
    ::testing::Values(
        StatusCase{.arguments = "run --format tsv --adhesion-limit 1",
                   .status = 0,
                   .out = kStockRowLine,
                   .err = ""},
        // A demand above the limit is a warning: the rows and the status stay those of a good run.
        StatusCase{
            .arguments = "run --decimal-mark . --preset 412Za-L --format tsv --adhesion-limit 0.15",
            .status = 0,
            .out = "100.00\t657.35\t37.78\t29.68\n",
            .err = "tebus-cli: warning: 1 of 1 tests demand more adhesion than the limit "
                   "0.15, most 0.246 at 0.01 km/h in the test from 100.00 km/h\n"},
        StatusCase{.arguments = "run --format tsv TestSpeed=0",
                   .status = 1,
                   .out = "0,00\t0,00\t0,00\t0,00\n",
                   .err = "tebus-cli: Invalid floating point operation\n"},
        StatusCase{.arguments = "run --format tsv --speed 80.5",
                   .status = 1,
                   .out = "",
                   .err = "tebus-cli: TestSpeed = '80.5' (command line): '80.5' is not a valid "
                          "floating point value\n"},
        StatusCase{.arguments = "run --format xml",
                   .status = 2,
                   .out = "",
                   .err = "tebus-cli: --format takes table, tsv, csv or json, not 'xml' (see "
                          "tebus-cli --help)\n"},
        StatusCase{.arguments = "run --format tsv Masa=80",
                   .status = 2,
                   .out = "",
                   .err = "tebus-cli: unknown member 'Masa' (see tebus-cli --help)\n"},
        StatusCase{.arguments = "study --vary Mass=normal:1",
                   .status = 2,
                   .out = "",
                   .err = "tebus-cli: --vary Mass=normal:1: expected normal:MEAN:SD or "
                          "uniform:LOW:HIGH after '=' (see tebus-cli --help)\n"},
        // A folder nobody can make (/nonexistent is the home of "nobody" on some machines).
        StatusCase{.arguments = "run --vehicle /proc/tebus-missing/wagon.txt",
                   .status = 2,
                   .out = "",
                   .err = "tebus-cli: cannot read vehicle file '/proc/tebus-missing/wagon.txt': No "
                          "such file or directory (see tebus-cli --help)\n"},
        StatusCase{.arguments = "run --plot chart.gif",
                   .status = 2,
                   .out = "",
                   .err = "tebus-cli: a chart file must end in .svg, .png or .pdf: 'chart.gif' "
                          "(see tebus-cli --help)\n"},
        StatusCase{
            .arguments = "run --format tsv --history /proc/tebus-missing/h.csv",
            .status = 1,
            .out = "",
            .err = "tebus-cli: cannot write history '/proc/tebus-missing/h.csv': No such file "
                   "or directory\n"}));

}  // namespace
}  // namespace tebus::cli
