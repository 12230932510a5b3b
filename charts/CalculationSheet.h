#pragma once

// The calculation sheet ("Karta obliczeniowa"): one A4 page in PDF (more when the rows do not
// fit) that records a vehicle's inputs, its brake force, the results of a run, their
// assessment and the chart, traceable to its input by a SHA-256 of the vehicle's text.
//
// The sheet takes ready texts only: the window and the command line format every number the
// way they show it, so the sheet never formats, parses or rounds a figure.

#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/SheetContent.h"

QT_FORWARD_DECLARE_CLASS(QRectF)
class QCPPainter;

namespace tebus::charts {

// Draws the chart into the given area of the page (device units of the PDF, clipped to the
// area). Called once per sheet written; the painter's state is restored after it. The page's
// painter is QCustomPlot's, so that a chart is drawn straight into the page, in vectors.
using TSheetChartDrawer = std::function<void(QCPPainter& painter, const QRectF& area)>;

// Everything the sheet shows: its texts and the chart.
struct TSheetContent : TSheetTexts {
  TSheetChartDrawer chart;  // empty: the sheet has no chart
};

// The SHA-256 of `text`'s bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view text);

// The local date and time as the sheet shows it, "2025-03-14 09:26".
std::string SheetDateTime();

// Writes the sheet to `path` as PDF with the DejaVu fonts embedded. Needs a QGuiApplication
// (on the offscreen platform when there is no display); contacts no print server. The file is
// written completely or not at all: on failure an existing file stays as it was and
// std::runtime_error says "cannot write sheet 'PATH': REASON" with the system's reason, or that
// the run gave no results: a sheet without results is refused.
void WriteCalculationSheet(const TSheetContent& sheet, const std::string& path);

}  // namespace tebus::charts
