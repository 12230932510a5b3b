#include "charts/SheetTexts.h"

#include "charts/SheetMethod.h"
#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/FieldValue.h"
#include "core/Friction.h"
#include "core/FrictionLaw.h"
#include "core/RunReports.h"
#include "core/Units.h"
#include "core/Vehicle.h"
#include "core/Version.h"

namespace tebus::charts {

namespace {

using V = TVehicleParameters;
using T = TTestSettings;

bool IsSelectedSeriesTest(const TTestAssessment& test) {
  return IsBrakedWeightSpeed(
      static_cast<double>(InKilometresPerHour(test.Result.InitialSpeed).value()));
}

std::vector<std::string> AssessmentRow(const TTestAssessment& test) {
  std::vector<std::string> row{ResultTexts(test.Result)[0]};
  for (const TAssessmentFigure& figure : AssessmentFigures()) {
    row.push_back(FigureText(test, figure));
  }
  return row;
}

bool AboveLimit(const std::optional<double>& adhesion) {
  return adhesion && *adhesion > kDefaultAdhesionLimit;
}

TSheetAssessment SheetAssessment(const std::vector<TTestAssessment>& tests, bool series,
                                 double adhesionFloor) {
  TSheetAssessment assessment;
  assessment.columns.push_back("v₀ [km/h]");
  size_t adhesionColumn = 0;
  for (const TAssessmentFigure& figure : AssessmentFigures()) {
    if (figure.value == &TTestAssessment::PeakAdhesionAboveFloor) {
      adhesionColumn = assessment.columns.size();
    }
    assessment.columns.emplace_back(figure.label);
  }
  for (const TTestAssessment& test : tests) {
    if (series && !IsSelectedSeriesTest(test)) continue;
    // The limit is read against the demand above the speed floor, as the warning reads it.
    if (AboveLimit(test.PeakAdhesionAboveFloor) && adhesionColumn > 0) {
      assessment.exceeded.emplace_back(assessment.rows.size(), adhesionColumn);
    }
    assessment.rows.push_back(AssessmentRow(test));
    const std::string notes = AssessmentNotes(test);
    if (!notes.empty()) assessment.notes.push_back(ResultTexts(test.Result)[0] + " km/h: " + notes);
  }
  if (const TTestAssessment* peak = HighestAdhesionDemand(tests); series && peak) {
    assessment.figures.push_back({"Przyczepność potrz. max serii od " +
                                      FormatGeneral(adhesionFloor) + " km/h [-] przy [km/h]",
                                  FigureText(peak->PeakAdhesionAboveFloor, 3) + " przy " +
                                      FigureText(peak->PeakAdhesionAboveFloorSpeed, 2),
                                  AboveLimit(peak->PeakAdhesionAboveFloor)});
  }
  // The limit the marked figures exceed, whenever the sheet shows an adhesion demand.
  if (!assessment.rows.empty() || !assessment.figures.empty()) {
    assessment.figures.push_back({"Granica przyczepności [-] (wartości ponad nią wyróżnione)",
                                  FormatGeneral(kDefaultAdhesionLimit)});
  }
  return assessment;
}

// The text of an input as the sheet shows it: the inch sign as the double prime (a straight
// quote reads as a quotation mark in print), and the rotating masses as what they add.
TSheetInput SheetInput(const TFieldDescription& field, const TFieldValue& value) {
  TSheetInput input{std::string(field.title), ShownText(field.id, value), std::string(field.unit)};
  if (field.id == V::CylinderSize && input.value.ends_with('"')) {
    input.value.replace(input.value.size() - 1, 1, "\u2033");
  }
  if (field.id == V::RotatingMassPercent) {
    // 108 adds 8 % of the own mass to the mass the test brakes, which "108 %" alone does not
    // say. The value stays the field's text; the label says what it adds.
    try {
      const Ext added = ParseDecimal(input.value) - Ext(100);
      input.label = "Dodatek mas wirujących: " + FormatGeneral(added) + "\u00a0% masy własnej";
    } catch (const Exception&) {
      // A text that is no number stays as written; the run names it.
    }
  }
  if (!field.usedByRun) input.label += " (nie wchodzi do obliczeń)";
  return input;
}

}  // namespace

TSheetTexts SheetTextsOf(TParameterFields& fields, const std::vector<TTestAssessment>& tests,
                         bool series, std::string vehicle, double adhesionFloor) {
  TSheetTexts sheet;
  sheet.vehicle = std::move(vehicle);
  // The inputs the run's numbers come from, spelled out, with their units; after them the
  // vehicle's inputs kept with it that enter no computation, marked so.
  for (const bool used : {true, false}) {
    for (const TFieldDescription& field : FieldDescriptions()) {
      if (field.usedByRun != used) continue;
      if (!used && field.role != TFieldRole::VehicleInput) continue;
      // The own friction law has a row when there is one.
      if (field.id == V::FrictionLaw && NoFrictionLaw(fields.ReadText(field.id))) continue;
      sheet.inputs.push_back(SheetInput(field, ReadValue(fields, field.id)));
    }
  }
  sheet.blockForce = fields.ReadText(V::TotalBlockForce);
  sheet.brakePercentage = fields.ReadText(V::BrakePercentage);
  for (const TTestAssessment& test : tests) {
    const auto texts = ResultTexts(test.Result);
    sheet.results.push_back({texts[0], texts[1], texts[2], texts[3]});
  }
  sheet.assessment = SheetAssessment(tests, series, adhesionFloor);
  const int material = fields.ReadItemIndex(V::BlockMaterial);
  sheet.method = MethodOf(tests, fields.ReadFlag(V::RegimeG),
                          material >= 0 && material < kBlockMaterialCount
                              ? std::string(BlockMaterialNames()[material])
                              : "nr " + std::to_string(material),
                          adhesionFloor);
  sheet.version = FullVersion();
  return sheet;
}

}  // namespace tebus::charts
