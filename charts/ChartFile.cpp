#include "charts/ChartFile.h"

#include <qcustomplot.h>
#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPicture>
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

// The chart is recorded as vector drawing at the width of a chart file and the area's shape,
// then scaled into the area, so its type keeps the proportions of a chart file.
TSheetChartDrawer SheetChart(ChartData chart) {
  return [chart = std::move(chart)](QPainter& painter, const QRectF& area) {
    if (area.width() <= 0 || area.height() <= 0) return;
    const int width = ChartFileSize(chart).width();
    const QSize size(width, static_cast<int>(width * area.height() / area.width()));
    QCustomPlot plot;
    DrawChart(plot, chart);
    plot.resize(size);
    QPicture picture;
    QCPPainter recorder;
    if (!recorder.begin(&picture)) return;
    recorder.setMode(QCPPainter::pmVectorized);
    DrawInto(recorder, plot, size);
    recorder.end();
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(area.width() / size.width(), area.height() / size.height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
  };
}

}  // namespace tebus::charts
