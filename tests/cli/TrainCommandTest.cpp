// tebus-cli train: a consist of one vehicle prints that vehicle's rows, ten vehicles braking at
// once stop where one does and forty behind a 250 m/s pipe later; the consist's files are read
// beside it and refused with their place, a run's error names its field and file, the chart
// overlays the train on its first vehicle alone.

#include "cli/TrainCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ConsistFile.h"
#include "core/VehicleFile.h"
#include "tests/cli/CommandRun.h"
#include "tests/cli/TemporaryFile.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus::cli {
namespace {

using Arguments = std::vector<std::string>;

CommandOutcome Train(const Arguments& args) {
  Arguments line = {"train"};
  line.insert(line.end(), args.begin(), args.end());
  return RunInProcess(TrainCommand, line);
}

CommandOutcome RunVehicle(const Arguments& args) {
  Arguments line = {"run"};
  line.insert(line.end(), args.begin(), args.end());
  return RunInProcess(BatchRunCommand, line);
}

std::string FileName(const TemporaryFile& file) {
  return std::filesystem::path(file.path()).filename().string();
}

// The stock vehicle as its file, and consists naming it.
class TrainCommandLine : public ::testing::Test {
 protected:
  DecimalMarkScope comma{","};
  TemporaryFile stock{"stock.txt", StockText()};

  static std::string StockText() {
    const DecimalMarkScope mark(",");
    FieldTable fields;
    return VehicleFileText(fields);
  }
  std::string Consist(const std::string& lines) const {
    std::string text;
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at);
      std::string line = lines.substr(at, end - at);
      const std::size_t mark = line.find("STOCK");
      if (mark != std::string::npos) line.replace(mark, 5, FileName(stock));
      text += line + "\n";
      at = end + 1;
    }
    return text;
  }
};

// The second column of the CSV's last row: the distance of the last test.
double LastDistance(const std::string& csv) {
  const std::size_t last = csv.rfind('\n', csv.size() - 3);
  const std::string row = csv.substr(last + 1);
  const std::size_t comma = row.find(',');
  return std::stod(row.substr(comma + 1, row.find(',', comma + 1) - comma - 1));
}

TEST_F(TrainCommandLine, OfOneVehiclePrintsThatVehiclesRows) {
  TemporaryFile consist("c1.txt", Consist("vehicle STOCK\n"));
  for (const Arguments& options :
       {Arguments{"--format", "csv"}, Arguments{"--format", "csv", "--sweep"},
        Arguments{"--format", "csv", "--csv-style", "excel-pl", "--speed", "80"},
        Arguments{"--speed", "120"}}) {
    Arguments train = {consist.path()};
    train.insert(train.end(), options.begin(), options.end());
    Arguments run = {"--vehicle", stock.path()};
    run.insert(run.end(), options.begin(), options.end());
    const CommandOutcome ofTrain = Train(train);
    const CommandOutcome ofVehicle = RunVehicle(run);
    ASSERT_EQ(ofTrain.status, 0) << ofTrain.err;
    EXPECT_FALSE(ofVehicle.out.empty());
    // The table goes on with the consist's figures after the rows.
    EXPECT_EQ(ofTrain.out.substr(0, ofVehicle.out.size()), ofVehicle.out);
    if (options[1] == "csv") {
      EXPECT_EQ(ofTrain.out, ofVehicle.out);
    }
  }
}

TEST_F(TrainCommandLine, BrakesTenAtOnceAsOneAndFortyThroughThePipeLater) {
  TemporaryFile one("one.txt", Consist("vehicle STOCK\n"));
  TemporaryFile ten("ten.txt", Consist("BrakePipeSpeed = inf\nvehicle STOCK count 10\n"));
  TemporaryFile forty("forty.txt", Consist("vehicle STOCK count 40 length 14\n"));
  const double alone = LastDistance(Train({one.path(), "--format", "csv"}).out);
  EXPECT_EQ(LastDistance(Train({ten.path(), "--format", "csv"}).out), alone);
  EXPECT_GT(LastDistance(Train({forty.path(), "--format", "csv"}).out), alone + 10);
}

