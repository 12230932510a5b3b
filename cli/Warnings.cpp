#include "cli/Warnings.h"

#include "cli/UsageError.h"
#include "core/DecimalText.h"
#include "core/FrictionLaw.h"
#include "core/Quoted.h"
#include "core/Vehicle.h"

namespace tebus::cli {

namespace {

using V = TVehicleParameters;
using T = TTestSettings;

// What a list member takes, from its entries: "0 (Toczne) or 1 (Ślizgowe)" for a short list,
// "0 to N (see --list-materials)" for the long list of materials.
std::string ItemsText(const TFieldDescription& field) {
  const std::size_t count = field.items.size();
  if (count > 2) return "0 to " + std::to_string(count - 1) + " (see --list-materials)";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : " or ") + std::to_string(i) + " (" + std::string(field.items[i]) + ")";
  }
  return text;
}

std::string CylinderSizeList() {
  std::string list;
  for (const std::string_view size : CylinderSizeTexts()) {
    list += (list.empty() ? "" : ", ") + std::string(size);
  }
  return list;
}

bool IsBelow(const std::string& text, double minimum) {
  try {
    return ParseDecimal(text) < Ext(minimum);
  } catch (const Exception&) {
    return false;  // no number: the computations say so themselves
  }
}

}  // namespace

void ReportWarnings(const std::vector<std::string>& warnings, bool strict, std::ostream& err) {
  for (const std::string& warning : warnings)
    err << "tebus-cli: warning: " << Escaped(warning) << '\n';
  if (strict && !warnings.empty()) {
    throw UsageError(warnings.size() == 1 ? "--strict makes the warning above an error"
                                          : "--strict makes the warnings above errors");
  }
}

std::vector<std::string> FieldWarnings(TrackedFields& fields) {
  std::vector<std::string> warnings;
  for (const TFieldDescription& field : FieldDescriptions()) {
    if (field.kind != TFieldKind::ItemIndex) continue;
    const int index = fields.ReadItemIndex(field.id);
    if (index < 0 || static_cast<std::size_t>(index) >= field.items.size()) {
      warnings.push_back(DescribeField(fields, field.id) + ": not an item of its list, " +
                         ItemsText(field));
    }
  }
  // The list's last item without a law computes no coefficient, as an index outside the list:
  // μ keeps the value it starts every run with, 1.
  if (fields.ReadItemIndex(V::BlockMaterial) == kOwnFrictionLaw &&
      NoFrictionLaw(fields.ReadText(V::FrictionLaw))) {
    warnings.push_back(DescribeField(fields, V::BlockMaterial) +
                       ": \"Własne prawo tarcia\" without a FrictionLaw: no law applies and the "
                       "friction coefficient stays 1");
  }
  if (CylinderArea(fields.ReadText(V::CylinderSize)) == 0) {
    warnings.push_back(DescribeField(fields, V::CylinderSize) + ": not one of " +
                       CylinderSizeList() + ": the cylinder area is 0");
  }
  for (const TFieldDescription& field : FieldDescriptions()) {
    if (field.range.quantity.empty()) continue;
    if (IsBelow(fields.ReadText(field.id), field.range.minimum)) {
      warnings.push_back(DescribeField(fields, field.id) + ": a negative " +
                         std::string(field.range.quantity));
    }
  }
  // The run takes a speed below 0 (the window too), but from below -0,36 km/h, a tenth of a
  // metre per second, it runs no test at all: the run would end with no row and say nothing.
  if (IsBelow(fields.ReadText(T::TestSpeed), 0)) {
    warnings.push_back(DescribeField(fields, T::TestSpeed) +
                       ": a negative speed; from below -0.36 km/h no test runs and no row is "
                       "shown");
  }
  return warnings;
}

}  // namespace tebus::cli
