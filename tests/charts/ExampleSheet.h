#pragma once

// The sheet of the stock vehicle (the texts the window starts with) after one test from
// 100 km/h, as the window and tebus-cli would fill it, with the chart of a test like it.

#include <string>

#include "charts/CalculationSheet.h"
#include "charts/ChartFile.h"

namespace tebus::charts {

inline TSheetContent StockVehicleSheet() {
  TSheetContent sheet;
  sheet.vehicle = "pojazd domyślny — teksty startowe okna";
  sheet.inputs = {
      {"Masa całkowita", "80", "t"},
      {"Masa własna", "20", "t"},
      {"Masa wirująca", "108", "%"},
      {"Liczba siłowników", "1", ""},
      {"Średnica siłownika", "16\"", "cal"},
      {"Ciśnienie maksymalne w siłowniku", "3,8", "bar"},
      {"Przekładnia dźwigni", "12,00", ""},
      {"Sprawność", "0,9", ""},
      {"Siła sprężyny", "2,7", "kN"},
      {"Siła nastawiacza", "2,0", "kN"},
      {"Ilość osi", "4", ""},
      {"Klocki na oś", "4", ""},
  };
  sheet.blockForce = "488,8";
  sheet.brakePercentage = "62,3%";
  sheet.results = {{"100,00", "651,69", "37,35", "30,56"}};
  // The braked-weight percentages of the 100 km/h stop: λ = C / s − D with (C, D) = (52 840, 10)
  // for a vehicle and (61 300, 8,9) for a train, s = 651,69 m.
  sheet.assessment.columns = {"v₀ [km/h]", "λ pojazd [%]", "λ pociąg [%]"};
  sheet.assessment.rows = {{"100,00", "71,08", "85,16"}};
  sheet.version = TEBUS_VERSION;
  sheet.dateTime = "2025-03-14 09:26";
  sheet.hashSubject = "tekstów pól";
  std::string fields;
  for (const TSheetInput& input : sheet.inputs) fields += input.label + "=" + input.value + "\n";
  sheet.vehicleHash = Sha256Hex(fields);
  // The chart of that test, as the drawing module draws it.
  ChartData chart;
  chart.kind = ChartKind::History;
  chart.title = "Hamowanie od 100,00 km/h — pojazd domyślny";
  for (int i = 0; i <= 100; ++i) {
    const double t = i * 0.3735;
    const double left = 1 - i / 100.0;  // of the speed, at a constant deceleration
    chart.history.push_back(
        {t, 100.0 * left, 651.69 * (1 - left * left), 5.0 - 0.05 * i, i < 12 ? 0.32 * i : 3.8});
  }
  sheet.chart = SheetChart(chart);
  return sheet;
}

}  // namespace tebus::charts
