#include "Plot.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QFile>
#include <QSvgGenerator>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tebus::cli {

namespace {

constexpr int kWidth = 900;
constexpr int kSeriesHeight = 600;
constexpr int kHistoryHeight = 800;

// QApplication keeps a reference to its argument count for its whole life.
int applicationArgc = 1;
char applicationName[] = "tebus-cli";
char* applicationArgv[] = {applicationName, nullptr};

// Qt's notes about the environment ("XDG_RUNTIME_DIR not set") mean nothing for a chart written
// to a file, and a script would have to filter them out of standard error. Critical and fatal
// messages still pass.
QtMessageHandler qtDefaultHandler = nullptr;

void QuietMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qtDefaultHandler(type, context, text);
}

// QCustomPlot is a widget, so drawing needs a QApplication; a command-line run has none.
class OffscreenApplication {
 public:
  OffscreenApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtDefaultHandler = qInstallMessageHandler(QuietMessageHandler);
    application_ = std::make_unique<QApplication>(applicationArgc, applicationArgv);
  }
  ~OffscreenApplication() {
    if (!application_) return;
    application_.reset();
    qInstallMessageHandler(qtDefaultHandler);
  }

 private:
  std::unique_ptr<QApplication> application_;
};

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

// The legend under the axes, where no curve can run behind it.
void PutLegendBelow(QCustomPlot& plot) {
  plot.legend->setVisible(true);
  plot.legend->setBorderPen(Qt::NoPen);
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

void DrawSeries(QCustomPlot& plot, const ChartData& chart) {
  QVector<double> speeds, distances, times;
  for (const SeriesPoint& point : chart.tests) {
    speeds.push_back(point.initialSpeed);
    distances.push_back(point.distance);
    times.push_back(point.time);
  }
  QCPAxisRect* rect = plot.axisRect();
  rect->axis(QCPAxis::atBottom)->setLabel("Prędkość początkowa [km/h]");
  rect->axis(QCPAxis::atLeft)->setLabel("Droga hamowania [m]");
  rect->axis(QCPAxis::atRight)->setLabel("Czas hamowania [s]");
  rect->axis(QCPAxis::atRight)->setVisible(true);

  QCPGraph* distance = AddGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft),
                                "Droga hamowania", LinePen(QColor(0, 90, 170)), speeds, distances);
  distance->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
  QCPGraph* time =
      AddGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atRight), "Czas hamowania",
               LinePen(QColor(200, 60, 30), Qt::DashLine), speeds, times);
  time->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 5));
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

void SaveSvg(QCustomPlot& plot, const QString& path, int width, int height) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw std::runtime_error("cannot write chart '" + path.toStdString() + "'");
  }
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setTitle("TEBUS");
  QCPPainter painter;
  painter.begin(&svg);
  plot.toPainter(&painter, width, height);
  painter.end();
}

void Save(QCustomPlot& plot, const std::string& path, int width, int height) {
  const QString name = QString::fromStdString(path);
  const QString extension = QFileInfo(name).suffix().toLower();
  bool saved = true;
  if (extension == "svg") {
    SaveSvg(plot, name, width, height);
  } else if (extension == "png") {
    saved = plot.savePng(name, width, height);
  } else if (extension == "pdf") {
    saved = plot.savePdf(name, width, height, QCP::epAllowCosmetic, "TEBUS", "TEBUS");
  } else {
    throw std::runtime_error("a chart file must end in .svg, .png or .pdf: '" + path + "'");
  }
  if (!saved) throw std::runtime_error("cannot write chart '" + path + "'");
}

}  // namespace

void WriteChart(const ChartData& chart, const std::string& path) {
  OffscreenApplication application;
  QCustomPlot plot;
  if (chart.series) {
    DrawSeries(plot, chart);
  } else {
    DrawHistory(plot, chart);
  }
  PutLegendBelow(plot);
  AddTitle(plot, chart.title);
  const int height = chart.series ? kSeriesHeight : kHistoryHeight;
  plot.resize(kWidth, height);
  Save(plot, path, kWidth, height);
}

}  // namespace tebus::cli
