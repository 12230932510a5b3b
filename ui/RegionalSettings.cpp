#include "RegionalSettings.h"

#include "DecimalText.h"

std::string DecimalMarkOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.isEmpty()) return ".";
  const int length = point.front().isHighSurrogate() ? 2 : 1;
  return point.left(length).toStdString();
}

void AdoptRegionalDecimalMark() {
  tebus::SetDecimalMark(DecimalMarkOf(QLocale::system()));
}
