#include "charts/ChartDrawing.h"

#include <qcustomplot.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace tebus::charts {

namespace {

constexpr int kWidth = 900;
constexpr int kSeriesHeight = 600;
constexpr int kHistoryHeight = 800;

// A chart on a printed page: type in points of the page (drawn one pixel to the point) as large
// as the sheet's table text at most, and lines of the weights of a printed drawing.
constexpr int kPageTextPoints = 8;  // the title and the axis titles
constexpr int kPageTickPoints = 7;  // tick labels and the legend
constexpr double kPageAxisWidth = 0.5;
constexpr double kPageGridWidth = 0.3;
constexpr double kPageMarkerShare = 0.6;  // of a marker's size on screen
constexpr int kPagePointsPerTick = 70;    // of a chart's height, for each number of its axes

QFont PageFont(int points, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Pixels, so that the plot measures its texts as the page shows them whatever the device.
  font.setPixelSize(points);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

QPen PagePen(QPen pen, double width) {
  pen.setWidthF(width);
  pen.setCosmetic(false);
  return pen;
}

QPen LinePen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, 2);
  pen.setStyle(style);
  return pen;
}

void AddTitle(QCustomPlot& plot, const std::string& title) {
  plot.plotLayout()->insertRow(0);
  auto* text = new QCPTextElement(&plot, QString::fromStdString(title),
                                  QFont(plot.font().family(), 12, QFont::Bold));
  plot.plotLayout()->addElement(0, 0, text);
}

// The legend under the axes, where no curve can run behind it, `columns` entries to a row at
// most: more vehicles make it taller, never wider than the plot.
void PutLegendBelow(QCustomPlot& plot, int columns) {
  plot.legend->setVisible(true);
  plot.legend->setBorderPen(Qt::NoPen);
  plot.legend->setWrap(columns);
  plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  plot.axisRect()->insetLayout()->take(plot.legend);
  const int row = plot.plotLayout()->rowCount();
  plot.plotLayout()->addElement(row, 0, plot.legend);
  plot.plotLayout()->setRowStretchFactor(row, 0.001);
}

QCPGraph* AddGraph(QCPAxis* x, QCPAxis* y, const QString& name, const QPen& pen,
                   const QVector<double>& keys, const QVector<double>& values) {
  QCPGraph* graph = x->parentPlot()->addGraph(x, y);
  graph->setName(name);
  graph->setPen(pen);
  graph->setData(keys, values, true);
  return graph;
}

// Ranges from zero: a braking chart read against the origin is not misread.
void RangeFromZero(QCPAxis* axis) {
  double upper = 0;
  for (QCPGraph* graph : axis->graphs()) {
    bool found = false;
    const QCPRange range = axis->orientation() == Qt::Horizontal ? graph->getKeyRange(found)
                                                                 : graph->getValueRange(found);
    if (found) upper = std::max(upper, range.upper);
  }
  axis->setRange(0, upper > 0 ? upper * 1.05 : 1);
}

// The colours of the vehicles of a comparison, in order; the first is the one of a lone series.
const std::array<QColor, 6> kSeriesColours = {QColor(0, 90, 170),  QColor(200, 60, 30),
                                              QColor(40, 140, 60), QColor(120, 60, 160),
                                              QColor(200, 140, 0), QColor(0, 150, 160)};

