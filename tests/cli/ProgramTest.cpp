// tebus-cli as a script sees it: what goes to standard output and standard error, and the exit
// status, for run and the listing options.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Version.h"
#include "tests/cli/TemporaryFile.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ProgramPaths.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SheetLayout.h"
#include "tests/support/StockRun.h"

namespace tebus::cli {
namespace {

// Runs tebus-cli with `arguments`; standard error goes to `err`, the platform variables are
// cleared so that a chart must be drawn with no display at all.
CommandResult Program(const std::string& arguments, const TemporaryFile& err) {
  return RunCommand("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " + TebusCli() + " " +
                    arguments + " 2>" + err.path());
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
  EXPECT_TRUE(materials.out.ends_with("9\tPKP yBgu\n10\tWłasne prawo tarcia\n")) << materials.out;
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

// A chart and a sheet in one run: each drawing is made without a display, the second as the first.
TEST(Program, ChartAndSheetOfOneRunWithoutADisplay) {
  const TemporaryFile err("err.txt");
  const TemporaryFile chart("both.svg");
  const TemporaryFile sheet("both.pdf");
  const CommandResult run =
      Program("run --format tsv --plot " + chart.path() + " --sheet " + sheet.path(), err);
  EXPECT_EQ(run.status, 0) << err.Text();
  EXPECT_EQ(err.Text(), "");
  EXPECT_GT(chart.Text().size(), 1000u);
  EXPECT_TRUE(sheet.Text().starts_with("%PDF"));
}

// The SHA-256 of standard input as sha256sum prints it.
std::string Sha256Sum(const std::string& commandLine) {
  return RunCommand(commandLine + " | sha256sum").out.substr(0, 64);
}

// The sheet of the 111A's series as its reader sees it: every row the run printed, every word
// within the page's margins and the chart's type no larger than the tables', the title block as
// given, the λ relation with its numbers, and the hash of the vehicle's text, which `tebus-cli
// vehicle` prints for the same request.
TEST(Program, CalculationSheetOfASeries) {
  if (PdfToTextMissing()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const TemporaryFile err("err.txt");
  const TemporaryFile sheet("sheet.pdf");
  const CommandResult run =
      Program("run --preset 111A --sweep --format tsv --sheet " + sheet.path() +
                  " --sheet-field 'Opracował=J. Kowalski' --sheet-field 'Nr dokumentu=KH-12/2026'",
              err);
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

  const std::vector<PdfPage> pages = PdfWords(sheet.path());
  int chartPages = 0;
  for (const std::string& fault : SheetLayoutFaults(pages, &chartPages)) ADD_FAILURE() << fault;
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_EQ(chartPages, 1);
  for (const char* piece :
       {"Pojazd: 111A", "Droga i czas hamowania — 111A", "Nr dokumentu KH-12/2026",
        "Opracował J. Kowalski", "Sprawdził", "Zatwierdził",
        "λ = C / s − D = 52 840 / 349,14 − 10 = 141,3 %, poza zakresem krzywej 50–130 % (UIC "
        "544-1,\npojazd, 100 km/h)",
        "100,00 km/h: λ poza zakresem", "te = ta + tf / 2 = 0,502 + 3,705 / 2 = 2,354 s"}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  }
  const std::string hash = Sha256Sum(TebusCli() + " vehicle --preset 111A --sweep 2>/dev/null");
  EXPECT_NE(text.find("Skrót SHA-256 tekstu pojazdu (tebus-cli vehicle): " + hash),
            std::string::npos)
      << text;
  EXPECT_EQ(Program("run --sheet " + sheet.path() + ".png", err).status, 2);
}

// The hash of a sheet can be checked by anyone: of the file's bytes when the run's inputs are
// exactly the one vehicle file read (sha256sum FILE), otherwise of the text `tebus-cli vehicle`
// prints for the same arguments; the sheet names the vehicle as the chart does.
struct SheetHashCase {
  const char* name;
  std::string arguments;  // after "run"; FILE stands for the vehicle file
  bool ofTheFile;
  std::string vehicle;  // as the sheet names it; FILE for the file's name
};

void PrintTo(const SheetHashCase& c, std::ostream* os) {
  *os << c.name;
}

class SheetHash : public ::testing::TestWithParam<SheetHashCase> {};

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size())) {
    text.replace(at, what.size(), by);
  }
  return text;
}

TEST_P(SheetHash, IsOfTheFileOrOfTheVehicleText) {
  if (PdfToTextMissing()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const SheetHashCase& c = GetParam();
  // The 111A with a comment and blanks, which its text written anew would not have.
  const TemporaryFile file("wagon.txt",
                           "# 111A\nMass = 40\nOwnMass=20\nCylinderCount = 2\nCylinderSize = 14\"\n"
                           "MaxCylinderPressure = 3,9\nLeverRatio = 2\nRiggingRatio = 8\n"
                           "BlockMaterial = 9\nRegimeR = 1\n");
  const std::string fileName = file.path().substr(file.path().rfind('/') + 1);
  const TemporaryFile err("err.txt");
  const TemporaryFile sheet("sheet.pdf");
  const std::string arguments = Replaced(c.arguments, "FILE", file.path());
  const CommandResult run = Program("run " + arguments + " --sheet " + sheet.path(), err);
  ASSERT_EQ(run.status, 0) << err.Text();
  const std::string text = RunCommand("pdftotext -raw " + sheet.path() + " -").out;

  const std::string expected =
      c.ofTheFile ? "Skrót SHA-256 pliku " + fileName +
                        " (sha256sum): " + RunCommand("sha256sum " + file.path()).out.substr(0, 64)
                  : "Skrót SHA-256 tekstu pojazdu (tebus-cli vehicle): " +
                        Sha256Sum(TebusCli() + " vehicle " + arguments + " 2>/dev/null");
  EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  const std::string vehicle = Replaced(c.vehicle, "FILE", fileName);
  EXPECT_NE(text.find("Pojazd: " + vehicle + "\n"), std::string::npos) << vehicle << "\n" << text;
  EXPECT_NE(text.find("Hamowanie od 100,00 km/h — " + vehicle), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SheetHash,
    ::testing::Values(
        SheetHashCase{"FileAsRead", "--vehicle FILE", true, "FILE"},
        // An assignment that gives what the file gives leaves the inputs the file's.
        SheetHashCase{"FileWithItsOwnValue", "--vehicle FILE Mass=40", true, "FILE"},
        // The preset's "AdjusterForce = 2" stays where the file gives no value, and the stock
        // vehicle has "2,0": the inputs are not the file's alone.
        SheetHashCase{"FileOverAPreset", "--preset 111A --vehicle FILE", false, "FILE (zmieniony)"},
        SheetHashCase{"FileChanged", "--vehicle FILE Mass=41", false, "FILE (zmieniony)"},
        SheetHashCase{"TwoFiles", "--vehicle FILE --vehicle FILE", true, "FILE"},
        SheetHashCase{"Preset", "--preset 412Za-P", false, "412Za — P"},
        SheetHashCase{"PresetChanged", "--preset 412Za-P Mass=22", false, "Masa 22 t, N/Q 61,8%"},
        SheetHashCase{"Stock", "", false, "Masa 80 t, N/Q 62,3%"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sheet records results: a run that gave none writes none, and says so.
TEST(Program, NoSheetWithoutResults) {
  const TemporaryFile err("err.txt");
  const TemporaryFile sheet("sheet.pdf");
  const CommandResult run = Program("run --format tsv --speed -5 --sheet " + sheet.path(), err);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(err.Text(),
            "tebus-cli: warning: TestSpeed = '-5' (command line): a negative speed; from below "
            "-0.36 km/h no test runs and no row is shown\ntebus-cli: cannot write sheet '" +
                sheet.path() + "': the run gave no results to record\n");
  EXPECT_FALSE(std::filesystem::exists(sheet.path()));
}

// What `tebus-cli vehicle` prints is a vehicle file that gives the same vehicle again.
TEST(Program, VehicleTextReadsBackAsTheSameVehicle) {
  const TemporaryFile err("err.txt");
  const CommandResult text = Program("vehicle --preset 412Za-L Mass=79 --sweep", err);
  ASSERT_EQ(text.status, 0) << err.Text();
  EXPECT_EQ(err.Text(), "");
  const TemporaryFile file("vehicle.txt", text.out);
  EXPECT_EQ(Program("vehicle --vehicle " + file.path(), err).out, text.out);
  EXPECT_EQ(Program("run --format tsv --vehicle " + file.path(), err).out,
            Program("run --format tsv --preset 412Za-L Mass=79 --sweep", err).out);
}

TEST(Program, VehicleFromStandardInput) {
  const TemporaryFile err("err.txt");
  const CommandResult run = RunCommand("printf 'Mass = 21 # empty\\n' | " + TebusCli() +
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
            .arguments = "run --decimal-mark . --preset 412Za-P --format tsv --adhesion-limit 0.15",
            .status = 0,
            .out = "100.00\t426.18\t25.37\t8.34\n",
            .err = "tebus-cli: warning: 1 of 1 tests demand more adhesion from 20 km/h up than the "
                   "limit 0.15, most 0.163 at 20.00 km/h in the test from 100.00 km/h\n"},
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
