#include "core/FieldTable.h"

#include "core/BrakeForce.h"

namespace tebus {

bool SameInputs(const TFieldContents& a, const TFieldContents& b) {
  for (const TFieldDescription& field : FieldDescriptions()) {
    if (field.role == TFieldRole::CalculatorResult) continue;
    const int i = field.id.index();
    if (a.texts[i] != b.texts[i] || a.itemIndices[i] != b.itemIndices[i] ||
        a.flags[i] != b.flags[i]) {
      return false;
    }
  }
  return true;
}

FieldTable::FieldTable() {
  for (const TFieldDescription& field : FieldDescriptions()) {
    const int i = field.id.index();
    contents_.texts[i] = field.defaultText;
    contents_.itemIndices[i] = field.defaultIndex;
    contents_.flags[i] = field.defaultFlag;
  }
}

std::string FieldTable::ReadText(TFieldId field) {
  return contents_.texts[field.index()];
}

void FieldTable::WriteText(TFieldId field, const std::string& text) {
  std::string& held = contents_.texts[field.index()];
  if (held == text) return;
  held = text;
  Changed(field);
  if (DescriptionOf(field).wiredToCalculator) RunCalculator();
}

int FieldTable::ReadItemIndex(TFieldId field) {
  return contents_.itemIndices[field.index()];
}

void FieldTable::WriteItemIndex(TFieldId field, int index) {
  int& held = contents_.itemIndices[field.index()];
  if (held == index) return;
  held = index;
  Changed(field);
}

bool FieldTable::ReadFlag(TFieldId field) {
  return contents_.flags[field.index()];
}

void FieldTable::WriteFlag(TFieldId field, bool state) {
  bool& held = contents_.flags[field.index()];
  if (held == state) return;
  held = state;
  Changed(field);
}

void FieldTable::SetHighlighted(TFieldId, bool on) {
  if (contents_.highlighted == on) return;
  contents_.highlighted = on;
  HighlightChanged();
}

Ext FieldTable::ReadNumber(TFieldId field) {
  return numbers_.Value(field, contents_.texts[field.index()]);
}

void FieldTable::Click(TFieldId field) {
  if (IsCalculatorResult(field)) RunCalculator();
}

void FieldTable::RunCalculator() {
  ++calculatorRuns_;
  ComputeBrakeForce(*this);
}

}  // namespace tebus