void DrawSeries(QCustomPlot& plot, const ChartData& chart) {
  QCPAxisRect* rect = plot.axisRect();
  rect->axis(QCPAxis::atBottom)->setLabel("Prędkość początkowa [km/h]");
  rect->axis(QCPAxis::atLeft)->setLabel("Droga hamowania [m]");
  rect->axis(QCPAxis::atRight)->setLabel("Czas hamowania [s]");
  rect->axis(QCPAxis::atRight)->setVisible(true);

  const bool lone = chart.series.size() == 1;
  for (size_t i = 0; i < chart.series.size(); ++i) {
    const NamedSeries& series = chart.series[i];
    QVector<double> speeds, distances, times;
    for (const SeriesPoint& point : series.tests) {
      speeds.push_back(point.initialSpeed);
      distances.push_back(point.distance);
      times.push_back(point.time);
    }
    const QString name = QString::fromStdString(series.name);
    // A lone series is named by the chart's title.
    const QString prefix = lone || name.isEmpty() ? QString() : name + " — ";
    const QColor distanceColour = kSeriesColours[i % kSeriesColours.size()];
    const QColor timeColour = lone ? kSeriesColours[1] : distanceColour;
    QCPGraph* distance = AddGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft),
                                  prefix + (lone ? "Droga hamowania" : "droga"),
                                  LinePen(distanceColour), speeds, distances);
    distance->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    QCPGraph* time = AddGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atRight),
                              prefix + (lone ? "Czas hamowania" : "czas"),
                              LinePen(timeColour, Qt::DashLine), speeds, times);
    time->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 5));
  }
  for (QCPAxis* axis : rect->axes()) RangeFromZero(axis);
}

void DrawHistory(QCustomPlot& plot, const ChartData& chart) {
  QVector<double> times, speeds, distances, pipe, cylinder;
  for (const TimePoint& point : chart.history) {
    times.push_back(point.time);
    speeds.push_back(point.speed);
    distances.push_back(point.distance);
    pipe.push_back(point.pipePressure);
    cylinder.push_back(point.cylinderPressure);
  }
  // Motion above, the brake's pressures below, on one time scale.
  QCPAxisRect* motion = plot.axisRect();
  auto* pressures = new QCPAxisRect(&plot);
  plot.plotLayout()->addElement(1, 0, pressures);
  auto* margins = new QCPMarginGroup(&plot);
  motion->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  pressures->setMarginGroup(QCP::msLeft | QCP::msRight, margins);

  motion->axis(QCPAxis::atBottom)->setLabel("Czas [s]");
  motion->axis(QCPAxis::atLeft)->setLabel("Prędkość [km/h]");
  motion->axis(QCPAxis::atRight)->setLabel("Droga [m]");
  motion->axis(QCPAxis::atRight)->setVisible(true);
  pressures->axis(QCPAxis::atBottom)->setLabel("Czas [s]");
  pressures->axis(QCPAxis::atLeft)->setLabel("Ciśnienie [bar]");

  AddGraph(motion->axis(QCPAxis::atBottom), motion->axis(QCPAxis::atLeft), "Prędkość",
           LinePen(QColor(0, 90, 170)), times, speeds);
  AddGraph(motion->axis(QCPAxis::atBottom), motion->axis(QCPAxis::atRight), "Droga",
           LinePen(QColor(40, 140, 60), Qt::DashLine), times, distances);
  AddGraph(pressures->axis(QCPAxis::atBottom), pressures->axis(QCPAxis::atLeft),
           "Przewód hamulcowy", LinePen(QColor(120, 60, 160)), times, pipe);
  AddGraph(pressures->axis(QCPAxis::atBottom), pressures->axis(QCPAxis::atLeft),
           "Siłownik hamulcowy", LinePen(QColor(200, 60, 30)), times, cylinder);
  for (QCPAxisRect* rect : {motion, pressures}) {
    for (QCPAxis* axis : rect->axes()) RangeFromZero(axis);
  }
}

