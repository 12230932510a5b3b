#include "charts/ChartFile.h"

#include <qcustomplot.h>
#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "charts/ChartDrawing.h"
#include "core/AtomicFile.h"

namespace tebus::charts {

namespace {

void DrawInto(QCPPainter& painter, QCustomPlot& plot, const QSize& size) {
  plot.toPainter(&painter, size.width(), size.height());
}

// Each format is drawn into memory first, then written in one checked write, so that a failed
// write reports the system's reason and never a drawing library's guess.
void WriteSvg(QCustomPlot& plot, const QSize& size, QBuffer& file) {
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle("TEBUS");
  QCPPainter painter;
  if (!painter.begin(&svg)) throw std::runtime_error("the SVG could not be started");
  DrawInto(painter, plot, size);
  painter.end();
}

void WritePng(QCustomPlot& plot, const QSize& size, QBuffer& file) {
  const QPixmap picture = plot.toPixmap(size.width(), size.height());
  if (!picture.save(&file, "PNG")) throw std::runtime_error("the PNG could not be drawn");
}

// A page of the chart's size in points: drawn by Qt itself, no print system is asked.
void WritePdf(QCustomPlot& plot, const QSize& size, QBuffer& file) {
  QPdfWriter pdf(&file);
  pdf.setResolution(72);
  pdf.setPageLayout(
      QPageLayout(QPageSize(QSizeF(size), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
  pdf.setCreator("TEBUS");
  pdf.setTitle("TEBUS");
  QCPPainter painter;
  if (!painter.begin(&pdf)) throw std::runtime_error("the PDF could not be started");
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  DrawInto(painter, plot, size);
  painter.end();
}

}  // namespace

void WriteChartFile(const ChartData& chart, const std::string& path) {
  const QString extension = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (extension != "svg" && extension != "png" && extension != "pdf") {
    throw std::runtime_error("a chart file must end in .svg, .png or .pdf: '" + path + "'");
  }
  QCustomPlot plot;
  DrawChart(plot, chart);
  const QSize size = ChartFileSize(chart);
  plot.resize(size);
  QBuffer drawing;
  drawing.open(QIODevice::WriteOnly);
  if (extension == "svg") {
    WriteSvg(plot, size, drawing);
  } else if (extension == "png") {
    WritePng(plot, size, drawing);
  } else {
    WritePdf(plot, size, drawing);
  }
  drawing.close();
  const QByteArray& bytes = drawing.data();
  WriteWholeFile(path, "chart",
                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The chart is laid out in points of the page, the area's size, with type of the sheet's sizes,
// and drawn straight into the page one pixel to the point.
TSheetChartDrawer SheetChart(ChartData chart) {
  return [chart = std::move(chart)](QCPPainter& painter, const QRectF& area) {
    const double perPoint = painter.device()->logicalDpiY() / 72.0;
    const QSize size(static_cast<int>(area.width() / perPoint),
                     static_cast<int>(area.height() / perPoint));
    if (size.isEmpty()) return;
    QCustomPlot plot;
    DrawChart(plot, chart);
    SizeForPage(plot, size);
    plot.resize(size);
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(perPoint, perPoint);
    DrawInto(painter, plot, size);
    painter.restore();
  };
}

}  // namespace tebus::charts
