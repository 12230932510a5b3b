#include "charts/SheetTitleBlock.h"

namespace tebus::charts {

namespace {

using B = TSheetTitleBlock;

const std::array<TSheetField, 8> kSheetFields = {{
    {.name = "Nr dokumentu", .member = &B::documentNumber},
    {.name = "Rewizja", .member = &B::revision},
    {.name = "Opracował", .member = &B::preparedBy},
    {.name = "Data opracowania", .member = &B::preparedOn},
    {.name = "Sprawdził", .member = &B::checkedBy},
    {.name = "Data sprawdzenia", .member = &B::checkedOn},
    {.name = "Zatwierdził", .member = &B::approvedBy},
    {.name = "Data zatwierdzenia", .member = &B::approvedOn},
}};

}  // namespace

const std::array<TSheetField, 8>& SheetFields() {
  return kSheetFields;
}

std::string SheetFieldNames() {
  std::string names;
  for (const TSheetField& field : kSheetFields) {
    names += (names.empty() ? "" : ", ") + std::string(field.name);
  }
  return names;
}

const TSheetField* SheetFieldByName(std::string_view name) {
  for (const TSheetField& field : kSheetFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace tebus::charts
