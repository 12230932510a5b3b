#pragma once

// The pages of one sheet as they fill. Each page opens with the title block (title, vehicle,
// document number, revision, program, date, sheet number) and closes with the footer (what the
// sheet was computed from, as a SHA-256); the blocks between them are placed from the top down.

#include <qcustomplot.h>

#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

#include "charts/SheetStyle.h"

namespace tebus::charts {

// What the frame of every page shows.
struct SheetFrame {
  QString title;
  QString vehicle;
  QString documentNumber;  // empty: a blank to fill in by hand
  QString revision;
  QString version;
  QString dateTime;
  QString hashSubject;
  QString hash;
};

class SheetPages {
 public:
  // `pageCount` is how many pages the sheet has, or 0 while that is not known yet.
  SheetPages(QPagedPaintDevice& device, QCPPainter& painter, const SheetStyle& style,
             const SheetFrame& frame, int pageCount);

  QCPPainter& painter() const { return painter_; }
  const SheetStyle& style() const { return style_; }
  double Left() const;
  double Width() const;
  double Top() const { return top_; }
  double Remaining() const { return bottom_ - top_; }
  // The height a page offers to its blocks.
  double Capacity() const { return bottom_ - contentTop_; }
  bool AtPageTop() const { return top_ == contentTop_; }

  void Advance(double height) { top_ += height; }
  void NewPage();
  // Closes the last page.
  void Finish();
  int PageNumber() const { return pageNumber_; }
  // The first drawing of a sheet only counts its pages; it need not draw the chart.
  bool Counting() const { return pageCount_ == 0; }

 private:
  void OpenPage();
  void DrawTitleBlock();
  void DrawFooter();

  QPagedPaintDevice& device_;
  QCPPainter& painter_;
  const SheetStyle& style_;
  SheetFrame frame_;
  int pageCount_;
  int pageNumber_ = 0;
  double contentTop_ = 0;
  double top_ = 0;
  double bottom_ = 0;
};

}  // namespace tebus::charts
