#pragma once

// The fields of a sheet's title block by the names a person gives them on the command line
// (`--sheet-field "Opracował=J. Kowalski"`) and in the window. Plain C++.

#include <array>
#include <string>
#include <string_view>

#include "charts/SheetContent.h"

namespace tebus::charts {

struct TSheetField {
  std::string_view name;  // as printed beside it ("Nr dokumentu", "Data opracowania")
  std::string TSheetTitleBlock::*member;
};

// Every field of the title block, in the order the sheet prints them.
const std::array<TSheetField, 8>& SheetFields();

// The fields' names for a message: "Nr dokumentu, Rewizja, Opracował, …".
std::string SheetFieldNames();

// The field of that name exactly; nullptr for none.
const TSheetField* SheetFieldByName(std::string_view name);

// The most characters a title block's text may have: it must fit its box on every page.
inline constexpr std::size_t kMostSheetFieldCharacters = 60;

}  // namespace tebus::charts
