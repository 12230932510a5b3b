#include "ui/ErrorHints.h"

#include "core/DecimalText.h"
#include "core/Errors.h"
#include "core/Fields.h"
#include "core/VehicleFile.h"
#include "ui/ProgressBar.h"

namespace {

using tebus::TFieldId;
using tebus::TTestSettings;

QString FromCore(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// „Masa” (strona „Pojazd”); a field the pages lack is named by its member, as in a file.
QString FieldWhere(TFieldId field) {
  const tebus::TFieldDescription& description = tebus::DescriptionOf(field);
  if (description.control.empty()) {
    return QStringLiteral("%1 (tylko w pliku pojazdu)").arg(FromCore(description.member));
  }
  const QString page =
      tebus::IsVehicleField(field) ? QStringLiteral("Pojazd") : QStringLiteral("Testy");
  return QStringLiteral("„%1” (strona „%2”)").arg(FromCore(description.label), page);
}

// "z przecinkiem dziesiętnym", "z kropką dziesiętną", "z separatorem dziesiętnym „٫”".
QString WrittenWith(const std::string& mark) {
  if (mark == ",") return QStringLiteral("z przecinkiem dziesiętnym");
  if (mark == ".") return QStringLiteral("z kropką dziesiętną");
  return QStringLiteral("z separatorem dziesiętnym „%1”").arg(QString::fromStdString(mark));
}

QString NotANumberHint(const tebus::EConvertError& error) {
  const QString writtenWith = WrittenWith(tebus::DecimalMark());
  if (!error.fieldIndex()) {
    return QStringLiteral("Tekst nie jest liczbą zapisaną %1: popraw go i spróbuj ponownie.")
        .arg(writtenWith);
  }
  return QStringLiteral(
             "Pole %1 nie zawiera liczby zapisanej %2: wpisz w nim liczbę i "
             "uruchom test ponownie. Separator dziesiętny wybiera się na stronie "
             "„Różne”.")
      .arg(FieldWhere(TFieldId::FromIndex(*error.fieldIndex())), writtenWith);
}

}  // namespace

QString ErrorHint(const std::exception& error) {
  const QString speed = FieldWhere(TTestSettings::TestSpeed);
  if (const auto* notANumber = dynamic_cast<const tebus::EConvertError*>(&error)) {
    return NotANumberHint(*notANumber);
  }
  if (dynamic_cast<const tebus::ESeriesTooLong*>(&error) != nullptr) {
    return QStringLiteral(
               "Seria „Wykres” biegnie od 0 km/h co 5 km/h do prędkości z pola %1 i "
               "miałaby zbyt wiele testów: wpisz mniejszą prędkość albo wyłącz "
               "„Wykres”. Nie wykonano żadnego testu.")
        .arg(speed);
  }
  if (dynamic_cast<const tebus::EVehicleDoesNotStop*>(&error) != nullptr) {
    return QStringLiteral(
               "Zmniejsz spadek w polu %1 (lub na trasie z „Plik” → „Trasa…”) albo "
               "prędkość w polu %2, lub wzmocnij hamulec pojazdu. Wyniki testów "
               "wykonanych wcześniej pozostają.")
        .arg(FieldWhere(TTestSettings::Gradient), speed);
  }
  if (dynamic_cast<const tebus::ERunTooLong*>(&error) != nullptr) {
    return QStringLiteral(
        "Pojazd nie hamuje: sprawdź na stronie „Pojazd” masę oraz pola "
        "hamulca („Siłowniki”, „Średnica”, „Ciśnienie”, „Klocki/oś”, "
        "„Przekładnia”, „Sprawność”).");
  }
  if (dynamic_cast<const tebus::EMathError*>(&error) != nullptr) {
    return QStringLiteral(
        "Obliczenie wyszło poza zakres liczb: któreś pole stron „Pojazd” lub "
        "„Testy” ma wartość zerową, ujemną albo nierealnie dużą. Popraw ją i "
        "uruchom test ponownie.");
  }
  if (dynamic_cast<const EProgressBarRange*>(&error) != nullptr) {
    return QStringLiteral("Prędkość testu nie może być ujemna: popraw pole %1.").arg(speed);
  }
  if (dynamic_cast<const tebus::EVehicleFileError*>(&error) != nullptr) {
    return QStringLiteral(
        "Plik nie został wczytany i żadne pole się nie zmieniło: popraw "
        "wskazany wiersz pliku w edytorze tekstu i otwórz go ponownie.");
  }
  return {};
}
