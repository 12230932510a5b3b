#include "analysis/TrainTable.h"

#include <cmath>

#include "analysis/TextTable.h"
#include "core/DecimalText.h"

namespace tebus::analysis {

std::string PipeSpeedText(double speed, std::string_view mark) {
  return std::isinf(speed) ? std::string("inf") : FormatGeneral(speed, mark);
}

std::string GroupName(const TConsistGroup& group) {
  return group.braked ? group.path : "niehamowana " + FormatGeneral(group.mass) + " t";
}

std::string TrainSummaryText(const TConsist& consist, const TTrain& train, const std::string& name,
                             const std::vector<TTrainTestAssessment>& tests, bool withRows) {
  const std::vector<TTrainVehicle> vehicles = TrainVehicles(train);
  std::string text = "Skład " + name + ": " + std::to_string(vehicles.size()) + " pojazdów, " +
                     FormatFixed(TrainLength(consist), {.digits = 1}) + " m, przewód hamulcowy " +
                     PipeSpeedText(train.brakePipeSpeed) + " m/s\n";
  if (withRows) {
    TextTable rows;
    rows.rows.push_back({"v₀ [km/h]", "s [m]", "t [s]", "te [s]", "ae [m/s²]"});
    for (const TTrainTestAssessment& test : tests) {
      const std::array<std::string, 4> result = ResultTexts(test.Train.Result);
      rows.rows.push_back({result[0], result[1], result[2], FigureText(test.Train.ResponseTime, 3),
                           FigureText(test.Train.Deceleration, 3)});
    }
    text += AlignedText(rows) + "\n";
  }
  TextTable percentages;
  percentages.rows.push_back(
      {"v₀ [km/h]", "λ pociąg [%]", "λ deklarowane ΣB/Σm [%]", "różnica [%]"});
  for (const TTrainTestAssessment& test : tests) {
    // The relations give λ at their speeds only.
    if (!test.Train.LambdaTrain && !test.DeclaredPercentage) continue;
    percentages.rows.push_back(
        {ResultTexts(test.Train.Result)[0], FigureText(test.Train.LambdaTrain, 1),
         FigureText(test.DeclaredPercentage, 1), FigureText(test.Difference, 1)});
  }
  if (percentages.rows.size() == 1) {
    text += "λ pociągu i deklarowane: tylko przy 100, 120, 140 i 160 km/h (UIC 544-1)\n";
  } else {
    text += AlignedText(percentages);
  }
  if (tests.empty()) return text;
  const TTrainTestAssessment& last = tests.back();
  text += "\nPojazdy w teście od " + ResultTexts(last.Train.Result)[0] + " km/h:\n";
  TextTable table;
  table.leftFirstColumn = true;
  table.rows.push_back({"pojazd", "x [m]", "opóźnienie przewodu [s]", "ta [s]", "tf [s]",
                        "udział siły hamowania [%]"});
  for (std::size_t v = 0; v < vehicles.size(); ++v) {
    const TTrainVehicleFigures& figures = last.Vehicles[v];
    const std::string label =
        std::to_string(v + 1) + " " + GroupName(consist.groups[vehicles[v].group]);
    const std::string offset = FormatFixed(vehicles[v].offset, {.digits = 1});
    if (!figures.braked) {
      table.rows.push_back({label, offset, "—", "—", "—", "—"});
      continue;
    }
    table.rows.push_back({label, offset, FigureText(figures.PipeDelay, 3),
                          FigureText(figures.Delay, 3), FigureText(figures.FillingTime, 3),
                          FigureText(100 * figures.BrakingShare, 2)});
  }
  return text + AlignedText(table);
}

}  // namespace tebus::analysis