// Each stop in its own colour, the records solid and the model's dashed; motion above, the
// cylinder pressure below, on one time scale from the braking start. Only the speeds are named
// in the legend: the other curves of a stop have its colour and line.
void DrawOverlay(QCustomPlot& plot, const ChartData& chart) {
  QCPAxisRect* motion = plot.axisRect();
  auto* pressures = new QCPAxisRect(&plot);
  plot.plotLayout()->addElement(1, 0, pressures);
  auto* margins = new QCPMarginGroup(&plot);
  motion->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  pressures->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  motion->axis(QCPAxis::atBottom)->setLabel("Czas od początku hamowania [s]");
  motion->axis(QCPAxis::atLeft)->setLabel("Prędkość [km/h]");
  motion->axis(QCPAxis::atRight)->setLabel("Droga [m]");
  motion->axis(QCPAxis::atRight)->setVisible(true);
  pressures->axis(QCPAxis::atBottom)->setLabel("Czas od początku hamowania [s]");
  pressures->axis(QCPAxis::atLeft)->setLabel("Ciśnienie w cylindrze [bar]");

  // A record and the model beside it share a colour.
  std::size_t colour = 0;
  for (std::size_t i = 0; i < chart.histories.size(); ++i) {
    const NamedHistory& history = chart.histories[i];
    if (i > 0 && !history.simulated) ++colour;
    QVector<double> times, speeds, distances, cylinder;
    for (const TimePoint& point : history.points) {
      times.push_back(point.time);
      speeds.push_back(point.speed);
      distances.push_back(point.distance);
      cylinder.push_back(point.cylinderPressure);
    }
    const QColor hue = kSeriesColours[colour % kSeriesColours.size()];
    const Qt::PenStyle style = history.simulated ? Qt::DashLine : Qt::SolidLine;
    QPen pen = LinePen(hue, style);
    if (!history.simulated) pen.setWidthF(1);
    const QString name = QString::fromStdString(history.name);
    AddGraph(motion->axis(QCPAxis::atBottom), motion->axis(QCPAxis::atLeft), name, pen, times,
             speeds);
    AddGraph(motion->axis(QCPAxis::atBottom), motion->axis(QCPAxis::atRight), name, pen, times,
             distances)
        ->removeFromLegend();
    AddGraph(pressures->axis(QCPAxis::atBottom), pressures->axis(QCPAxis::atLeft), name, pen, times,
             cylinder)
        ->removeFromLegend();
  }
  for (QCPAxisRect* rect : {motion, pressures}) {
    for (QCPAxis* axis : rect->axes()) RangeFromZero(axis);
  }
}

