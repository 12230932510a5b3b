#include "charts/CalculationSheet.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "charts/SheetPages.h"
#include "charts/SheetSections.h"
#include "charts/SheetStyle.h"
#include "core/AtomicFile.h"

namespace tebus::charts {

namespace {

// Fine enough that a 0,35 pt grid line and small type keep their shape when the PDF is
// rendered to an image; the page itself stays vector.
constexpr int kDotsPerInch = 600;

SheetFrame FrameOf(const TSheetContent& sheet) {
  return {.title = QString::fromStdString(sheet.title),
          .vehicle = QString::fromStdString(sheet.vehicle),
          .documentNumber = QString::fromStdString(sheet.titleBlock.documentNumber),
          .revision = QString::fromStdString(sheet.titleBlock.revision),
          .version = QString::fromStdString(sheet.version),
          .dateTime = QString::fromStdString(sheet.dateTime),
          .hashSubject = QString::fromStdString(sheet.hashSubject),
          .hash = QString::fromStdString(sheet.vehicleHash)};
}

// Draws the sheet as PDF into `device` and returns its number of pages. `pageCount` is that
// number when it is known, or 0.
int Paint(const TSheetContent& sheet, QIODevice& device, int pageCount) {
  QPdfWriter writer(&device);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  writer.setResolution(kDotsPerInch);
  writer.setTitle(QString::fromStdString(sheet.title + " — " + sheet.vehicle));
  writer.setCreator(QString::fromStdString("TEBUS " + sheet.version));
  QCPPainter painter;
  if (!painter.begin(&writer)) return 0;
  painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching);
  const SheetStyle style(writer);
  SheetPages pages(writer, painter, style, FrameOf(sheet), pageCount);
  LayOutSheet(pages, sheet);
  painter.end();
  return pages.PageNumber();
}

}  // namespace

std::string Sha256Hex(std::string_view text) {
  const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string SheetDateTime() {
  return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
}

void WriteCalculationSheet(const TSheetContent& sheet, const std::string& path) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    throw std::logic_error("the calculation sheet needs a QGuiApplication");
  }
  // A sheet records a run's results; one without any would certify nothing.
  if (sheet.results.empty()) {
    throw std::runtime_error("cannot write sheet '" + path +
                             "': the run gave no results to record");
  }
  // A first drawing into memory counts the pages, so that each page can say "1 z 2".
  QBuffer scratch;
  scratch.open(QIODevice::WriteOnly);
  const int pageCount = Paint(sheet, scratch, 0);

  // The second, with the page count, is written in one checked write.
  QBuffer drawing;
  drawing.open(QIODevice::WriteOnly);
  if (Paint(sheet, drawing, pageCount) == 0) {
    throw std::runtime_error("cannot write sheet '" + path + "': the PDF could not be started");
  }
  drawing.close();
  const QByteArray& bytes = drawing.data();
  WriteWholeFile(path, "sheet",
                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tebus::charts
