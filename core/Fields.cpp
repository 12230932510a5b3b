#include "core/Fields.h"

#include <vector>

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/Friction.h"
#include "core/Vehicle.h"

namespace tebus {

namespace {

using V = TVehicleParameters;
using T = TTestSettings;
constexpr TFieldKind kText = TFieldKind::Text;
constexpr TFieldKind kIndex = TFieldKind::ItemIndex;
constexpr TFieldKind kFlag = TFieldKind::Flag;

constexpr TFieldRole kInput = TFieldRole::VehicleInput;
constexpr TFieldRole kResult = TFieldRole::CalculatorResult;
constexpr TFieldRole kSetting = TFieldRole::TestSetting;
constexpr TExpectedRange kAnyNumber{};
constexpr TExpectedRange kMass{.minimum = 0, .quantity = "mass"};
constexpr TExpectedRange kCount{.minimum = 0, .quantity = "count"};
constexpr TExpectedRange kFrictionScale{.minimum = 0, .quantity = "friction scale"};

// `usedByRun`: the braking run's numbers depend on it. "Czyść" only empties the results list
// first, and "Dźwignia" and "Zapadka" are kept with the vehicle but enter no computation.
// The window's stock texts are written with the decimal comma of the Polish regional settings.
// Labels are the window's captions (the stored layout holds the same texts); titles spell them
// out for a calculation sheet.
constexpr std::array<TFieldDescription, kFieldCount> kFields = {{
    {.id = V::Mass,
     .member = "Mass",
     .control = "Edit1",
     .captionControl = "Label1",
     .kind = kText,
     .role = kInput,
     .label = "Masa",
     .title = "Masa całkowita",
     .unit = "t",
     .defaultText = "80",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kMass,
     .toolTip = "Masa [t] – masa pojazdu z ładunkiem; wchodzi do N/Q i do masy zastępczej.\n"
                "Jej ciężar (masa × 9,81) jest też odniesieniem intensywności hamowania."},
    {.id = V::OwnMass,
     .member = "OwnMass",
     .control = "Edit13",
     .captionControl = "Label15",
     .kind = kText,
     .role = kInput,
     .label = "Własna",
     .title = "Masa własna",
     .unit = "t",
     .defaultText = "20",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kMass,
     .toolTip = "Własna [t] – masa własna pojazdu (bez ładunku);\n"
                "od niej liczy się dodatek mas wirujących."},
    {.id = V::RotatingMassPercent,
     .member = "RotatingMassPercent",
     .control = "Edit14",
     .captionControl = "Label16",
     .kind = kText,
     .role = kInput,
     .label = "Wirująca",
     .title = "Masa wirująca",
     .unit = "%",
     .defaultText = "108",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Wirująca [%] – udział mas wirujących: 108 dodaje 8 % masy własnej\n"
                "do masy zastępczej, hamowanej w teście."},
    {.id = V::CylinderCount,
     .member = "CylinderCount",
     .control = "Edit3",
     .captionControl = "Label5",
     .kind = kText,
     .role = kInput,
     .label = "Siłowniki",
     .title = "Liczba siłowników",
     .unit = "",
     .defaultText = "1",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kCount,
     .toolTip = "Siłowniki – liczba cylindrów hamulcowych; mnoży siłę jednego cylindra."},
    // The text carries its unit, the inch sign.
    {.id = V::CylinderSize,
     .member = "CylinderSize",
     .control = "Edit4",
     .captionControl = "Label6",
     .kind = kText,
     .role = kInput,
     .label = "Średnica",
     .title = "Średnica siłownika",
     .unit = "",
     .defaultText = "16\"",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Średnica – średnica cylindra hamulcowego: 16\", 14\", 12\", 10\", 9\" lub 8\"\n"
                "(w calach, ze znakiem cala \"); wyznacza pole tłoka. Inny tekst daje pole 0."},
    {.id = V::MaxCylinderPressure,
     .member = "MaxCylinderPressure",
     .control = "Edit12",
     .captionControl = "Label14",
     .kind = kText,
     .role = kInput,
     .label = "Ciśnienie",
     .title = "Ciśnienie maksymalne w siłowniku",
     .unit = "bar",
     .defaultText = "3,8",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Ciśnienie [bar] – największe ciśnienie w cylindrze hamulcowym: z nim liczony "
                "jest\nNacisk, i do niego cylinder napełnia się w teście."},
    {.id = V::LeverRatio,
     .member = "LeverRatio",
     .control = "Edit17",
     .captionControl = "Label25",
     .kind = kText,
     .role = kInput,
     .label = "Dźwignia",
     .title = "Przekładnia dźwigni",
     .unit = "",
     .defaultText = "1,5",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = false,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Dźwignia – zapisywana z pojazdem, nie wchodzi do obliczeń."},
    {.id = V::RiggingRatio,
     .member = "RiggingRatio",
     .control = "Edit5",
     .captionControl = "Label7",
     .kind = kText,
     .role = kInput,
     .label = "Przekładnia",
     .title = "Przekładnia",
     .unit = "",
     .defaultText = "12,00",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Przekładnia – przełożenie układu dźwigniowego: siła na klockach\n"
                "na jednostkę siły tłoka pomniejszonej o sprężynę."},
    {.id = V::RiggingEfficiency,
     .member = "RiggingEfficiency",
     .control = "Edit9",
     .captionControl = "Label11",
     .kind = kText,
     .role = kInput,
     .label = "Sprawność",
     .title = "Sprawność",
     .unit = "",
     .defaultText = "0,9",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Sprawność – sprawność układu dźwigniowego (np. 0,9 to 90 %);\n"
                "mnoży całą siłę nacisku klocków."},
    {.id = V::SpringForce,
     .member = "SpringForce",
     .control = "Edit11",
     .captionControl = "Label13",
     .kind = kText,
     .role = kInput,
     .label = "Sprężyna",
     .title = "Siła sprężyny",
     .unit = "kN",
     .defaultText = "2,7",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Sprężyna [kN] – siła sprężyny powrotnej cylindra, odejmowana od siły każdego "
                "tłoka."},
    {.id = V::AdjusterForce,
     .member = "AdjusterForce",
     .control = "Edit15",
     .captionControl = "Label23",
     .kind = kText,
     .role = kInput,
     .label = "Nastawiacz",
     .title = "Siła nastawiacza",
     .unit = "kN",
     .defaultText = "2,0",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Nastawiacz [kN] – siła przeciwna nastawiacza luzu; połowę odejmuje się na "
                "każdym klocku."},
    {.id = V::LatchValue,
     .member = "LatchValue",
     .control = "Edit10",
     .captionControl = "Label12",
     .kind = kText,
     .role = kInput,
     .label = "Zapadka",
     .title = "Zapadka",
     .unit = "",
     .defaultText = "0",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = false,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Zapadka – zapisywana z pojazdem, nie wchodzi do obliczeń."},
    {.id = V::AxleCount,
     .member = "AxleCount",
     .control = "Edit6",
     .captionControl = "Label8",
     .kind = kText,
     .role = kInput,
     .label = "Ilość osi",
     .title = "Ilość osi",
     .unit = "",
     .defaultText = "4",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kCount,
     .toolTip = "Ilość osi – liczba osi pojazdu."},
    {.id = V::BlocksPerAxle,
     .member = "BlocksPerAxle",
     .control = "Edit7",
     .captionControl = "Label9",
     .kind = kText,
     .role = kInput,
     .label = "Klocki/oś",
     .title = "Klocki na oś",
     .unit = "",
     .defaultText = "4",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = true,
     .usedByRun = true,
     .items = {},
     .range = kCount,
     .toolTip = "Klocki/oś – liczba klocków hamulcowych na jednej osi."},
    {.id = V::BearingType,
     .member = "BearingType",
     .control = "ComboBox1",
     .captionControl = "Label21",
     .kind = kIndex,
     .role = kInput,
     .label = "Łożyska",
     .title = "Łożyska",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = kBearingTypeNames,
     .range = kAnyNumber,
     .toolTip = "Łożyska – rodzaj łożysk osi (toczne lub ślizgowe); wchodzi do oporów ruchu w "
                "teście."},
    {.id = V::BlockMaterial,
     .member = "BlockMaterial",
     .control = "ComboBox2",
     .captionControl = "Label10",
     .kind = kIndex,
     .role = kInput,
     .label = "Materiał",
     .title = "Materiał klocków",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 8,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = kBlockMaterialNames,
     .range = kAnyNumber,
     .toolTip = "Materiał – materiał klocków hamulcowych; wybiera wzór współczynnika tarcia.\n"
                "„Własne prawo tarcia” otwiera okno, w którym podaje się własny wzór lub tabelę."},
    {.id = V::RegimeR,
     .member = "RegimeR",
     .control = "CheckBox3",
     .captionControl = "",
     .kind = kFlag,
     .role = kInput,
     .label = "R",
     .title = "Nastawienie R",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip =
         "R – nastawa R: w teście od prędkości do 69 km/h cylinder napełnia się tylko do połowy\n"
         "największego ciśnienia, w szybszym dalej, dopóki prędkość przekracza 50 km/h;\n"
         "poniżej 50 km/h ciśnienie ponad 2 bar spada o 2/3 bar na sekundę (luzowanie).\n"
         "Z zaznaczonym G obie zmiany działają razem."},
    {.id = V::RegimeG,
     .member = "RegimeG",
     .control = "CheckBox4",
     .captionControl = "",
     .kind = kFlag,
     .role = kInput,
     .label = "G",
     .title = "Nastawienie G",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "G – nastawa G: ponad 0,7 bar cylinder napełnia się siedem razy wolniej;\n"
                "luzowania nie zmienia. Z zaznaczonym R obie zmiany działają razem."},
    // Not on the window's pages; a file names it only when it is set.
    {.id = V::FrictionScale,
     .member = "FrictionScale",
     .control = "",
     .captionControl = "",
     .kind = kText,
     .role = kInput,
     .label = "Skala tarcia",
     .title = "Skala współczynnika tarcia",
     .unit = "",
     .defaultText = "1",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kFrictionScale,
     .toolTip = "Skala tarcia – mnoży współczynnik tarcia klocków każdego materiału\n"
                "(1,1 to o 10 % więcej, np. rozrzut tarcia klocków); 1 zostawia wzór bez zmian.",
     .writtenOnlyWhenSet = true},
    // The law of the list's item "Własne prawo tarcia" (core/FrictionLaw.h); not on the pages.
    {.id = V::FrictionLaw,
     .member = "FrictionLaw",
     .control = "",
     .captionControl = "",
     .kind = kText,
     .role = kInput,
     .label = "Prawo tarcia",
     .title = "Własne prawo tarcia",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Prawo tarcia – współczynnik tarcia klocków dla pozycji „Własne prawo tarcia”:\n"
                "karwatzki:k1:k2:k3:k4:k5 – μ = k1·(F+k2)/(F+k3)·(V+k4)/(V+k5), F [kN] na klocek, "
                "V [km/h];\n"
                "table:v1:μ1/v2:μ2/… – μ liniowo w V między punktami, stałe poza nimi.",
     .writtenOnlyWhenSet = true},
    {.id = V::TotalBlockForce,
     .member = "TotalBlockForce",
     .control = "Edit8",
     .captionControl = "Label22",
     .kind = kText,
     .role = kResult,
     .label = "Nacisk",
     .title = "Nacisk",
     .unit = "kN",
     .defaultText = "488,8",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = false,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Nacisk [kN] – łączna siła nacisku klocków pojazdu, liczona na nowo przy zmianie "
                "danych\nhamulca; kliknięcie liczy ją ponownie."},
    {.id = V::BrakePercentage,
     .member = "BrakePercentage",
     .control = "Edit16",
     .captionControl = "Label24",
     .kind = kText,
     .role = kResult,
     .label = "N/Q",
     .title = "N/Q",
     .unit = "",
     .defaultText = "62,3%",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = false,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "N/Q [%] – stosunek nacisku klocków do ciężaru pojazdu (masa × 9,81);\n"
                "wyróżniony powyżej 85 %. To nie jest procent masy hamującej λ (zob. stronę "
                "„Różne”)."},
    {.id = T::TestSpeed,
     .member = "TestSpeed",
     .control = "Edit2",
     .captionControl = "Label2",
     .kind = kText,
     .role = kSetting,
     .label = "Prędkość",
     .title = "Prędkość początkowa",
     .unit = "km/h",
     .defaultText = "100",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Prędkość [km/h] – prędkość początkowa testu; z zaznaczonym „Wykres”\n"
                "najwyższa prędkość serii."},
    // Beside "Test", where the original's tests page left room; a file names it only when set.
    {.id = T::Gradient,
     .member = "Gradient",
     .control = "GradientEdit",
     .captionControl = "GradientLabel",
     .kind = kText,
     .role = kSetting,
     .label = "Pochylenie",
     .title = "Pochylenie toru",
     .unit = "‰",
     .defaultText = "0",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Pochylenie [‰] – pochylenie toru na całej drodze hamowania: dodatnie na "
                "wzniesieniu,\nujemne na spadku. Składowa ciężaru wzdłuż toru "
                "(masa × 9,81 × ‰ / 1000)\nhamuje lub napędza masę zastępczą.",
     .writtenOnlyWhenSet = true},
    {.id = T::SpeedSweep,
     .member = "SpeedSweep",
     .control = "CheckBox1",
     .captionControl = "",
     .kind = kFlag,
     .role = kSetting,
     .label = "Wykres",
     .title = "Seria prędkości",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 0,
     .defaultFlag = false,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Wykres – seria testów od 0 km/h co 5 km/h do prędkości testu zamiast jednego "
                "testu."},
    {.id = T::ClearResults,
     .member = "ClearResults",
     .control = "CheckBox2",
     .captionControl = "",
     .kind = kFlag,
     .role = kSetting,
     .label = "Czyść",
     .title = "Czyszczenie wyników",
     .unit = "",
     .defaultText = "",
     .defaultIndex = 0,
     .defaultFlag = true,
     .wiredToCalculator = false,
     .usedByRun = true,
     .items = {},
     .range = kAnyNumber,
     .toolTip = "Czyść – opróżnia listę wyników przed testem."},
}};

constexpr bool IdentifiersInOrder() {
  for (int i = 0; i < kFieldCount; ++i) {
    if (kFields[i].id.index() != i) return false;
  }
  return true;
}
static_assert(IdentifiersInOrder(), "the field table must follow the identifier order");

// The vehicle page comes first, then the tests page; lists have entries, nothing else has.
constexpr bool RolesAndItemsConsistent() {
  for (int i = 0; i < kFieldCount; ++i) {
    const TFieldDescription& field = kFields[i];
    if ((field.role == TFieldRole::TestSetting) != (i >= kVehicleFieldCount)) return false;
    if ((field.kind == TFieldKind::ItemIndex) != !field.items.empty()) return false;
  }
  return true;
}
static_assert(RolesAndItemsConsistent(), "every field must have its role and list entries");

// A run of members of one kind ends with what their values are, if it needs saying.
std::string_view KindNote(TFieldKind kind) {
  switch (kind) {
    case TFieldKind::ItemIndex:
      return "(item indices)";
    case TFieldKind::Flag:
      return "(0 or 1)";
    case TFieldKind::Text:
      break;
  }
  return {};
}

}  // namespace

const std::array<TFieldDescription, kFieldCount>& FieldDescriptions() {
  return kFields;
}

const TFieldDescription& DescriptionOf(TFieldId field) {
  return kFields[field.index()];
}

std::optional<TFieldId> FieldByMember(std::string_view member) {
  for (const TFieldDescription& field : kFields) {
    if (field.member == member) return field.id;
  }
  return std::nullopt;
}

std::string MemberListText(std::string_view heading, std::size_t width) {
  std::vector<std::string> words;
  std::vector<bool> pageBreakBefore;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const TFieldDescription& field = kFields[i];
    words.emplace_back(field.member);
    pageBreakBefore.push_back(i == kVehicleFieldCount);
    const bool last = i + 1 == kFields.size();
    const bool runEnds =
        last || kFields[i + 1].kind != field.kind || kFields[i + 1].role != field.role;
    if (runEnds && !KindNote(field.kind).empty()) {
      words.back() += " ";
      words.back() += KindNote(field.kind);
    }
  }
  std::string text(heading);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool fits = text.size() - lineStart + 1 + words[i].size() < width;
    if (pageBreakBefore[i] || !fits) {
      text += "\n  ";
      lineStart = text.size() - 2;
    } else {
      text += ' ';
    }
    text += words[i];
  }
  return text + '\n';
}

Ext ConvertFieldText(TFieldId field, std::string_view text) {
  try {
    return ParseDecimal(text);
  } catch (EConvertError& error) {
    error.setFieldIndex(field.index());
    throw;
  }
}

Ext TParameterFields::ReadNumber(TFieldId field) {
  return ConvertFieldText(field, ReadText(field));
}

}  // namespace tebus