// Classes by Sturges' rule (1 + log2 n, Sturges 1926), at least one; a study without spread
// gives one class around its single value.
void DrawHistogram(QCustomPlot& plot, const Histogram& histogram) {
  QCPAxisRect* rect = plot.axisRect();
  rect->axis(QCPAxis::atBottom)->setLabel(QString::fromStdString(histogram.quantity));
  rect->axis(QCPAxis::atLeft)->setLabel("Liczba próbek");
  if (histogram.values.empty()) return;
  const auto [lowest, highest] =
      std::minmax_element(histogram.values.begin(), histogram.values.end());
  const int classes =
      std::max(1, 1 + static_cast<int>(std::log2(static_cast<double>(histogram.values.size()))));
  const double low = *lowest;
  const double width = *highest > low ? (*highest - low) / classes : 1;
  QVector<double> centres(classes), counts(classes, 0);
  for (int i = 0; i < classes; ++i) centres[i] = low + (i + 0.5) * width;
  for (double value : histogram.values) {
    const int index = std::min(classes - 1, static_cast<int>((value - low) / width));
    counts[index] += 1;
  }
  auto* bars = new QCPBars(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  bars->setName("Próbki");
  bars->setWidth(width * 0.9);
  bars->setPen(QPen(kSeriesColours[0]));
  bars->setBrush(kSeriesColours[0].lighter(160));
  bars->setData(centres, counts, true);
  rect->axis(QCPAxis::atBottom)->setRange(low - width, low + (classes + 1) * width);
  rect->axis(QCPAxis::atLeft)->setRange(0, *std::max_element(counts.begin(), counts.end()) * 1.1);
}

// One bar per field from its figure at the 5th percentile to that at the 95th, across the
// nominal figure; the largest effect on top.
void DrawTornado(QCustomPlot& plot, const Tornado& tornado) {
  QCPAxisRect* rect = plot.axisRect();
  QCPAxis* value = rect->axis(QCPAxis::atBottom);
  QCPAxis* field = rect->axis(QCPAxis::atLeft);
  value->setLabel(QString::fromStdString(tornado.quantity));
  const int count = static_cast<int>(tornado.bars.size());
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  auto* low = new QCPBars(field, value);
  auto* high = new QCPBars(field, value);
  low->setName("Pole na 5. percentylu");
  high->setName("Pole na 95. percentylu");
  low->setBrush(kSeriesColours[0].lighter(150));
  high->setBrush(kSeriesColours[1].lighter(150));
  low->setPen(QPen(kSeriesColours[0]));
  high->setPen(QPen(kSeriesColours[1]));
  low->setBaseValue(tornado.nominal);
  high->setBaseValue(tornado.nominal);
  double lowest = tornado.nominal, highest = tornado.nominal;
  for (int i = 0; i < count; ++i) {
    const TornadoBar& bar = tornado.bars[i];
    const double position = count - i;  // the first bar on top
    ticker->addTick(position, QString::fromStdString(bar.name));
    low->addData(position, bar.low - tornado.nominal);
    high->addData(position, bar.high - tornado.nominal);
    lowest = std::min({lowest, bar.low, bar.high});
    highest = std::max({highest, bar.low, bar.high});
  }
  field->setTicker(ticker);
  field->setRange(0, count + 1);
  const double margin = highest > lowest ? (highest - lowest) * 0.1 : 1;
  value->setRange(lowest - margin, highest + margin);
}

// Speed against distance: the simulated stop as a full line, each model's stop dashed.
void DrawStops(QCustomPlot& plot, const ChartData& chart) {
  QCPAxisRect* rect = plot.axisRect();
  rect->axis(QCPAxis::atBottom)->setLabel("Droga od początku hamowania [m]");
  rect->axis(QCPAxis::atLeft)->setLabel("Prędkość [km/h]");
  for (size_t i = 0; i < chart.stops.size(); ++i) {
    QVector<double> distances, speeds;
    for (const StopPoint& point : chart.stops[i].points) {
      distances.push_back(point.distance);
      speeds.push_back(point.speed);
    }
    AddGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft),
             QString::fromStdString(chart.stops[i].name),
             LinePen(kSeriesColours[i % kSeriesColours.size()],
                     i == 0 ? Qt::SolidLine : (i == 1 ? Qt::DashLine : Qt::DashDotLine)),
             distances, speeds);
  }
  for (QCPAxis* axis : rect->axes()) RangeFromZero(axis);
}

}  // namespace

void DrawChart(QCustomPlot& plot, const ChartData& chart) {
  switch (chart.kind) {
    case ChartKind::Series:
      DrawSeries(plot, chart);
      break;
    case ChartKind::History:
      DrawHistory(plot, chart);
      break;
    case ChartKind::Histogram:
      DrawHistogram(plot, chart.histogram);
      break;
    case ChartKind::Tornado:
      DrawTornado(plot, chart.tornado);
      break;
    case ChartKind::Stops:
      DrawStops(plot, chart);
      break;
    case ChartKind::Overlay:
      DrawOverlay(plot, chart);
      break;
  }
  // A vehicle's distance and time side by side, one vehicle to a row; a stop or a record to a row
  // of its own.
  const bool vehicles = (chart.kind == ChartKind::Series && chart.series.size() > 1) ||
                        chart.kind == ChartKind::Overlay;
  PutLegendBelow(plot, chart.kind == ChartKind::Stops ? 1 : vehicles ? 2 : 4);
  AddTitle(plot, chart.title);
}

QSize ChartFileSize(const ChartData& chart) {
  const bool tall = chart.kind == ChartKind::History || chart.kind == ChartKind::Overlay;
  return {kWidth, tall ? kHistoryHeight : kSeriesHeight};
}

