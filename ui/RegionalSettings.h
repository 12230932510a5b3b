#pragma once

// The one outside setting the program follows: the decimal mark that every number text of the
// window is written and read with. It is the mark of the user's regional settings, unless the
// user has chosen a comma or a full stop on the "Różne" page; the choice is kept between runs.

#include <QLocale>
#include <string>

// The first character of the locale's decimal point, or the full stop when it has none.
std::string DecimalMarkOf(const QLocale& locale);

enum class TDecimalMarkChoice { System, Comma, FullStop };

// The mark a choice gives under the regional settings `system`.
std::string DecimalMarkFor(TDecimalMarkChoice choice, const QLocale& system);

// The choice kept in the user's settings; System when none is kept or it is not understood.
TDecimalMarkChoice StoredDecimalMarkChoice();
// Keeps `choice` for later runs. Raises tebus::Exception when the settings cannot be written.
void StoreDecimalMarkChoice(TDecimalMarkChoice choice);

// Makes the mark of `choice` under the system locale the one all number texts use.
void AdoptDecimalMark(TDecimalMarkChoice choice);

// The same with the stored choice: at start and whenever the regional settings change.
void AdoptRegionalDecimalMark();

// What a change of the regional settings does: AdoptRegionalDecimalMark, at once, or when the
// last TRegionalMarkHold ends if one is held.
void RegionalSettingsChanged();

// Held by a study while it runs on other threads: a change of the regional settings meanwhile
// waits for its end, so that the study's results are shown with the mark they were computed
// with. The window's thread only.
class TRegionalMarkHold {
 public:
  TRegionalMarkHold();
  // The last hold adopts a change that came while it was held.
  ~TRegionalMarkHold();
  TRegionalMarkHold(const TRegionalMarkHold&) = delete;
  TRegionalMarkHold& operator=(const TRegionalMarkHold&) = delete;
};
