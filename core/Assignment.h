#pragma once

// "Member=Value" assignments: how vehicle files and the command line set the window's fields.

#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FieldValue.h"
#include "core/Fields.h"

namespace tebus {

// An assignment that names no known member or gives a list or flag member a value it cannot
// take. The message says what is wrong and quotes what was written (the first 200 bytes of a
// longer text).
class EAssignmentError : public Exception {
  using Exception::Exception;
};

// One assignment, taken apart and checked against the member's kind: a text member takes any
// text, an item index needs an integer, a flag 0 or 1.
struct TAssignment {
  TFieldId field;
  std::string text;   // Text members
  int index = 0;      // ItemIndex members
  bool flag = false;  // Flag members
  // Where it was written, for messages: "wagon.txt:3" for a vehicle file's line, empty when
  // typed on the command line.
  std::string source;

  // The value written, as its field's kind holds it.
  TFieldValue value() const;

  friend bool operator==(const TAssignment&, const TAssignment&) = default;
};

// "Member=Value", split at the first '='. Raises EAssignmentError; touches no field.
TAssignment ParseAssignment(const std::string& assignment);

// Writes one checked assignment as the window would take it: text members with WriteText (so
// wired fields run the calculator), item indices and flags without any event.
void ApplyAssignment(TParameterFields& fields, const TAssignment& assignment);
void ApplyAssignments(TParameterFields& fields, const std::vector<TAssignment>& assignments);

}  // namespace tebus