namespace {

// The titles of the vertical axes written level on a row above their axes, the left one at the
// left, the right one at the right: read on paper without turning it.
void TitlesAboveAxes(QCustomPlot& plot, QCPAxisRect& rect) {
  auto* row = new QCPLayoutGrid;
  for (QCPAxis* axis : {rect.axis(QCPAxis::atLeft), rect.axis(QCPAxis::atRight)}) {
    if (axis == nullptr || !axis->visible() || axis->label().isEmpty()) continue;
    auto* title = new QCPTextElement(&plot, axis->label(), PageFont(kPageTextPoints));
    title->setTextFlags(Qt::AlignVCenter |
                        (axis->axisType() == QCPAxis::atLeft ? Qt::AlignLeft : Qt::AlignRight));
    title->setMargins(QMargins(0, 0, 0, 0));
    row->addElement(0, row->columnCount(), title);
    axis->setLabel(QString());
  }
  if (row->elementCount() == 0) {
    delete row;
    return;
  }
  QCPLayoutGrid* layout = plot.plotLayout();
  int at = 0;
  for (; at < layout->elementCount() && layout->elementAt(at) != &rect; ++at) {
  }
  int rowIndex = 0, column = 0;
  layout->indexToRowCol(at, rowIndex, column);
  layout->insertRow(rowIndex);
  layout->addElement(rowIndex, 0, row);
  layout->setRowStretchFactor(rowIndex, 0.001);
}

}  // namespace

void SizeForPage(QCustomPlot& plot, const QSize& size) {
  const int rects = std::max(1, static_cast<int>(plot.axisRects().size()));
  const int verticalTicks = std::clamp(size.height() / rects / kPagePointsPerTick, 3, 5);
  for (QCPAxisRect* rect : plot.axisRects()) {
    for (QCPAxis* axis : rect->axes()) {
      axis->setLabelFont(PageFont(kPageTextPoints));
      axis->setTickLabelFont(PageFont(kPageTickPoints));
      axis->setBasePen(PagePen(axis->basePen(), kPageAxisWidth));
      axis->setTickPen(PagePen(axis->tickPen(), kPageAxisWidth));
      axis->setSubTickPen(PagePen(axis->subTickPen(), kPageAxisWidth));
      axis->setTickLength(3, 0);
      axis->setSubTickLength(1, 0);
      axis->setTickLabelPadding(3);
      axis->setLabelPadding(3);
      axis->grid()->setPen(PagePen(axis->grid()->pen(), kPageGridWidth));
      axis->grid()->setZeroLinePen(PagePen(axis->grid()->zeroLinePen(), kPageGridWidth));
      if (axis->orientation() == Qt::Vertical) axis->ticker()->setTickCount(verticalTicks);
    }
  }
  for (int i = 0; i < plot.plottableCount(); ++i) {
    QCPAbstractPlottable* plottable = plot.plottable(i);
    // A curve of two pixels on screen is a line of one point on paper.
    plottable->setPen(PagePen(plottable->pen(), plottable->pen().widthF() / 2));
    if (auto* graph = qobject_cast<QCPGraph*>(plottable)) {
      QCPScatterStyle scatter = graph->scatterStyle();
      scatter.setSize(scatter.size() * kPageMarkerShare);
      graph->setScatterStyle(scatter);
    }
  }
  plot.legend->setFont(PageFont(kPageTickPoints));
  for (int i = 0; i < plot.legend->itemCount(); ++i) {
    plot.legend->item(i)->setFont(PageFont(kPageTickPoints));
  }
  plot.legend->setIconSize(18, 8);
  plot.legend->setIconTextPadding(4);
  plot.legend->setRowSpacing(0);
  plot.legend->setColumnSpacing(12);
  for (QCPLayoutElement* element : plot.plotLayout()->elements(true)) {
    if (auto* title = qobject_cast<QCPTextElement*>(element)) {
      title->setFont(PageFont(kPageTextPoints, true));
    }
  }
  for (QCPAxisRect* rect : plot.axisRects()) TitlesAboveAxes(plot, *rect);
}

}  // namespace tebus::charts
