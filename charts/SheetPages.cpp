#include "charts/SheetPages.h"

#include <QFontMetricsF>
#include <iterator>

#include "charts/SheetText.h"

namespace tebus::charts {

namespace {

constexpr double kTitleBlockHeight = 60;  // pt
constexpr double kFooterHeight = 14;      // pt, from the rule to the bottom margin
constexpr double kInfoShare = 0.4;        // of the width, for program, date and sheet number

}  // namespace

SheetPages::SheetPages(QPagedPaintDevice& device, QCPPainter& painter, const SheetStyle& style,
                       const SheetFrame& frame, int pageCount)
    : device_(device), painter_(painter), style_(style), frame_(frame), pageCount_(pageCount) {
  OpenPage();
}

double SheetPages::Left() const {
  return style_.Pt(SheetStyle::kMargin);
}

double SheetPages::Width() const {
  return device_.width() - 2 * Left();
}

void SheetPages::OpenPage() {
  ++pageNumber_;
  painter_.setClipping(false);
  DrawTitleBlock();
  contentTop_ = style_.Pt(SheetStyle::kTopMargin + kTitleBlockHeight + SheetStyle::kSectionGap);
  top_ = contentTop_;
  bottom_ = device_.height() - style_.Pt(SheetStyle::kBottomMargin + kFooterHeight + 6);
  // A block taller than the page is cut at the footer rather than drawn over it.
  painter_.setClipRect(QRectF(0, contentTop_, device_.width(), bottom_ - contentTop_));
}

void SheetPages::NewPage() {
  painter_.setClipping(false);
  DrawFooter();
  device_.newPage();
  OpenPage();
}

void SheetPages::Finish() {
  painter_.setClipping(false);
  DrawFooter();
}

void SheetPages::DrawTitleBlock() {
  const QRectF block(Left(), style_.Pt(SheetStyle::kTopMargin), Width(),
                     style_.Pt(kTitleBlockHeight));
  const double infoWidth = block.width() * kInfoShare;
  const double infoLeft = block.right() - infoWidth;
  const double padding = style_.Pt(7);
  painter_.save();

  painter_.setPen(SheetStyle::kAccent);
  SheetText(frame_.title, style_.Text(15, true), style_.device(), infoLeft - block.left())
      .Draw(painter_, block.topLeft() + QPointF(padding, style_.Pt(7)));
  painter_.setPen(SheetStyle::kInk);
  const QFont vehicleFont = style_.Text(9.5);
  const double vehicleWidth = infoLeft - block.left() - 2 * padding;
  const QString vehicle =
      QFontMetricsF(vehicleFont, &style_.device())
          .elidedText("Pojazd: " + frame_.vehicle, Qt::ElideMiddle, vehicleWidth);
  SheetText(vehicle, vehicleFont, style_.device(), vehicleWidth)
      .Draw(painter_, QPointF(block.left() + padding, block.top() + style_.Pt(38)));

  const QString sheetNumber = pageCount_ > 0 ? QString("%1 z %2").arg(pageNumber_).arg(pageCount_)
                                             : QString::number(pageNumber_);
  const QString captions[] = {"Nr dokumentu", "Rewizja", "Program", "Data", "Arkusz"};
  const QString values[] = {frame_.documentNumber, frame_.revision, "TEBUS " + frame_.version,
                            frame_.dateTime, sheetNumber};
  constexpr int kRows = std::size(captions);
  const double rowHeight = block.height() / kRows;
  for (int row = 0; row < kRows; ++row) {
    const double y = block.top() + row * rowHeight;
    painter_.setPen(SheetStyle::kGrid);
    const SheetText caption(captions[row], style_.Text(6.5), style_.device(), infoWidth);
    caption.Draw(painter_, QPointF(infoLeft + padding, y + (rowHeight - caption.Height()) / 2));
    painter_.setPen(SheetStyle::kInk);
    const QFont valueFont = style_.Text(8.5);
    const double valueWidth = infoWidth * 0.68 - padding;
    const SheetText value(QFontMetricsF(valueFont, &style_.device())
                              .elidedText(values[row], Qt::ElideMiddle, valueWidth),
                          valueFont, style_.device(), valueWidth, Qt::AlignLeft);
    value.Draw(painter_,
               QPointF(infoLeft + infoWidth * 0.32, y + (rowHeight - value.Height()) / 2));
    if (row > 0) {
      painter_.setPen(style_.Line(0.35, SheetStyle::kGrid));
      painter_.drawLine(QPointF(infoLeft, y), QPointF(block.right(), y));
    }
  }
  painter_.setPen(style_.Line(1.2));
  painter_.drawRect(block);
  painter_.setPen(style_.Line(0.6));
  painter_.drawLine(QPointF(infoLeft, block.top()), QPointF(infoLeft, block.bottom()));
  painter_.restore();
}

void SheetPages::DrawFooter() {
  const double rule = device_.height() - style_.Pt(SheetStyle::kBottomMargin + kFooterHeight);
  painter_.save();
  painter_.setPen(style_.Line(0.5));
  painter_.drawLine(QPointF(Left(), rule), QPointF(Left() + Width(), rule));

  const QFont captionFont = style_.Text(7);
  const QFont hashFont = style_.Mono(7);
  const double hashWidth = QFontMetricsF(hashFont, &style_.device()).horizontalAdvance(frame_.hash);
  const double captionWidth = Width() - hashWidth - style_.Pt(4);
  const QString caption =
      QFontMetricsF(captionFont, &style_.device())
          .elidedText("Skrót SHA-256 " + frame_.hashSubject + ":", Qt::ElideMiddle, captionWidth);
  const double y = rule + style_.Pt(4);
  const double hashLeft = Left() +
                          QFontMetricsF(captionFont, &style_.device()).horizontalAdvance(caption) +
                          style_.Pt(4);
  painter_.setPen(SheetStyle::kInk);
  SheetText(caption, captionFont, style_.device(), captionWidth).Draw(painter_, QPointF(Left(), y));
  SheetText(frame_.hash, hashFont, style_.device(), hashWidth + style_.Pt(1))
      .Draw(painter_, QPointF(hashLeft, y));
  painter_.restore();
}

}  // namespace tebus::charts
