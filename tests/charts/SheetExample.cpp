// Writes the example calculation sheet: tebus-sheet-example FILE.pdf

#include <QGuiApplication>
#include <exception>
#include <iostream>

#include "charts/CalculationSheet.h"
#include "tests/charts/ExampleSheet.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tebus-sheet-example FILE.pdf\n";
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    tebus::charts::WriteCalculationSheet(tebus::charts::StockVehicleSheet(), argv[1]);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
