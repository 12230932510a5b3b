#include "ui/FieldMark.h"

#include <QLineEdit>

namespace {

constexpr char kMarkedProperty[] = "tebusMarked";
const QColor kMarkColour(255, 190, 190);

}  // namespace

void SetMarked(QLineEdit& field, bool marked) {
  if (IsMarked(field) == marked) return;
  field.setProperty(kMarkedProperty, marked);
  QPalette colours = field.palette();
  colours.setColor(QPalette::Base,
                   marked ? kMarkColour : field.window()->palette().color(QPalette::Base));
  field.setPalette(colours);
}

bool IsMarked(const QLineEdit& field) {
  return field.property(kMarkedProperty).toBool();
}
