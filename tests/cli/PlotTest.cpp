// Charts drawn offscreen into SVG, PNG and PDF files.

#include "Plot.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TemporaryFile.h"

namespace tebus::cli {
namespace {

ChartData Series() {
  ChartData chart;
  chart.series = true;
  chart.title = "Droga i czas hamowania";
  chart.tests = {{0, 0, 0}, {50, 127.06, 13.95}, {100, 651.69, 37.35}};
  return chart;
}

ChartData SingleTest() {
  ChartData chart;
  chart.title = "Hamowanie od 100,00 km/h";
  for (int i = 0; i <= 100; ++i) {
    const double t = i * 0.37;
    chart.history.push_back({t, 100.0 - i, 6.5 * i, 5.0 / (1 + i), i < 10 ? 0.38 * i : 3.8});
  }
  return chart;
}

class ChartFile : public ::testing::Test {
 protected:
  std::string Written(const ChartData& chart, const std::string& extension) {
    const TemporaryFile file("chart" + extension);
    WriteChart(chart, file.path());
    return file.Text();
  }
};

TEST_F(ChartFile, SvgOfASeriesCarriesThePolishAxisTitles) {
  const std::string svg = Written(Series(), ".svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (const char* label : {"Prędkość początkowa [km/h]", "Droga hamowania [m]",
                            "Czas hamowania [s]", "Droga i czas hamowania"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  // The curve: one polyline point per test at least.
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
}

TEST_F(ChartFile, SvgOfOneTestShowsMotionAndPressures) {
  const std::string svg = Written(SingleTest(), ".svg");
  for (const char* label : {"Czas [s]", "Prędkość [km/h]", "Droga [m]", "Ciśnienie [bar]",
                            "Przewód hamulcowy", "Siłownik hamulcowy"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
}

TEST_F(ChartFile, PngAndPdfByTheirExtension) {
  EXPECT_TRUE(Written(Series(), ".png").starts_with("\x89PNG\r\n"));
  EXPECT_TRUE(Written(SingleTest(), ".PDF").starts_with("%PDF-"));
}

TEST_F(ChartFile, UnwritablePathIsAnError) {
  for (const char* path :
       {"/nonexistent/chart.svg", "/nonexistent/chart.png", "/nonexistent/c.pdf"}) {
    EXPECT_THROW(WriteChart(Series(), path), std::runtime_error) << path;
  }
}

}  // namespace
}  // namespace tebus::cli
