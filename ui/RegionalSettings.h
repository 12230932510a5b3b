#pragma once

// The one outside setting the program follows: the decimal mark of the user's regional
// settings, which every number text of the window is written and read with.

#include <QLocale>
#include <string>

// The first character of the locale's decimal point, or the full stop when it has none.
std::string DecimalMarkOf(const QLocale& locale);

// Makes the system locale's decimal mark the one all number texts use. Called at start and
// again whenever the regional settings change.
void AdoptRegionalDecimalMark();
