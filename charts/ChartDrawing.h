#pragma once

// Braking charts drawn with QCustomPlot: one drawing for the window's chart window and for chart
// files.

#include <QSize>

#include "charts/ChartData.h"

class QCustomPlot;

namespace tebus::charts {

// Draws `chart` into an empty `plot`: Polish axis titles with units, ranges from zero, the
// legend under the axes and the title above them.
void DrawChart(QCustomPlot& plot, const ChartData& chart);

// The size of a chart written to a file, in pixels.
QSize ChartFileSize(const ChartData& chart);

// Makes a drawn chart (after DrawChart) one for a printed page of `size` points, drawn one pixel
// to the point: DejaVu type no larger than the calculation sheet's table text, lines in fractions
// of a point, as many numbers on a vertical axis as its height holds.
void SizeForPage(QCustomPlot& plot, const QSize& size);

}  // namespace tebus::charts