TEST_F(TrainCommandLine, TellsTheDeclaredAndSimulatedPercentagesAndEachVehicle) {
  TemporaryFile consist("c.txt", Consist("unbraked 80 length 19\nvehicle STOCK count 3\n"));
  const CommandOutcome table = Train({consist.path()});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("4 pojazdów, 61,0 m, przewód hamulcowy 250 m/s"), std::string::npos);
  EXPECT_NE(table.out.find("λ deklarowane ΣB/Σm [%]"), std::string::npos);
  // The last vehicle: 28 m behind the first, 0,112 s later.
  const std::size_t last = table.out.find("\n4 " + FileName(stock));
  ASSERT_NE(last, std::string::npos) << table.out;
  const std::string line = table.out.substr(last + 1, table.out.find('\n', last + 1) - last - 1);
  EXPECT_NE(line.find(" 28,0 "), std::string::npos) << line;
  EXPECT_NE(line.find(" 0,112 "), std::string::npos) << line;
  const CommandOutcome json = Train({consist.path(), "--format", "json"});
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"declared_percent\": 53.31"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("{\"group\": 1, \"offset_m\": -19.000}"), std::string::npos);
  EXPECT_NE(json.out.find("\"pipe_delay_s\": 0.112"), std::string::npos);
}

TEST_F(TrainCommandLine, RefusesBadFilesWithTheirPlace) {
  TemporaryFile missing("m.txt", "vehicle no-such-wagon.txt\n");
  TemporaryFile badLine("b.txt", Consist("vehicle STOCK count many\n"));
  TemporaryFile tooLong("l.txt", Consist("vehicle STOCK count 101 length 15\n"));
  TemporaryFile badVehicle("w.txt", "Mass = 80\nColour = red\n");
  TemporaryFile namesBad("n.txt", "vehicle " + FileName(badVehicle) + "\n");
  const std::string folder = std::filesystem::path(missing.path()).parent_path().string() + "/";
  struct Case {
    std::string consist;
    std::string message;
  };
  const Case cases[] = {
      {missing.path(),
       "cannot read vehicle file '" + folder + "no-such-wagon.txt': No such file or directory"},
      {badLine.path(), badLine.path() + ":1: count needs a whole number from 1 up, not 'many'"},
      {tooLong.path(), tooLong.path() + ": 1515 m of train; a train of at most 1500 m is braked"},
      {namesBad.path(), badVehicle.path() + ":2: unknown member 'Colour'"},
      {folder + "none.txt",
       "cannot read consist file '" + folder + "none.txt': No such file or directory"},
  };
  for (const Case& c : cases) {
    try {
      Train({c.consist});
      ADD_FAILURE() << c.consist;
    } catch (const EVehicleFileError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
  EXPECT_THROW(Train({}), UsageError);
  EXPECT_THROW(Train({missing.path(), badLine.path()}), UsageError);
  EXPECT_THROW(Train({missing.path(), "--format", "tsv"}), UsageError);
}

TEST_F(TrainCommandLine, NamesTheFieldAndFileOfARunsError) {
  TemporaryFile wagon("w.txt", "RiggingRatio = abc\n");
  TemporaryFile consist("c.txt", Consist("vehicle STOCK\nvehicle " + FileName(wagon) + "\n"));
  const CommandOutcome outcome = Train({consist.path()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tebus-cli: RiggingRatio = 'abc' (" + wagon.path() +
                             ":1): 'abc' is not a valid floating point value\n");
}

TEST_F(TrainCommandLine, DrawsTheTrainOverItsFirstVehicleAlone) {
  TemporaryFile consist("c.txt", Consist("vehicle STOCK count 20\nTestSpeed = 60\n"));
  TemporaryFile chart("chart.svg");
  const CommandOutcome outcome = Train({consist.path(), "--sweep", "--plot", chart.path()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  ASSERT_EQ(outcome.charts.size(), 1u);
  const ChartData& drawn = outcome.charts.front();
  ASSERT_EQ(drawn.series.size(), 2u);
  EXPECT_EQ(drawn.series[0].name, "Skład (20 pojazdów, 250 m/s)");
  EXPECT_EQ(drawn.series[1].name, FileName(stock) + " sam");
  const std::vector<TTestAssessment> alone =
      CoreAssessments({"run", "--vehicle", stock.path(), "--sweep", "--speed", "60"});
  ASSERT_EQ(drawn.series[1].tests.size(), alone.size());
  ASSERT_EQ(drawn.series[0].tests.size(), alone.size());
  EXPECT_EQ(drawn.series[1].tests.back().distance, alone.back().Result.Distance);
  EXPECT_GT(drawn.series[0].tests.back().distance, alone.back().Result.Distance);
}

TEST_F(TrainCommandLine, RefusesAnOutputOverTheConsist) {
  TemporaryFile consist("c.svg", Consist("vehicle STOCK\n"));
  EXPECT_THROW(Train({consist.path(), "--plot", consist.path()}), UsageError);
  EXPECT_EQ(consist.Text(), Consist("vehicle STOCK\n"));
}

}  // namespace
}  // namespace tebus::cli
