#include "core/Assignment.h"

#include <optional>

#include "core/FieldValue.h"
#include "core/Quoted.h"

namespace tebus {

TAssignment ParseAssignment(const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) {
    throw EAssignmentError("malformed assignment " + Quoted(assignment) +
                           " (expected Member=Value)");
  }
  const std::string member = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  const std::optional<TFieldId> field = FieldByMember(member);
  if (!field) throw EAssignmentError("unknown member " + Quoted(member));
  TAssignment parsed{.field = *field, .text = {}, .source = {}};
  const TFieldValue parsedValue = ParseTypedValue(*field, value);
  if (const auto* text = std::get_if<std::string>(&parsedValue)) parsed.text = *text;
  if (const auto* index = std::get_if<int>(&parsedValue)) parsed.index = *index;
  if (const auto* flag = std::get_if<bool>(&parsedValue)) parsed.flag = *flag;
  return parsed;
}

TFieldValue TAssignment::value() const {
  switch (DescriptionOf(field).kind) {
    case TFieldKind::Text:
      return text;
    case TFieldKind::ItemIndex:
      return index;
    case TFieldKind::Flag:
      break;
  }
  return flag;
}

void ApplyAssignment(TParameterFields& fields, const TAssignment& assignment) {
  WriteValue(fields, assignment.field, assignment.value());
}

void ApplyAssignments(TParameterFields& fields, const std::vector<TAssignment>& assignments) {
  for (const TAssignment& assignment : assignments) ApplyAssignment(fields, assignment);
}

}  // namespace tebus
